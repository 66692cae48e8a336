#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

// Small numeric rules that several chain blocks share.

// The bounds of the runaway-value rule, as the single-precision values with these bit patterns:
// -4e27, 4e27 and -3.9e27.
inline constexpr float kSanitizeLow = std::bit_cast<float>(0xED4ECB8Fu);
inline constexpr float kSanitizeHigh = std::bit_cast<float>(0x6D4ECB8Fu);
inline constexpr float kSanitizeFloor = std::bit_cast<float>(0xED49A012u);

// The runaway-value rule: a value strictly between -4e27 and 4e27 stays, raised to -3.9e27 when it
// is below that; every other value, NaN and infinities included, becomes 0. Only the negative side
// is clamped: values between 3.9e27 and 4e27 stay.
inline float sanitizeSample(float x)
{
    if (!(x > kSanitizeLow && x < kSanitizeHigh))
        return 0.0f;
    return x < kSanitizeFloor ? kSanitizeFloor : x;
}

// The same rule on a double state, with the bounds in double precision: a state of 3.99999998e27
// stays and the floor is -3.9e27 exactly, not its single-precision neighbour.
inline double sanitizeSample(double x)
{
    if (!(x > -4e27 && x < 4e27))
        return 0.0;
    return x < -3.9e27 ? -3.9e27 : x;
}

// x truncated toward zero and held to lo..hi; nanValue for a NaN. Keeps a bin or ring index that
// comes from a setting or a rate inside its table whatever the float holds.
inline int32_t clampedTrunc(float x, int32_t lo, int32_t hi, int32_t nanValue)
{
    if (std::isnan(x))
        return nanValue;
    if (x <= static_cast<float>(lo))
        return lo;
    if (x >= static_cast<float>(hi))
        return hi;
    const auto t = static_cast<int32_t>(x);
    return t < lo ? lo : (t > hi ? hi : t);
}

// Multiplies every float of one bin (binStride floats from bin x binStride) by factor.
inline void scaleBin(float* bins, int32_t binStride, int32_t bin, float factor)
{
    float* b = bins + binStride * bin;
    for (int32_t i = 0; i < binStride; ++i)
        b[i] *= factor;
}

// Sets every float of one bin to 0.
inline void clearBin(float* bins, int32_t binStride, int32_t bin)
{
    float* b = bins + binStride * bin;
    for (int32_t i = 0; i < binStride; ++i)
        b[i] = 0.0f;
}
