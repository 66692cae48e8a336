#pragma once

#include <cstdint>

#include "platform/ProcessorBuild.h"

class FftFrameBlock;

// Forward and inverse real FFT of a block of interleaved stereo frames, both channels at once.
// The two spectra travel packed bin by bin: for bin k = 0..N/2, floats 4k..4k+3 hold the first
// channel's real and imaginary part, then the second channel's (2N + 4 floats in all; the
// imaginary parts of bins 0 and N/2 are 0). The forward transform is unscaled, the inverse divides
// by N, so inverse(forward(x)) gives x back within float rounding.
//
// The transform runs in the two work areas of the FFT context that a block is bound to
// (FftFrameBlock::attachContext) with that context's transform work buffer: two transforms on
// blocks bound to the same context must not overlap. The data movements around the transforms use
// the kernel family chosen at the call (SimdKernelFlags.h); every family gives the same values.
// Nothing is allocated; the process-wide real-FFT set-ups must be prepared (RealFft).
class StereoFft {
public:
    // Floats of each work area: the largest transform (65,536 points) plus 16.
    static constexpr int32_t kAreaFloats = 65552;

    // Works in the areas of the context the block is bound to now (null areas: every call fails).
    explicit StereoFft(const FftFrameBlock& block);
    // Works in the given areas (kAreaFloats floats each, 32-byte aligned) with the given transform
    // work buffer (may be null).
    StereoFft(float* leftArea, float* rightArea, float* transformWork);

    // N = 2^order frames (2N floats) into the packed spectrum (2N + 4 floats). False, with nothing
    // written, when order is outside 1..16, its set-up is missing or the context has no areas.
    // frames and spectrum must not be the work areas. The packing moves whole vector groups:
    // spectrum must be writable for 2N + 16 floats, those past 2N + 4 holding nothing of use.
    bool forward(float* spectrum, int32_t order, const float* frames) const;
    // The packed spectrum (2N + 4 floats, unchanged) back into N frames; false as forward. The
    // split into the work areas moves whole vector groups: spectrum must be 16-byte aligned and
    // readable for 2N + 16 floats, and the areas 32-byte aligned (a context's are).
    bool inverse(const float* spectrum, int32_t order, float* frames) const;

    // Both transforms exist in the two builds of ProcessorBuild, the data movements around the
    // transforms compiled into each; forward and inverse run this processor's build, the As forms
    // the build they are given (tests compare them; Wide must only be asked for where
    // ProcessorBuild::wideRuns()). Both builds give the same spectra and frames bit for bit.
    bool forwardAs(ProcessorBuild::Build build, float* spectrum, int32_t order, const float* frames) const;
    bool inverseAs(ProcessorBuild::Build build, const float* spectrum, int32_t order, float* frames) const;

private:
    bool forwardBaseline(float* spectrum, int32_t order, const float* frames) const;
    bool forwardWide(float* spectrum, int32_t order, const float* frames) const;
    bool forwardBody(float* spectrum, int32_t order, const float* frames) const;
    bool inverseBaseline(const float* spectrum, int32_t order, float* frames) const;
    bool inverseWide(const float* spectrum, int32_t order, float* frames) const;
    bool inverseBody(const float* spectrum, int32_t order, float* frames) const;

    float* left_;
    float* right_;
    float* work_;
};
