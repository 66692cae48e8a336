#include "engine/framework/ScopeLength.h"
#include "engine/framework/TiltSlope.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(TiltSlope, FollowsTheReciprocalsAndCapsOnlyThePositiveSide)
{
    struct Case {
        float a, b;
        bool linked;
        float slope;
    };
    const Case cases[] = {
        {1.0f, 2.0f, false, 2.0f},   {2.0f, 1.0f, false, -2.0f},    {1.0f, 1.1f, false, 5.0f},
        {3.0f, 3.0f, false, -100000.0f}, {1.0f, 2.0f, true, -100000.0f}, {5.0f, 5.0f, false, -100000.0f},
        {4.5f, 1.0f, false, -1.0f},  {4.49f, 10.0f, false, 4.49f},
    };
    for (const Case& c : cases) {
        const float s = tiltFilterSlope(c.a, c.b, c.linked);
        EXPECT_NEAR(s, c.slope, std::fabs(c.slope) * 1e-5f) << c.a << ", " << c.b << (c.linked ? " linked" : "");
    }
}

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
