#include "platform/VectorMath.h"

#include "tests/support/UlpDistance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

TEST(VectorMath, FastForms_InPlaceAndNonPositiveCounts)
{
    // The tone detector takes its sines in place (source and destination one array).
    const std::vector<float> original = {0.25f, 2.0f, -3.0f, 1e7f, 0.5f, -0.0f};
    const int n = static_cast<int>(original.size());
    std::vector<float> s(original.size());
    VectorMath::sinFast(original.data(), s.data(), n);
    std::vector<float> inPlace = original;
    VectorMath::sinFast(inPlace.data(), inPlace.data(), n);
    EXPECT_EQ(inPlace, s);

    std::vector<float> untouched = {7.0f, 8.0f};
    for (int count : {0, -1})
        VectorMath::sinFast(original.data(), untouched.data(), count);
    EXPECT_EQ(untouched, (std::vector<float>{7.0f, 8.0f}));
}

namespace {

// The largest distance from the scalar function over the given arguments.
int64_t worstUlps(const std::vector<float>& x, float& worstArgument)
{
    std::vector<float> s(x.size());
    VectorMath::sinFast(x.data(), s.data(), static_cast<int>(x.size()));
    int64_t worst = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const int64_t d = ulpDistance(s[i], std::sin(x[i]));
        if (d > worst) {
            worst = d;
            worstArgument = x[i];
        }
    }
    return worst;
}

}  // namespace

TEST(VectorMathUlp, FastFormsWithinTwoUlpOfTheScalarFunctions)
{
    struct Range {
        const char* name;
        float low;
        float high;
    };
    // The tone's phases stay within a few thousand radians; the vector range goes to 2^20.
    const Range ranges[] = {
        {"one turn", -6.2831855f, 6.2831855f},
        {"small", -1e-3f, 1e-3f},
        {"tone phases", -5000.0f, 5000.0f},
        {"vector range", -1048576.0f, 1048576.0f},
    };
    std::mt19937 gen(42);
    for (const Range& range : ranges) {
        SCOPED_TRACE(range.name);
        std::uniform_real_distribution<float> dist(range.low, range.high);
        std::vector<float> x(200001);
        for (float& v : x)
            v = dist(gen);
        float at = 0.0f;
        EXPECT_LE(worstUlps(x, at), 2) << "at " << at;
    }
}

TEST(VectorMathUlp, ArgumentsNearMultiplesOfHalfPi_KeepTheirPrecision)
{
    // The floats next to k pi / 2 give results near 0 (or near 1), where a sloppy reduction loses
    // every significant bit.
    std::vector<float> x;
    for (int k = -4000; k <= 4000; ++k) {
        const float nearest = static_cast<float>(k * M_PI / 2.0);
        float below = nearest;
        float above = nearest;
        for (int step = 0; step < 4; ++step) {
            x.push_back(below);
            x.push_back(above);
            below = std::nextafter(below, -INFINITY);
            above = std::nextafter(above, INFINITY);
        }
    }
    for (int k : {100001, 333000, 524287, 667000}) {
        const float nearest = static_cast<float>(k * M_PI / 2.0);
        if (std::fabs(nearest) <= VectorMath::kVectorRange)
            x.push_back(nearest);
    }
    float at = 0.0f;
    EXPECT_LE(worstUlps(x, at), 2) << "at " << at;
}

TEST(VectorMathUlp, SpecialValuesAndEveryTailLength)
{
    const float inf = INFINITY;
    const std::vector<float> x = {0.0f, -0.0f, 1e-30f, -1e-30f, 1e-40f, 2e-8f, 1.5e6f, -3e7f, 1e30f, inf, -inf, NAN};
    std::vector<float> s(x.size());
    // Every count from 0 to the whole list, so the vector loop and its tail both meet each value.
    for (size_t count = 0; count <= x.size(); ++count) {
        SCOPED_TRACE(count);
        std::fill(s.begin(), s.end(), 99.0f);
        VectorMath::sinFast(x.data(), s.data(), static_cast<int>(count));
        for (size_t i = 0; i < x.size(); ++i) {
            if (i >= count) {
                EXPECT_EQ(s[i], 99.0f);
                continue;
            }
            if (std::isnan(std::sin(x[i]))) {
                EXPECT_TRUE(std::isnan(s[i])) << x[i];
                continue;
            }
            EXPECT_LE(ulpDistance(s[i], std::sin(x[i])), 2) << x[i];
            EXPECT_EQ(std::signbit(s[i]), std::signbit(std::sin(x[i]))) << x[i];
        }
    }
}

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
