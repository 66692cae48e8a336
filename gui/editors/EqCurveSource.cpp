#include "gui/editors/EqCurveSource.h"

#include "dsp/chain/EqResponseCurve.h"

EqCurveSource::~EqCurveSource() = default;

bool EqCurveSource::update(float sampleRate, int32_t size, std::span<float> out, bool unipolar, int32_t callerSlot)
{
    return curve_ != nullptr && curve_->update(sampleRate, size, out, unipolar, callerSlot, 0);
}
