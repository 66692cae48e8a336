#include "dsp/chain/RdsDatagram.h"

#include <gtest/gtest.h>

#include <string>

TEST(RdsDatagram, LongestDatagramWithinTheFieldLimits_Is3171Bytes)
{
    const std::string main(32, 'm');
    const std::string list(1024, 'l');
    char out[RdsDatagram::kBufferBytes];
    const size_t length = RdsDatagram::format(out, 0xBEEF, 2, list.c_str(), main.c_str(), list.c_str(),
                                              list.c_str(), list.c_str());
    EXPECT_EQ(length, 3171u);
    EXPECT_EQ(std::string(out).size(), 3171u);
    EXPECT_EQ(std::string(out).substr(0, 8), "PI=BEEF\n");
}

TEST(RdsDatagram, PiCodeIsUpperCaseHexPaddedToFourDigits)
{
    struct Case {
        int32_t pi;
        const char* expected;
    };
    const Case cases[] = {{0x5a01, "PI=5A01\n\n"}, {0x1, "PI=0001\n\n"}, {0, "PI=0000\n\n"}, {0x12345, "PI=12345\n\n"}};
    for (const Case& c : cases) {
        char out[RdsDatagram::kBufferBytes];
        EXPECT_EQ(RdsDatagram::format(out, c.pi, 0, "", "", "", "", ""), std::string(c.expected).size());
        EXPECT_STREQ(out, c.expected);
    }
}

TEST(RdsDatagram, UnknownMethodTakesTheLayoutOfMethodOff)
{
    char out[RdsDatagram::kBufferBytes];
    RdsDatagram::format(out, 0x5A01, 7, "87.6", "87.6", "91.5", "95.5", "Hello");
    EXPECT_STREQ(out, "PI=5A01\nZORVIKRT=Hello\n");
}

// The encoder takes every line as a key: a value that carried a line break would set keys of its
// own (another PI code, another AF list). Each control character inside a value goes out as a
// space; everything else, UTF-8 included, as stored.
TEST(RdsDatagram, ControlCharactersInsideAValue_GoOutAsSpacesSoEachKeyKeepsItsLine)
{
    struct Case {
        const char* name;
        int32_t method;
        const char* afA;
        const char* main;
        const char* same;
        const char* regional;
        const char* radioText;
        const char* expected;
    };
    const Case cases[] = {
        {"RadioText with line feeds that name other keys", 0, "", "", "", "",
         "Hello\nPI=DEAD\nZORVIKAFA=87.6", "PI=5A01\nZORVIKRT=Hello PI=DEAD ZORVIKAFA=87.6\n"},
        {"carriage return and line feed", 0, "", "", "", "", "Hi\r\nPI=0000", "PI=5A01\nZORVIKRT=Hi  PI=0000\n"},
        {"tab, escape and delete", 0, "", "", "", "", "a\tb\x1B" "c\x7F" "d", "PI=5A01\nZORVIKRT=a b c d\n"},
        {"RadioText of a line feed alone still has its key", 0, "", "", "", "", "\n", "PI=5A01\nZORVIKRT= \n"},
        {"AF-A list", 1, "87.6\nPI=DEAD", "", "", "", "", "PI=5A01\nZORVIKAFA=87.6 PI=DEAD\n\n"},
        {"the three AF-B texts", 2, "", "87.6\n", "91.5\r93.2", "95.5\nZORVIKRT=x", "",
         "PI=5A01\nZORVIKAFBMAIN=87.6 \nZORVIKAFBSAME=91.5 93.2\nZORVIKAFBREGIONAL=95.5 ZORVIKRT=x\n\n"},
        {"UTF-8 stays as it is", 0, "", "", "", "", "Radio Z\xC3\xBCrich", "PI=5A01\nZORVIKRT=Radio Z\xC3\xBCrich\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char out[RdsDatagram::kBufferBytes];
        const size_t length = RdsDatagram::format(out, 0x5A01, c.method, c.afA, c.main, c.same, c.regional,
                                                  c.radioText);
        EXPECT_STREQ(out, c.expected);
        EXPECT_EQ(length, std::string(c.expected).size());
    }
}

TEST(RdsDatagram, AnOverlongDatagramIsCutToTheBufferAndStaysTerminated)
{
    // Longer than the fields allow, as only a direct call can make it.
    const std::string text(4000, 'r');
    char out[RdsDatagram::kBufferBytes];
    const size_t length = RdsDatagram::format(out, 0x5A01, 0, "", "", "", "", text.c_str());
    EXPECT_EQ(length, RdsDatagram::kBufferBytes - 1);
    EXPECT_EQ(std::string(out).size(), RdsDatagram::kBufferBytes - 1);
}
