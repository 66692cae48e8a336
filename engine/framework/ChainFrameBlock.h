#pragma once

#include "dsp/chain/FftFrameBlock.h"

#include <cstdint>

class SampleSetPool;

// The FFT-frame block of one chain slot's chain body, kept with the slot's storage in the chain
// context: an order-13 frame block (frames of 8192, half frames of 4096, hops of 1024) that knows
// the slot's sample-set pool and the shape of the slot's current block, and may hold up to two
// sample sets from that pool, which it gives back when it goes.
//
// Threads: made and destroyed with the chain context's slot storage (off the audio path); the
// slot's chain thread sets its pool, channel count and frame size before every block.
class alignas(64) ChainFrameBlock : public FftFrameBlock {
public:
    // The base's defaults (order 13, unbound, run state cleared), no sets, no pool, the flag set.
    ChainFrameBlock() = default;
    // Gives setA and setB back to the pool, each when it is set.
    ~ChainFrameBlock() override;

    // Sample sets the block holds from pool (null: none).
    float* setA = nullptr;
    float* setB = nullptr;
    // The slot's pool, as the chain step last set it (null before the slot's first block).
    SampleSetPool* pool = nullptr;
    // Channels and frames per channel of the slot's current block (0 before its first block).
    int32_t channelCount = 0;
    int32_t frameSize = 0;
    // The block's mode flag; set from construction on.
    bool modeFlag = true;
};
