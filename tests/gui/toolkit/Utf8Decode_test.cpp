// The in-place decoder of zero-terminated UTF-8: how each sequence length decodes, where the text
// ends (its first zero byte, or the byte limit), the line-feed switch, and when it reports that
// the vector changed.

#include "gui/toolkit/Utf8Decode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

TEST(Utf8Decode, DecodesEachSequenceUpToTheFirstZeroByteOrTheLimit)
{
    struct Case {
        const char* name;
        const char* text;
        size_t maxBytes;
        bool newlineToSpace;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {"one and two bytes", "\x41\xC3\xA9", 16, false, {65, 233}},
        {"three bytes", "\xE2\x82\xAC", 16, false, {0x20AC}},
        {"four bytes", "\xF0\x9F\x98\x80", 16, false, {0x1F600}},
        {"a continuation byte alone gives its low six bits", "\xA9", 16, false, {0x29}},
        {"the first zero byte ends the text", "ab\0c", 16, false, {97, 98}},
        {"the limit ends the text", "abc", 2, false, {97, 98}},
        {"a sequence cut by the limit gives nothing", "a\xC3\xA9", 2, false, {97}},
        {"a line feed stays without the switch", "a\nb", 16, false, {97, 10, 98}},
        {"a line feed becomes a space with it", "a\nb", 16, true, {97, 32, 98}},
        {"only the line feed becomes a space", "\r\t", 16, true, {13, 9}},
        {"an empty text", "", 16, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> codePoints;
        EXPECT_EQ(utf8ToCodePoints(codePoints, c.text, c.maxBytes, c.newlineToSpace), !c.expected.empty());
        EXPECT_EQ(codePoints, c.expected);
    }
}

TEST(Utf8Decode, ReportsAChangeWhenACodePointDiffersOrTheLengthChanges)
{
    struct Case {
        const char* name;
        std::vector<int32_t> before;
        const char* text;
        bool changed;
        std::vector<int32_t> after;
    };
    const Case cases[] = {
        {"the same text", {65, 233}, "\x41\xC3\xA9", false, {65, 233}},
        {"one code point differs", {65, 234}, "\x41\xC3\xA9", true, {65, 233}},
        {"the vector was longer: cut", {65, 233, 66}, "\x41\xC3\xA9", true, {65, 233}},
        {"the vector was shorter: appended", {65}, "\x41\xC3\xA9", true, {65, 233}},
        {"an empty text empties it", {65}, "", true, {}},
        {"empty stays empty", {}, "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> codePoints = c.before;
        EXPECT_EQ(utf8ToCodePoints(codePoints, c.text, 64, false), c.changed);
        EXPECT_EQ(codePoints, c.after);
    }
    // The same text twice into one vector: changed the first time, unchanged the second.
    std::vector<int32_t> codePoints;
    EXPECT_TRUE(utf8ToCodePoints(codePoints, "\x41\xC3\xA9", 64, false));
    EXPECT_FALSE(utf8ToCodePoints(codePoints, "\x41\xC3\xA9", 64, false));
}
