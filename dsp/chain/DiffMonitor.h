#pragma once

#include <cstdint>

class ChainStageHost;

// Difference listening of one chain slot: keeps a copy of the block ahead of a band-limit pass
// and afterwards replaces the filtered block by copy minus filtered block, so that the listener
// hears exactly what the pass removed. The copy lives in a scratch set of the slot's pool
// ("DIFF_MUS") between capture and apply.
//
// Threads: the slot's chain thread only.
class DiffMonitor {
public:
    // Set by the chain step before each block: the block's frames and channels, and whether
    // difference listening is on for the block.
    int32_t length = 0;
    int32_t channels = 0;
    bool enabled = true;

    // With want and enabled set and nothing held: claims a set and copies length frames of each
    // of the first channels channels of samples (stride 4224 floats) into it. A block longer than
    // a set holds, more than two channels or a failed claim keep nothing (the pass then plays the
    // filtered block).
    void capture(ChainStageHost& host, const float* samples, bool want);
    // When a copy is held: every sample becomes held minus current; the set goes back.
    void apply(ChainStageHost& host, float* samples);
    // Forgets a held copy without touching the pool (the pool is reset with the next block).
    void drop() { held_ = nullptr; }
    bool holding() const { return held_ != nullptr; }

private:
    float* held_ = nullptr;
};
