#include "engine/instance/DriftResampler.h"

#include <algorithm>

DriftResampler::DriftResampler()
{
    // The sinc table is left as it comes: the first ratio update writes it whole before any read.
    tables_ = allocateFloats(kWindowFloats + kSincFloats, false);
    std::fill(tables_.get(), tables_.get() + kWindowFloats, 0.0f);
    ring.frames = allocateFloats(2 * ResamplerRing::kFrames, true);
    ring.kernelTables = tables_.get();
}
