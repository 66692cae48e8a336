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
// The banded tables are the block's own table set (StftTableSet), which it makes when it is
// built, laid out as that set is: its table pointers in table order, then four sums of the last
// rebuild (two fade levels, the soft floor, the window sum; a single scale would not hold them),
// the capacity L, the cached geometry, the force flag and the fade length and start (-1). Its
// tables are cleared when made, so that entries a rebuild does not reach hold a defined value.
// The slot's geometry 0 points at the block through its window object.
//
// Its window set-up, reached through the record's applyGeometry, is its own: the banded tables
// are rebuilt when the record's frame length, overlap, second overlap or order differ from their
// cached geometry or the force flag is set, then the window set as the other records' are. Both
// borrow the same big-float buffers of the record's pool, one after the other, and leave none
// claimed.
//
// Threads: made with its tables when the chain slot is set up (it allocates); updateWindows
// on the slot's chain thread (or while no block runs); tables() by the chain body on the same
// thread.
class BandedBigfBlock final : public SpectralGeometryWindows {
public:
    // The buffer length L of the banded tables.
    static constexpr int32_t kCompactLength = StftTableSet::kSmallCapacity;
    static constexpr int32_t kLength = StftTableSet::kLargeCapacity;

    // Makes the banded tables: the first two arguments are not read (the slot set-ups pass 1
    // and 1); compact (not 0) gives them the length kCompactLength, else kLength. Tables that
    // cannot be had are told with their size ("Memory allocation of size %d failed.\n") and
    // leave the block without them: the slot then runs without its weight tables. The window
    // set itself must be had (see SpectralGeometryWindows).
    BandedBigfBlock(int32_t unusedA, int32_t unusedB, int32_t compact);
    ~BandedBigfBlock() override;
    BandedBigfBlock(const BandedBigfBlock&) = delete;
    BandedBigfBlock& operator=(const BandedBigfBlock&) = delete;

    // L, the length of the banded tables the block works on: kCompactLength or kLength.
    int32_t bufferLength() const { return bufferLength_; }

    void updateWindows(const FrameGeometry& geometry) override;

    // The banded tables; null when they could not be had. A set whose block could not be had
    // holds no tables and refuses every geometry.
    const StftTableSet* tables() const override { return tables_; }
    StftTableSet* tables() { return tables_; }

private:
    int32_t bufferLength_;
    // Owned; made with new_aligned, freed with delete_aligned.
    StftTableSet* tables_ = nullptr;
};
