#include "params/StateWords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(StateWords, TextIsLengthThenCharacterPairsHighByteFirst)
{
    const struct {
        const char* text;
        std::vector<std::uint16_t> words;
    } cases[] = {
        {"", {0}},
        {"abc", {3, 0x6162, 0x6300}},
        {"ab", {2, 0x6162}},
        {nullptr, {0}},
        {"\xC2\xB5s", {3, 0xC2B5, 0x7300}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint16_t> buf(16, 0xEEEE);
        StateWords s(buf.data(), buf.size(), 2);
        s.putText(c.text);
        EXPECT_EQ(s.index(), 2 + static_cast<int>(c.words.size()));
        EXPECT_EQ(std::vector<std::uint16_t>(buf.begin() + 2, buf.begin() + s.index()), c.words);
    }
}

TEST(StateWords, NumbersGoLowHalfFirst)
{
    std::vector<std::uint16_t> buf(8);
    StateWords s(buf.data(), buf.size());
    s.putInt32(-1);
    s.putInt32(0x12345678);
    s.putWord(0x1FFFF);
    s.putByte(1);
    EXPECT_EQ(buf, (std::vector<std::uint16_t>{0xFFFF, 0xFFFF, 0x5678, 0x1234, 0xFFFF, 1, 0, 0}));
    EXPECT_EQ(s.index(), 6);
}

TEST(StateWords, LongTextIsCutTo8192Characters)
{
    const std::string text(9000, 'x');
    std::vector<std::uint16_t> buf(5000);
    StateWords s(buf.data(), buf.size());
    s.putText(text.c_str());
    EXPECT_EQ(buf[0], 8192);
    EXPECT_EQ(s.index(), 1 + 4096);
    EXPECT_FALSE(s.overflowed());
}

TEST(StateWords, WritesPastTheArrayAreDroppedAndReported)
{
    std::vector<std::uint16_t> buf(3, 0);
    StateWords s(buf.data(), 2);
    s.putText("abcd");
    EXPECT_TRUE(s.overflowed());
    EXPECT_EQ(s.index(), 3);
    EXPECT_EQ(buf, (std::vector<std::uint16_t>{4, 0x6162, 0}));
}
