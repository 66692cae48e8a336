// UTF-8 text to code points: where the text ends, and that a malformed byte becomes U+FFFD.

#include "core/Utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

TEST(Utf8, DecodingEndsAtTheStringsLengthOrItsFirstZeroByte)
{
    using namespace std::string_literals;
    const struct {
        const char* name;
        std::string text;
        std::vector<int32_t> expected;
    } cases[] = {
        {"the whole string", "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"s, {65, 233, 0x20AC, 0x1F600}},
        {"the first zero byte ends it", "ab\0cd"s, {97, 98}},
        {"a zero byte first: nothing", "\0abc"s, {}},
        {"a sequence cut by the zero byte is malformed", "a\xC3\0\xA9"s, {97, 0xFFFD}},
        {"a malformed byte before it", "\xA9z\0z"s, {0xFFFD, 122}},
        {"an empty string", ""s, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8ToCodePoints(c.text), c.expected) << c.name;
}
