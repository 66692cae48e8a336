#pragma once

#include <cstdint>

class FrameGeometry;
class SampleSetPool;
class StftTableSet;
struct BlockConfiguration;

// The window object of a geometry record: the spectral block whose analysis and synthesis windows
// follow the record's geometry. It rebuilds them only when the geometry differs from the one it
// last built for, claiming its big-float buffers from the record's pool.
class GeometryWindows {
public:
    virtual ~GeometryWindows() = default;
    virtual void updateWindows(const FrameGeometry& geometry) = 0;
    // The overlap normalisation of the last rebuild: frameSize floats, 1.0 over the first hop
    // frames and, over the overlap tail, the factor that brings a tail frame that only this block
    // (and the earlier ones) has reached to an estimate of its final value. Null when the object
    // keeps none: the tail is then taken as it is. Valid until the next rebuild.
    virtual const float* overlapNormalisation() const { return nullptr; }
    // The weight tables kept beside the windows (the chain geometry's banded block works on the
    // slot's table set, its worker's, whose window shapes the block's tone and whose softened
    // inverse window weights its captures); null when the object keeps none or they could not
    // be had. The tables say themselves which geometry they hold.
    virtual const StftTableSet* tables() const { return nullptr; }
};

// One short-time transform stage of a chain slot. Each chain worker has five (geometry 0 to 4),
// rewritten from the slot's block configuration before every block; the collect step reads the
// records of the block it collects. A fresh record has no geometry: every number is -1.
//
// Two descriptions of this record give its fields. The framework record's, which defines the
// record and holds, has ten: the seven geometry values, the window object eighth, then the pool
// and the hop, and the chain body, its capture and tone steps and the collect step take them so.
// The chain worker's sees each of the same five records as the window state of a spectral block,
// with the block's buffer set eighth, then the pool and the hop, and no window object. The window
// object stays where the defining record has it: it is how applyGeometry rebuilds the stage's
// windows and how the collect step reaches the stage's overlap normalisation, and in records 1
// to 4 it keeps its tables in that very buffer set, so the eighth place names the stage's
// windows in both descriptions. The buffer set, which only the worker that made it reads, is
// kept after the ten fields so that they keep their order and places.
class FrameGeometry {
public:
    static constexpr int kPerSlot = 5;

    int32_t frameSize = -1;        // frame length in frames
    int32_t overlap = -1;          // frames shared with the previous frame
    int32_t overlap2 = -1;         // always equal to overlap
    float overlapFactor = -1.0f;   // 2 x overlap / frame length of geometry 0
    // The record's rate exponent: the slot's base exponent (log2 of its base block length) plus
    // 0, 1 or 2 for the record's rate factor of 1, 2 or 4, and one below the base for any other
    // factor (fromConfiguration). The FM delivery's rate shift is the difference of two records'.
    int32_t order = -1;
    float rate = -1.0f;            // sample rate of the stage in Hz
    bool overlapAboveHalf = false; // overlap > frameSize / 2
    // The window object that follows the record's geometry (geometry 0's the banded block, hung
    // on it by the chain body when the slot is set up; the others' a window set each, made by the
    // worker with the record); may be null.
    GeometryWindows* windowObject = nullptr;
    SampleSetPool* pool = nullptr; // the slot's pool, the same in all five records
    int32_t hop = -1;              // frameSize - overlap
    // The chain worker's buffer set of this stage: record 0's a SpectralBufferSet, the others' a
    // QuadBufferSet each (ChainWorker keeps them typed).
    const void* bufferSet = nullptr;

    // After a change of the frame and overlap lengths: the hop, the over-half flag (integer
    // halving), then the window object's rebuild when there is one.
    void applyGeometry();

    // The five geometries of a block configuration c, as the chain step writes them:
    //   0: output block / overlap, order c.order, third stage rate;
    //   1: block / overlap, order c.order, second stage rate;
    //   2: input block / overlap, order c.order + step(decimation), input rate;
    //   3, 4: geometries 0 and 1 scaled by the output factor, order c.order + step(output factor);
    // where step(1, 2, 4) = 0, 1, 2 and any other factor gives -1. All five carry the overlap
    // factor 2 x output overlap / output block.
    static void fromConfiguration(const BlockConfiguration& c, FrameGeometry (&out)[kPerSlot]);
    // Whether any length, order or rate of `next` differs from `current` (the chain step then
    // takes the slot's lock before it writes).
    static bool differ(const FrameGeometry (&current)[kPerSlot], const FrameGeometry (&next)[kPerSlot]);
    // Copies the geometry values of `next` into `current`, keeping each record's window object,
    // buffers and pool, and runs applyGeometry on each record in order 0 to 4.
    static void assign(FrameGeometry (&current)[kPerSlot], const FrameGeometry (&next)[kPerSlot]);
};
