#pragma once

#include <cstdint>

#include "platform/ProcessorBuild.h"

class FftLowpass;

// The synthesis half of a low-pass block's own step, as a small view over the block (made on the
// spot: PairRingWriter(block).write(...)): it transforms a packed stereo spectrum back (StereoFft),
// puts the frame's means back and overlap-adds one hop of stereo pairs into the block's history
// ring. It works on the block's own buffers and fields and on the frame buffer of the context the
// block is bound to; the block serialises its users, so one thread at a time. Allocates nothing,
// takes no lock: audio path.
class PairRingWriter {
public:
    explicit PairRingWriter(FftLowpass& block) : block_(block) {}

    // Transforms bins back, tapers the frame's first and last E pairs (E = trunc(0.085 n) with
    // n = hopLength, or 0.25 n with fadeShapeFlag), restores the means through the fades (unless
    // both are 0) and clears them, writes frameLength - n pairs into historyRing at
    // historyWriteIndex (the first n overlap-added with tail, all scaled by 2^-shift) and keeps the
    // frame's last n pairs in tail. unused is the caller's word (the own step passes 1): kept for
    // the callers, not read.
    // In the block's ring framing (FftLowpass::ringFraming) the first
    // min(FftLowpass::kRingCrossFadePairs, frameLength - n) written pairs instead go from the
    // ring's value at their place to the frame's, ring x (1 - x) + frame x x with
    // x = (j + 0.5) / count, and tail is not added in; the rest is as in the hop framing.
    // Needs what the block's own step needs (FftLowpass::processOwnFrame); otherwise it does nothing
    // and returns false.
    bool write(const float* bins, float* tail, int32_t unused, int32_t shift) const;
    // The same in the given build of ProcessorBuild (Wide only where ProcessorBuild::wideRuns());
    // both give the same values bit for bit.
    bool writeAs(ProcessorBuild::Build build, const float* bins, float* tail, int32_t unused, int32_t shift) const;

private:
    bool writeBaseline(const float* bins, float* tail, int32_t shift) const;
    bool writeWide(const float* bins, float* tail, int32_t shift) const;
    bool writeBody(const float* bins, float* tail, int32_t shift) const;

    FftLowpass& block_;
};
