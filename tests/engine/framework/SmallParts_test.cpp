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

} // namespace
