#pragma once

#include "params/ResponseCurveSource.h"

class EqResponseCurve;

// The response source of an equaliser curve item over the chain's equaliser response curve: the
// curve maths are the chain's, the item only asks for them through its caller slot.
class EqCurveSource : public ResponseCurveSource {
public:
    // curve: not owned, outlives the source.
    explicit EqCurveSource(EqResponseCurve* curve) : curve_(curve) {}
    ~EqCurveSource() override;

    bool update(float sampleRate, int32_t size, std::span<float> out, bool unipolar, int32_t callerSlot) override;

private:
    EqResponseCurve* curve_;
};
