#include "platform/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(VectorMath, MaxMagnitude_IsTheLargestAbsoluteValueOrNaN)
{
    struct Case {
        const char* name;
        std::vector<float> x;
        float expected;  // NaN: the result must be NaN
    };
    std::vector<float> long1(37, 1.0f);
    long1[36] = -7.5f;  // in the tail after the eight-lane part
    std::vector<float> long2(64, 0.25f);
    long2[13] = -3.0f;
    std::vector<float> withNan(40, 2.0f);
    withNan[9] = NAN;
    std::vector<float> nanInTail(11, 2.0f);
    nanInTail[10] = NAN;
    const Case cases[] = {
        {"empty", {}, 0.0f},
        {"negative zero", {-0.0f}, 0.0f},
        {"negative largest", {1.0f, -5.0f, 3.0f}, 5.0f},
        {"largest in the tail", long1, 7.5f},
        {"largest in the lanes", long2, 3.0f},
        {"infinity", {1.0f, -INFINITY}, INFINITY},
        {"NaN in the lanes", withNan, NAN},
        {"NaN in the tail", nanInTail, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float m = VectorMath::maxMagnitude(c.x.data(), static_cast<int>(c.x.size()));
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(m)) << m;
        } else {
            EXPECT_EQ(m, c.expected);
        }
    }
}
