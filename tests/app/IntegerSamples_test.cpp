#include "app/IntegerSamples.h"

#include "tests/support/HeapCallCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Samples of each width against the floats of the 16-bit range, both ways.
TEST(IntegerSamples, EachWidthStandsForTheSixteenBitRangeInItsOwnSteps)
{
    struct Case {
        int32_t width;
        std::vector<uint8_t> bytes;
        float value;
    };
    const Case cases[] = {
        {8, {128}, 0.0f},
        {8, {0}, -32768.0f},
        {8, {255}, 32512.0f},
        {8, {129}, 256.0f},
        {16, {0x00, 0x80}, -32768.0f},
        {16, {0xFF, 0x7F}, 32767.0f},
        {16, {0xE8, 0x03}, 1000.0f},
        {24, {0x00, 0x00, 0x80}, -32768.0f},
        {24, {0xFF, 0xFF, 0x7F}, 8388607.0f / 256.0f},
        {24, {0x80, 0x00, 0x00}, 0.5f},
        {24, {0x00, 0xFF, 0xFF}, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " bits, " << c.value);
        ASSERT_EQ(static_cast<std::size_t>(IntegerSamples::bytesPerSample(c.width)), c.bytes.size());
        float value = -1.0e9f;
        IntegerSamples::toFloats(c.bytes.data(), c.width, &value, 1);
        EXPECT_EQ(value, c.value);
        std::vector<uint8_t> back(c.bytes.size(), 0xAA);
        IntegerSamples::fromFloats(&c.value, 1.0f, c.width, back.data(), 1);
        EXPECT_EQ(back, c.bytes);
    }
}

// On the way out the scale comes first, then the rounding to the nearest step and the limits of
// the format; a NaN becomes the format's zero.
TEST(IntegerSamples, TheWayOutScalesRoundsAndLimits)
{
    struct Case {
        int32_t width;
        float value, scale;
        int32_t expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {16, 1000.0f, 0.99f, 990},       {16, 1000.6f, 1.0f, 1001},      {16, -1000.6f, 1.0f, -1001},
        {16, 40000.0f, 1.0f, 32767},     {16, -40000.0f, 1.0f, -32768},  {16, 33000.0f, 0.99f, 32670},
        {16, nan, 1.0f, 0},              {8, 1000.0f, 1.0f, 132},        {8, 40000.0f, 1.0f, 255},
        {8, -40000.0f, 1.0f, 0},         {8, nan, 0.99f, 128},           {24, 1.0f, 0.99f, 253},
        {24, -40000.0f, 1.0f, -8388608}, {24, 40000.0f, 1.0f, 8388607},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " bits, " << c.value << " x " << c.scale);
        uint8_t bytes[3] = {};
        IntegerSamples::fromFloats(&c.value, c.scale, c.width, bytes, 1);
        int32_t got = 0;
        if (c.width == 8) {
            got = bytes[0];
        } else if (c.width == 16) {
            int16_t s;
            std::memcpy(&s, bytes, sizeof(s));
            got = s;
        } else {
            got = static_cast<int32_t>((static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8)
                                        | (static_cast<uint32_t>(bytes[2]) << 16))
                                       << 8)
                >> 8;
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST(IntegerSamples, TheConversionsTouchNoHeap)
{
    std::vector<float> floats(4096, 1234.5f);
    std::vector<uint8_t> bytes(3 * 4096);
    HeapCallCounter counter;
    for (int32_t width : {8, 16, 24}) {
        IntegerSamples::fromFloats(floats.data(), 0.99f, width, bytes.data(), 4096);
        IntegerSamples::toFloats(bytes.data(), width, floats.data(), 4096);
    }
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
}

} // namespace
