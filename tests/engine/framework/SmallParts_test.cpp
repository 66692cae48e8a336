#include "engine/framework/ScopeLength.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ScopeLength, NegativeValuesAreSampleCountsOthersSeconds)
{
    const float stereo48k = 96000.0f;
    EXPECT_EQ(scopeLengthInSamples(-4096.0f, nullptr), 4096);
    EXPECT_EQ(scopeLengthInSamples(-4096.0f, &stereo48k), 4096);
    EXPECT_EQ(scopeLengthInSamples(0.5f, &stereo48k), 48000);
    EXPECT_EQ(scopeLengthInSamples(0.5f, nullptr), 0);
    EXPECT_EQ(scopeLengthInSamples(-0.7f, nullptr), 0);
    EXPECT_EQ(scopeLengthInSamples(1e30f, &stereo48k), 2147483647) << "saturates instead of overflowing";
}

} // namespace
