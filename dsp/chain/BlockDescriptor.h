#pragma once

#include <cstdint>

#include "dsp/chain/BlockWindowSet.h"

class SampleSetPool;

// Floats from the start of one channel of a chain block to the start of the next; a block never
// has more frames per channel than this.
inline constexpr int kBlockChannelStride = 4224;

// The description of the block a chain slot is working on. The framework's chain step fills it
// before each block; the chain body and its blocks only read it.
//
// It is also framework A's frame record, with the same ten fields in the same order (this record
// adds the substitute-input flag after them): both frameworks run the one stage code (ZidudChain)
// over their blocks, and those stages and the blocks they call read the block through this record
// alone. The eighth field is the window set rather than the block's window and overlap-add block:
// its outputWindow is that block's window table (one float per frame of the block) whenever the
// slot has the block's weight tables. A slot whose table set could not be allocated runs on
// without them, and a pointer to the block would then hand the tone and the captures a window
// that was never made; the set gives them the slot's own tone window and capture weights instead.
struct BlockDescriptor {
    // Frames per channel in the block: 2^order.
    int32_t frames = 4096;
    // Frames the block shares with the previous block.
    int32_t overlap = 2048;
    // A second overlap count, equal to overlap.
    int32_t overlapCopy = 2048;
    // Sample rate in Hz of the frames the framework's block configuration takes in (before any
    // decimation to sampleRate).
    float inputRate = 176400.0f;
    // Transform order: frames = 2^order.
    int32_t order = 12;
    // Sample rate of the block in Hz.
    float sampleRate = 44100.0f;
    // True when overlap is more than half of frames.
    bool overlapsHalf = false;
    // The window set of the block geometry: its output window shapes the rurez tone, its capture
    // window weights the display captures' frames (frames values each).
    const BlockWindowSet* windowSet = nullptr;
    // The slot's sample-set pool.
    SampleSetPool* samplePool = nullptr;
    // New frames the block brings: frames - overlap.
    int32_t hop = 2048;
    // Some of the block's new frames did not come from a device: no input delivers audio (a sound
    // server that stopped, a sound card that went away) and the failed input's substitute runs
    // the chain. The tone detector holds its decision over such a block, the one the outage cut
    // in two among them.
    bool substituteInput = false;
};
