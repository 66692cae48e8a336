#include "platform/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(VectorMath, SinAndCos_MatchTheScalarFunctionsElementWise)
{
    const std::vector<float> x = {0.0f, -0.0f, 1e-20f, 0.5f, -1.0f, 3.1415927f, 1.5707964f, -6.2831855f,
                                  100.0f, -12345.678f, 1e6f};
    std::vector<float> s(x.size(), 99.0f);
    std::vector<float> c(x.size(), 99.0f);
    VectorMath::sin(x.data(), s.data(), static_cast<int>(x.size()));
    VectorMath::cos(x.data(), c.data(), static_cast<int>(x.size()));
    for (size_t i = 0; i < x.size(); ++i) {
        SCOPED_TRACE(x[i]);
        EXPECT_NEAR(s[i], std::sin(static_cast<double>(x[i])), 1.2e-7);
        EXPECT_NEAR(c[i], std::cos(static_cast<double>(x[i])), 1.2e-7);
    }
    EXPECT_TRUE(std::signbit(s[1])) << "sin(-0) keeps its sign";
}

TEST(VectorMath, InPlaceAndEmptyCounts)
{
    std::vector<float> v = {0.25f, 2.0f, -3.0f};
    const std::vector<float> original = v;
    VectorMath::cos(v.data(), v.data(), 3);
    for (size_t i = 0; i < v.size(); ++i)
        EXPECT_FLOAT_EQ(v[i], std::cos(original[i]));

    std::vector<float> untouched = {7.0f, 8.0f};
    for (int count : {0, -1}) {
        VectorMath::sin(original.data(), untouched.data(), count);
        VectorMath::cos(original.data(), untouched.data(), count);
    }
    EXPECT_EQ(untouched, (std::vector<float>{7.0f, 8.0f}));
}
