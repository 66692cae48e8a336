#pragma once

#include <cstdint>

// The 14 values that describe how a framework cuts its blocks, with the defaults a framework
// starts with. The block set-up writes the requested configuration; the block entry makes it the
// active one between blocks, and the launcher gives every block a copy of the active one, so a
// block in flight never sees a change.
struct BlockConfiguration {
    // A chain slot's input and output planes hold this many frames per channel.
    static constexpr int32_t kPlaneFrames = 25088;

    int32_t order = 12;                  // 1: the block has 2^order frames
    int32_t inputBlockFrames = 16384;    // 2: input-ring frames per block (block length x decimation)
    int32_t inputOverlapFrames = 8192;   // 3: input-ring frames shared with the previous block
    int32_t blockFrames = 4096;          // 4: block length in frames
    int32_t overlapFrames = 2048;        // 5: overlap length in frames
    int32_t outputBlockFrames = 4096;    // 6: output block length in frames
    int32_t outputOverlapFrames = 2048;  // 7: output overlap length in frames
    float inputRate = 176400.0f;         // 8: input sample rate
    float firstStageRate = 176400.0f;    // 9
    float secondStageRate = 44100.0f;    // 10
    float thirdStageRate = 44100.0f;     // 11
    int32_t decimation = 4;              // 12: decimation factor
    int32_t outputFactor = 4;            // 13
    int32_t samplesPerFrame = 2;         // 14: channels, 1 or 2

    // New input-ring frames per block: one launch per hop.
    int32_t inputHop() const { return inputBlockFrames - inputOverlapFrames; }

    // Whether blocks of this configuration fit a framework with rings of ringFrames frames: one
    // or two channels, a hop of at least one frame, and every block the chain slots read or write
    // (the input block, the output geometries scaled by the output factor) inside the 25,088-frame
    // planes and the rings. Other channel counts are refused, not laid out: the slots' buffers
    // have two planes, and the collect rings two samples a frame, so a third channel has no place;
    // the general layout for such counts (channel pair p into both samples of ring frame w + p)
    // would write the later pairs over the ring frames of later time steps and read the slots'
    // planes beyond their end, corrupting the outputs.
    bool fits(int32_t ringFrames) const;
};
