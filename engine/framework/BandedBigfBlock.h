#pragma once

#include "dsp/spectral/StftTableSet.h"
#include "engine/framework/SpectralGeometryWindows.h"

#include <cstdint>

// The window object of a chain slot's geometry record 0, the chain geometry: the same kind of
// object as the other four records' (a window set that follows the record), with a longer buffer
// beside it, the banded tables: three parts of 2L + 320 floats followed by 22 band buffers of
// L + 320 floats in one 64-byte aligned block (L = 256 compact, else 4,096), with their own
// cached geometry {frame length, overlap, second overlap, order} (all -1 at first) and force
// flag (false). The chain bodies read two of them per block (the window that shapes the tone,
// and the softened inverse window the capture points weight the frames' overlapping ends by).
//
// The banded tables are the slot's table set (StftTableSet), which the slot's worker makes right
// after its pool and keeps (ChainWorker::tables); the block works on it but does not own it. The
// chain body gives it to the block when it hangs the block on the slot's record 0 (useTables).
// The set is laid out as its own class gives it: its table pointers in table order, then four
// sums of the last rebuild (two fade levels, the soft floor, the window sum; a single scale
// would not hold them), the capacity L, the cached geometry, the force flag and the fade length
// and start (-1). Its tables are cleared when made, so that entries a rebuild does not reach hold
// a defined value.
//
// Its window set-up, reached through the record's applyGeometry, is its own: the banded tables
// are rebuilt when the record's frame length, overlap, second overlap or order differ from their
// cached geometry or the force flag is set, then the window set as the other records' are. Both
// borrow the same big-float buffers of the record's pool, one after the other, and leave none
// claimed.
//
// Threads: made when the chain slot is set up (it allocates); useTables there too; updateWindows
// on the slot's chain thread (or while no block runs); tables() by the chain body on the same
// thread.
class BandedBigfBlock final : public SpectralGeometryWindows {
public:
    // The buffer length L of the banded tables.
    static constexpr int32_t kCompactLength = StftTableSet::kSmallCapacity;
    static constexpr int32_t kLength = StftTableSet::kLargeCapacity;

    // The first two arguments are not read (the slot set-ups pass 1 and 1); compact (not 0)
    // gives the block the length kCompactLength, the length of framework A's table sets, else
    // kLength. The block has no tables until useTables gives it its slot's. The window set itself
    // must be had (see SpectralGeometryWindows).
    BandedBigfBlock(int32_t unusedA, int32_t unusedB, int32_t compact);
    BandedBigfBlock(const BandedBigfBlock&) = delete;
    BandedBigfBlock& operator=(const BandedBigfBlock&) = delete;

    // Works from now on on the slot's table set, which its owner keeps for as long as the block
    // is used (null: none, the slot's could not be had). When the slot is set up.
    void useTables(StftTableSet* tables) { tables_ = tables; }

    // L, the length of the banded tables the block works on: kCompactLength or kLength.
    int32_t bufferLength() const { return bufferLength_; }

    void updateWindows(const FrameGeometry& geometry) override;

    // The banded tables, the slot's table set; null before useTables and when the set could not
    // be had. A set whose block could not be had holds no tables and refuses every geometry.
    const StftTableSet* tables() const override { return tables_; }
    StftTableSet* tables() { return tables_; }

private:
    int32_t bufferLength_;
    // Not owned: the slot's worker's.
    StftTableSet* tables_ = nullptr;
};
