#include "dsp/spectral/CurveEqualiser.h"

#include "dsp/chain/EqResponseCurve.h"

#include <algorithm>
#include <cstddef>
#include <span>

int32_t CurveEqualiser::changeCount() const
{
    return curve_ != nullptr ? curve_->revision : 0;
}

int32_t CurveEqualiser::extraCount() const
{
    return curve_ != nullptr ? curve_->ownerStamp : 0;
}

bool CurveEqualiser::update(float sampleRate, int32_t fftSize, float* out, bool skipSlopeLimit,
                            int32_t consumerSlot, int32_t callerWord)
{
    if (curve_ == nullptr)
        return false;
    const int32_t n = std::max(1, fftSize / 2);
    return curve_->update(sampleRate, fftSize, std::span<float>(out, static_cast<std::size_t>(n) + 1), skipSlopeLimit,
                          consumerSlot, callerWord);
}
