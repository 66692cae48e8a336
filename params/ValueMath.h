#pragma once

#include <cstdint>

// Conversions that the value logic uses everywhere. The arithmetic stays in single precision as
// the items compute it; turning a float into an integer never overflows (out-of-range values
// are held at the limits, a NaN gives 0).
class ValueMath {
public:
    // x cut toward zero to a 32-bit integer.
    static int32_t truncInt32(float x);
    // x cut toward zero to a 64-bit integer.
    static int64_t truncInt64(double x);
    // The nearest whole number, halves away from zero, computed as the items do: x + 0.5
    // (x - 0.5 when x is negative) cut toward zero, in single precision.
    static float roundHalfAway(float x);
    // The same as a 64-bit integer.
    static int64_t nearestInt64(float x);
    // Value x rounded to multiples of step by a scale factor (1 / step): x * scale rounded
    // halves away from zero, times step.
    static float roundToStep(float x, float scale, float step);
};
