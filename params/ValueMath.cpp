#include "params/ValueMath.h"

#include <cmath>

int32_t ValueMath::truncInt32(float x)
{
    if (std::isnan(x))
        return 0;
    if (x >= 2147483647.0f)
        return INT32_MAX;
    if (x <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(x);
}

int64_t ValueMath::truncInt64(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= 9223372036854775807.0)
        return INT64_MAX;
    if (x <= -9223372036854775808.0)
        return INT64_MIN;
    return static_cast<int64_t>(x);
}

float ValueMath::roundHalfAway(float x)
{
    return std::trunc(x < 0.0f ? x - 0.5f : x + 0.5f);
}

int64_t ValueMath::nearestInt64(float x)
{
    return truncInt64(roundHalfAway(x));
}

float ValueMath::roundToStep(float x, float scale, float step)
{
    return roundHalfAway(x * scale) * step;
}
