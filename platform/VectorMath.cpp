#include "platform/VectorMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Four lanes: one AVX register, or two SSE2 registers on processors without AVX2.
typedef double Doubles __attribute__((vector_size(32)));
typedef float Floats __attribute__((vector_size(16)));
typedef uint64_t Bits __attribute__((vector_size(32)));

constexpr int kLanes = 4;

// pi in three parts: the first two carry 33 significant bits each, so their products with twice
// a half-turn count (below 2^20 for |x| <= 2^20) are exact, and the reduction x - k pi keeps
// full precision even when x lies close to a multiple of pi.
constexpr double kPi1 = 0x1.921fb544p+1;
constexpr double kPi2 = 0x1.0b4611a6p-33;
constexpr double kPi2Tail = 0x1.3198a2e037073p-68;
constexpr double kInversePi = 0.318309886183790671538;
// Adding and removing 1.5 x 2^52 rounds to the nearest integer, which lands in the low bits.
constexpr double kRoundingShift = 6755399441055744.0;

// sin(r) = r (1 + r^2 P(r^2)) for |r| <= pi/2 + 0.02, P fitted for the least largest relative
// error: 3.5e-11, far under the rounding to float. Written as r times a factor, the sign of r
// survives for r = -0.
constexpr double kP0 = -0.1666666662663549;
constexpr double kP1 = 0.008333331099952643;
constexpr double kP2 = -0.00019840863740999733;
constexpr double kP3 = 2.752500785772635e-06;
constexpr double kP4 = -2.388004297104022e-08;

// sin(x) for whole groups of four arguments with |x| <= kVectorRange.
__attribute__((always_inline)) inline void lanesBody(const float* src, float* dst, int count)
{
    for (int i = 0; i + kLanes <= count; i += kLanes) {
        Floats xf;
        std::memcpy(&xf, src + i, sizeof xf);
        const Doubles x = __builtin_convertvector(xf, Doubles);
        // k = round(x / pi); r = x - k pi, in three steps whose products are exact.
        const Doubles q = x * kInversePi;
        const Doubles shifted = q + kRoundingShift;
        const Doubles kr = shifted - kRoundingShift;
        Bits turns;
        std::memcpy(&turns, &shifted, sizeof turns);
        Doubles r = x - kr * kPi1;
        r = r - kr * kPi2;
        r = r - kr * kPi2Tail;
        // sin(r + k pi) = (-1)^k sin(r) = sin((-1)^k r).
        Bits rBits;
        std::memcpy(&rBits, &r, sizeof rBits);
        rBits ^= (turns & 1u) << 63;
        std::memcpy(&r, &rBits, sizeof r);

        const Doubles t = r * r;
        Doubles p = t * kP4 + kP3;
        p = p * t + kP2;
        p = p * t + kP1;
        p = p * t + kP0;
        const Doubles s = r * (1.0 + t * p);

        const Floats result = __builtin_convertvector(s, Floats);
        std::memcpy(dst + i, &result, sizeof result);
    }
}

// Compiled for AVX2 and for the baseline; plain IEEE double operations without fused ones, so
// both give the same bits.
__attribute__((target_clones("avx2", "default")))
void lanes(const float* src, float* dst, int count)
{
    lanesBody(src, dst, count);
}

// True when every element lies in the vector range (false for NaN); one pass without early exit,
// so the compiler vectorises it.
bool allInVectorRange(const float* src, int count)
{
    bool inRange = true;
    for (int i = 0; i < count; ++i)
        inRange &= std::fabs(src[i]) <= VectorMath::kVectorRange;
    return inRange;
}

void apply(const float* src, float* dst, int count)
{
    if (count <= 0)
        return;
    // Arguments outside the vector range are looked for before dst (which may be src) is written.
    if (!allInVectorRange(src, count)) {
        // Rare: element by element, through the vector path where it applies.
        for (int i = 0; i < count; ++i) {
            const float x = src[i];
            if (std::fabs(x) <= VectorMath::kVectorRange) {
                float buffer[kLanes] = {x, 0.0f, 0.0f, 0.0f};
                lanes(buffer, buffer, kLanes);
                dst[i] = buffer[0];
            } else {
                dst[i] = std::sin(x);
            }
        }
        return;
    }
    const int whole = count - count % kLanes;
    lanes(src, dst, whole);
    if (whole < count) {
        float buffer[kLanes] = {};
        for (int i = whole; i < count; ++i)
            buffer[i - whole] = src[i];
        lanes(buffer, buffer, kLanes);
        for (int i = whole; i < count; ++i)
            dst[i] = buffer[i - whole];
    }
}

// Four lanes of float (one SSE2 register) for the magnitude scan.
typedef float Floats4 __attribute__((vector_size(16)));
typedef int32_t Mask4 __attribute__((vector_size(16)));

}  // namespace

void VectorMath::sinFast(const float* src, float* dst, int count)
{
    apply(src, dst, count);
}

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
