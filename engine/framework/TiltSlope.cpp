#include "engine/framework/TiltSlope.h"

#include <algorithm>
#include <cmath>

namespace {

float reciprocalOrOff(float value)
{
    return std::fabs(value) < 4.5f ? 1.0f / value : 0.0f;
}

} // namespace

float tiltFilterSlope(float first, float second, bool linked)
{
    const float ra = reciprocalOrOff(first);
    const float rb = reciprocalOrOff(linked ? first : second);
    const float s = ra > rb ? 1.0f / std::max(0.00001f, ra - rb) : -1.0f / std::max(0.00001f, rb - ra);
    return std::min(5.0f, s);
}
