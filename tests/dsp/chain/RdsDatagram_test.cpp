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
