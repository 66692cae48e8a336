#pragma once

#include <cstdint>

#include "platform/ProcessorBuild.h"

class FftLowpass;

// The analysis half of a low-pass block's own step, as a small view over the block (made on the
// spot: PairRunningSum(block).update(...)): it forms one windowed frame of stereo pairs from what
// the block keeps and its input, takes the frame's means out and transforms the frame forward into
// a packed stereo spectrum (StereoFft). It works on the block's own buffers and fields and on the
// frame buffer of the context the block is bound to; the block serialises its users, so one
// thread at a time. Allocates nothing, takes no lock: audio path.
class PairRunningSum {
public:
    explicit PairRunningSum(FftLowpass& block) : block_(block) {}

    // From the n = hopLength pairs of history followed by the frameLength - n pairs of the block's
    // historySource, removes the frame's means (into meanLeft, meanRight), fades the first n pairs
    // in and the last n out with fadeWindow, keeps the hop's last n pairs in history, takes every
    // 2^shift-th pair into the frame buffer and transforms it at order frameOrder - shift into bins
    // (4 floats per bin), then scales bins below halfLength >> shift by 2^shift and clears bins
    // from there to halfLength - 1.
    // In the block's ring framing (FftLowpass::ringFraming) the frame is instead the frameLength
    // pairs of the input ring from framePosition on (wrapping at frameLength); history takes the
    // frame's last n pairs, and framePosition moves on by frameLength - n, where the owner's next
    // pairs go.
    // Needs what the block's own step needs (FftLowpass::processOwnFrame); otherwise it does nothing
    // and returns false.
    bool update(float* history, float* bins, int32_t shift) const;
    // The same in the given build of ProcessorBuild (Wide only where ProcessorBuild::wideRuns());
    // both give the same values bit for bit.
    bool updateAs(ProcessorBuild::Build build, float* history, float* bins, int32_t shift) const;

private:
    bool updateBaseline(float* history, float* bins, int32_t shift) const;
    bool updateWide(float* history, float* bins, int32_t shift) const;
    bool updateBody(float* history, float* bins, int32_t shift) const;
    // The ring framing's analysis frame, and the forward transform with the bin scaling that both
    // framings end with.
    bool updateFromRing(float* history, float* bins, int32_t shift) const;
    bool transformFrame(float* bins, int32_t shift) const;

    FftLowpass& block_;
};
