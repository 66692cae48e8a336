#include "platform/VectorMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Four lanes: one AVX register, or two SSE2 registers on processors without AVX2.
typedef double Doubles __attribute__((vector_size(32)));
typedef float Floats __attribute__((vector_size(16)));
typedef int64_t Words __attribute__((vector_size(32)));
typedef uint64_t Bits __attribute__((vector_size(32)));

constexpr int kLanes = 4;

// pi in three parts: the first two carry 33 significant bits each, so their products with twice
// a half-turn count (below 2^20 for |x| <= 2^20) are exact, and the reduction x - k pi keeps full precision even when
// x lies close to a multiple of pi.
constexpr double kPi1 = 0x1.921fb544p+1;
constexpr double kPi2 = 0x1.0b4611a6p-33;
constexpr double kPi2Tail = 0x1.3198a2e037073p-68;
constexpr double kInversePi = 0.318309886183790671538;
// Adding and removing 1.5 x 2^52 rounds to the nearest integer, which lands in the low bits.
constexpr double kRoundingShift = 6755399441055744.0;
// Below this |r|, sin(r) is r in double precision; returning r keeps the sign of -0.
constexpr double kTiny = 7.450580596923828125e-09;  // 2^-27

// sin(r) for |r| <= pi/2 by its Taylor series up to r^15: the first omitted term is below
// 6e-12, far under the rounding to float.
constexpr double kS1 = -1.0 / 6.0;
constexpr double kS2 = 1.0 / 120.0;
constexpr double kS3 = -1.0 / 5040.0;
constexpr double kS4 = 1.0 / 362880.0;
constexpr double kS5 = -1.0 / 39916800.0;
constexpr double kS6 = 1.0 / 6227020800.0;
constexpr double kS7 = -1.0 / 1307674368000.0;

// sin(x + offset x pi/2) for four arguments with |x| <= kVectorRange (offset 0 or 1). Written
// once; compiled for AVX2 and for the baseline, which give the same bits.
__attribute__((target_clones("avx2", "default")))
void sinLanes(const float* src, float* dst, int count, int halfTurns)
{
    for (int i = 0; i + kLanes <= count; i += kLanes) {
        Floats xf;
        std::memcpy(&xf, src + i, sizeof xf);
        // cos(x) = sin(x + pi/2): the quarter turn is added exactly in the reduction below.
        const Doubles x = __builtin_convertvector(xf, Doubles);
        const Doubles q = x * kInversePi + (0.5 * halfTurns);
        const Doubles shifted = q + kRoundingShift;
        const Doubles k = shifted - kRoundingShift;
        Bits turns;
        std::memcpy(&turns, &shifted, sizeof turns);
        // x - k pi, and for cos x + pi/2 - k pi = x - (k - 1/2) pi.
        const Doubles kr = k - (0.5 * halfTurns);
        Doubles r = x - kr * kPi1;
        r = r - kr * kPi2;
        r = r - kr * kPi2Tail;

        const Doubles r2 = r * r;
        Doubles p = Doubles{} + kS7;
        p = p * r2 + kS6;
        p = p * r2 + kS5;
        p = p * r2 + kS4;
        p = p * r2 + kS3;
        p = p * r2 + kS2;
        p = p * r2 + kS1;
        Doubles s = r + (r * r2) * p;
        const Words tiny = (r < kTiny) & (r > -kTiny);
        s = tiny ? r : s;
        // An odd count of half turns flips the sign.
        Bits bits;
        std::memcpy(&bits, &s, sizeof bits);
        bits ^= (turns & 1u) << 63;
        std::memcpy(&s, &bits, sizeof s);

        const Floats result = __builtin_convertvector(s, Floats);
        std::memcpy(dst + i, &result, sizeof result);
    }
}

// The scalar functions, for arguments outside the vector range (infinities and NaN included).
float scalarSin(float x, int halfTurns)
{
    return halfTurns == 0 ? std::sin(x) : std::cos(x);
}

void apply(const float* src, float* dst, int count, int halfTurns)
{
    if (count <= 0)
        return;
    // Arguments outside the vector range are found before dst (which may be src) is written.
    int first = 0;
    while (first < count && std::fabs(src[first]) <= VectorMath::kVectorRange)
        ++first;
    if (first < count) {
        // Rare: run element by element, the vector path for what it handles.
        for (int i = 0; i < count; ++i) {
            const float x = src[i];
            if (std::fabs(x) <= VectorMath::kVectorRange) {
                float lanes[kLanes] = {x, 0.0f, 0.0f, 0.0f};
                sinLanes(lanes, lanes, kLanes, halfTurns);
                dst[i] = lanes[0];
            } else {
                dst[i] = scalarSin(x, halfTurns);
            }
        }
        return;
    }
    const int whole = count - count % kLanes;
    sinLanes(src, dst, whole, halfTurns);
    if (whole < count) {
        float lanes[kLanes] = {};
        for (int i = whole; i < count; ++i)
            lanes[i - whole] = src[i];
        sinLanes(lanes, lanes, kLanes, halfTurns);
        for (int i = whole; i < count; ++i)
            dst[i] = lanes[i - whole];
    }
}

}  // namespace

void VectorMath::sin(const float* src, float* dst, int count)
{
    apply(src, dst, count, 0);
}

void VectorMath::cos(const float* src, float* dst, int count)
{
    apply(src, dst, count, 1);
}
