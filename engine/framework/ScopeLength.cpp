#include "engine/framework/ScopeLength.h"

#include <cmath>
#include <limits>

namespace {

int32_t truncated(double v)
{
    // A value past the int32 range (or NaN) must not reach the conversion: it saturates.
    if (!(v == v))
        return 0;
    if (v >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (v <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

} // namespace

int32_t scopeLengthInSamples(float value, const float* captureRateTimesChannels)
{
    if (value < 0.0f)
        return truncated(-static_cast<double>(value));
    const float factor = captureRateTimesChannels != nullptr ? *captureRateTimesChannels : 0.0f;
    return truncated(static_cast<double>(value * factor));
}
