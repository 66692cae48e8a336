#pragma once

#include <cstdint>

#include "dsp/chain/BlockWindowSet.h"

class GeometryWindows;
class SampleSetPool;

// Floats from the start of one channel of a chain block to the start of the next; a block never
// has more frames per channel than this.
inline constexpr int kBlockChannelStride = 4224;

// The description of the block a chain slot is working on. The framework's chain step fills it
// before each block; the chain body and its blocks only read it.
//
// The block record both frameworks hand their chain body: ten fields in their order (frame
// count, overlap, its second copy, the overlap ratio, transform order, rate, the over-half byte,
// the window set, the pool, the hop), then two fields this system adds, each with its reason at
// the field. Framework A's body runs the same stages (ZidudChain) over the same record, so its
// blocks come through it too. Framework A's own frame record differs in two places, a float
// input rate fourth and the block's window and overlap-add block eighth; this record is the
// block's description, so its own layout holds for both: the overlap ratio fourth and the window
// set eighth, the overlap-add block after the hop, and framework A's input rate reaches the
// chain through its block configuration. The stages reach every field by name, so the order
// changes no result.
struct BlockDescriptor {
    // Frames per channel in the block: 2^order.
    int32_t frames = 4096;
    // Frames the block shares with the previous block.
    int32_t overlap = 2048;
    // A second overlap count, equal to overlap.
    int32_t overlapCopy = 2048;
    // 2 x overlap / frames: 1.0 at half overlap; 0 for a block without frames. No stage reads it.
    float overlapRatio = 1.0f;
    // Transform order: frames = 2^order.
    int32_t order = 12;
    // Sample rate of the block in Hz.
    float sampleRate = 44100.0f;
    // True when overlap is more than half of frames.
    bool overlapsHalf = false;
    // The two windows the stages read, each frames values: the tone's (outputWindow) and the
    // captures' (captureWindow). The chain step takes them from overlapAdd's weight tables when
    // those hold the block's geometry (its output window is then that block's window table);
    // otherwise from the slot's own tone window and capture weights of 1. This mends a read of a
    // window never made: a slot whose table set could not be allocated runs on without it (its
    // worker is made without the set), and the tone and the captures would take overlapAdd's
    // window from tables that do not exist; so would a block whose geometry the tables refused (a
    // frame length they cannot hold). The stages read no window but through this set, so such a
    // slot still plays its tone.
    const BlockWindowSet* windowSet = nullptr;
    // The slot's sample-set pool.
    SampleSetPool* samplePool = nullptr;
    // New frames the block brings: frames - overlap.
    int32_t hop = 2048;

    // Added after the record's fields: the block's window and overlap-add block, the window
    // object of the geometry record the block was cut by (the chain geometry's, the slot's banded
    // block), whose weight tables hold the block's window, one gain per frame, while they are
    // built for the block's geometry. The chain step takes windowSet from it; no stage reads it.
    // Null when the record has none (a slot not equipped).
    const GeometryWindows* overlapAdd = nullptr;
    // Added after the record's fields: some of the block's new frames did not come from a device.
    // No input delivers audio (a sound server that stopped, a sound card that went away) and the
    // failed input's substitute runs the chain. The tone detector holds its decision over such a
    // block, the one the outage cut in two among them. This mends a wrong data set on air: the
    // detector would read the substitute's silence or warning tone as "tone absent" and switch
    // the RDS encoder to the other data set for the length of every outage, though the studio's
    // tone never changed (see VazurAzeRovede).
    bool substituteInput = false;

    // The record of a chain thread before its first block: every number -1 (the pointers null),
    // until the chain step fills it.
    static BlockDescriptor unfilled()
    {
        BlockDescriptor d;
        d.frames = d.overlap = d.overlapCopy = d.order = d.hop = -1;
        d.overlapRatio = d.sampleRate = -1.0f;
        return d;
    }
};
