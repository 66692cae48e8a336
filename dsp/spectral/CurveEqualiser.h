#pragma once

#include <cstdint>

#include "dsp/spectral/EmphasisCurve.h"

class EqResponseCurve;

// The equaliser an emphasis curve asks, read from an equaliser curve record (a table block's):
// the record's counters, and its response resampled onto the emphasis curve's bins in the
// emphasis consumer slot. The record stays a plain record; this adapter is kept by the owner of
// the emphasis curve beside it and must not outlive the record. Used on the emphasis curve's
// thread only, like the record itself.
class CurveEqualiser final : public EqResponseSource {
public:
    // An adapter over curve (null: none yet, attach one before the emphasis curve reads it).
    explicit CurveEqualiser(EqResponseCurve* curve = nullptr) : curve_(curve) {}

    // Reads curve from now on. Not while the emphasis curve that reads this adapter runs.
    void attach(EqResponseCurve* curve) { curve_ = curve; }
    // The curve record read.
    const EqResponseCurve* curve() const { return curve_; }

    // The record's generation count.
    int32_t changeCount() const override;
    // The record's auxiliary count.
    int32_t extraCount() const override;
    // Brings the record up to date and writes its gain in dB of bins 0 .. fftSize / 2 into out;
    // false when the slot already held this request.
    bool update(float sampleRate, int32_t fftSize, float* out, bool skipSlopeLimit, int32_t consumerSlot,
                int32_t unused) override;

private:
    EqResponseCurve* curve_;
};
