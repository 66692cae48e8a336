#pragma once

#include "dsp/chain/FftFrameBlock.h"

#include <cstdint>
#include "platform/ProcessorBuild.h"

class SampleSetPool;

// Difference listening of one chain slot: keeps a copy of the block ahead of a band-limit pass
// and afterwards replaces the filtered block by copy minus filtered block, so that the listener
// hears exactly what the pass removed. The copy lives in a sample set claimed from the slot's
// pool ("DIFF_MUS") between capture and apply.
//
// A block of the FFT-frame family with the base's defaults, which take no part in its work; its
// own virtual operation is the destructor, which gives a held set back to pool.
//
// Threads: the slot's chain thread only (made and destroyed off the audio path, while the pool
// it names still lives).
class DiffMonitor : public FftFrameBlock {
public:
    DiffMonitor() = default;
    // Gives secondHeldSet and heldSet back to pool, each when it and pool are set (a block that
    // failed between capture and apply leaves one held).
    ~DiffMonitor() override;

    // The copy of the block while one is held (null: none).
    float* heldSet = nullptr;
    // The slot's pool, which the framework's chain step sets before every block (null before the
    // slot's first block).
    SampleSetPool* pool = nullptr;
    // Set by the chain before each block: the block's frames per channel and channels, and
    // whether difference listening is on for the block.
    int32_t blockFrames = 0;
    int32_t channelCount = 0;
    bool enabled = true;
    // Not one of the monitor's own five fields above, which capture and apply use, and so after
    // them: framework A's account of its chain worker gives the monitor a second held set, which
    // only the destructor looks at. Nothing claims one into it; a set left in it goes back to
    // pool with the monitor (null: none).
    float* secondHeldSet = nullptr;

    // With requested and enabled set and nothing held: claims a set from pool and copies
    // blockFrames frames of each of the first channelCount channels of block (stride 4224 floats)
    // into it (none for a count of 0 or less, the set claimed all the same). A block longer than
    // a set holds, more than two channels, no pool or a failed claim keep nothing (the pass then
    // plays the filtered block).
    void capture(const float* block, bool requested);
    // capture in a given build of ProcessorBuild (tests compare them; Wide must only be asked for
    // where ProcessorBuild::wideRuns()); capture runs this processor's build. Both keep the same
    // copy bit for bit.
    void captureAs(ProcessorBuild::Build build, const float* block, bool requested);
    // When a copy is held: every sample becomes held minus current; the set goes back to pool.
    void apply(float* block);
    // apply in a given build of ProcessorBuild (tests compare them; Wide must only be asked for
    // where ProcessorBuild::wideRuns()); apply runs this processor's build. Both give the same
    // differences bit for bit.
    void applyAs(ProcessorBuild::Build build, float* block);
    // Forgets a held copy without touching the pool (the pool is reset with the next block).
    void drop() { heldSet = nullptr; }
    bool holding() const { return heldSet != nullptr; }

private:
    void applyBaseline(float* block);
    void applyWide(float* block);
    void applyBody(float* block);
    void captureBaseline(const float* block, bool requested);
    void captureWide(const float* block, bool requested);
    void captureBody(const float* block, bool requested);
};
