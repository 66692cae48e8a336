#include "platform/VectorMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Four lanes of float (one SSE2 register) for the magnitude scan.
typedef float Floats4 __attribute__((vector_size(16)));
typedef int32_t Mask4 __attribute__((vector_size(16)));

}  // namespace

float VectorMath::maxMagnitude(const float* src, int count)
{
    if (count <= 0)
        return 0.0f;
    // Lane-wise maxima and a lane-wise NaN mark in two registers of four; without a NaN the
    // largest magnitude is the same whatever the order of comparison.
    constexpr int kWidth = 8;
    Floats4 peakA = {};
    Floats4 peakB = {};
    Mask4 nan = {};
    int i = 0;
    for (; i + kWidth <= count; i += kWidth) {
        Mask4 a;
        Mask4 b;
        std::memcpy(&a, src + i, sizeof a);
        std::memcpy(&b, src + i + 4, sizeof b);
        a &= 0x7fffffff;
        b &= 0x7fffffff;
        Floats4 x;
        Floats4 y;
        std::memcpy(&x, &a, sizeof x);
        std::memcpy(&y, &b, sizeof y);
        nan |= (x != x) | (y != y);
        peakA = x > peakA ? x : peakA;
        peakB = y > peakB ? y : peakB;
    }
    float result = 0.0f;
    bool anyNan = false;
    for (int lane = 0; lane < 4; ++lane) {
        result = peakA[lane] > result ? peakA[lane] : result;
        result = peakB[lane] > result ? peakB[lane] : result;
        anyNan |= nan[lane] != 0;
    }
    for (; i < count; ++i) {
        const float m = std::fabs(src[i]);
        anyNan |= m != m;
        result = m > result ? m : result;
    }
    return anyNan ? std::numeric_limits<float>::quiet_NaN() : result;
}
