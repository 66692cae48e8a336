#pragma once

#include <cstdint>

class BigFloatSource;
class SpectralBigfBlock;

// The frame geometry of one short-time transform: frames of frameLength samples that advance by
// hopLength, so that successive frames share overlapLength samples. Each chain slot keeps five
// (its input, chain, oversampled and output formats); the chain step refills them before every
// block and calls apply, which keeps the window tables of the geometry current. The processor's
// block set-up keeps two more of the same record (the block and plan geometries, and framework A
// one of its own) and fills the same fields.
//
// The record is its ten fields, in this order; the processor's records read some of them
// under their own names: the second as the plan's hop, the third (a copy of the second) as the hop
// handed on to the block descriptor, the fifth as the block-size exponent and the last as the
// frame length less the plan's hop. Their records have no pool (the ninth field stays null): a
// window set they name rebuilds in its own tables (SpectralBigfBlock::updateWindows).
//
// The processor's two block descriptors are this record as well, with its ten fields in this
// order and types: the fourth (the overlap factor, set by the first fill) is a float and starts
// at 0.0, the eighth is the pointer to the window set, and the last is the hop, -1 until filled.
// The construction's shorter list of their start values (-1, -1, -1, an unset whole number, -1,
// -1.0, false, 0, 0) gives the same values: the window set null and the pool null; only the unset
// overlap factor reads 0.0 rather than indeterminate.
// The summary of the block geometry that names nine fields (block size, the two overlaps, overlap
// factor, order, rate, the overlap-above-half flag, window user, hop) leaves out the record's
// ninth word, which the construction's own field list places between the window user and the
// last field (the window option, 0) and which the pool takes here. Moving the pool behind the hop
// would put a field after the record's last one and shift that word; the start values are the
// same either way.
//
// Used by one thread only (a chain slot's, or the processing thread's); nothing is locked.
struct StftGeometry {
    // Frame length N in samples; -1 until the chain step first fills the record.
    int32_t frameLength = -1;
    // Samples two successive frames share; -1 until filled.
    int32_t overlapLength = -1;
    // Length of the tail region of the tail tables; every caller gives the overlap length.
    int32_t tailLength = -1;
    // The overlap factor: 2 x overlap / frame length in a chain slot's records; in the
    // processor's block and plan geometries the quality setting itself (1.0: 50 % overlap), and
    // in framework A's the factor of its overlap mode. For the processing steps.
    float overlapFactor = 0.0f;
    // Transform order: 2^fftOrder is the transform length; -1 until filled.
    int32_t fftOrder = -1;
    // Sample rate of the frames in Hz; -1 until filled.
    float sampleRate = -1.0f;
    // overlapLength > frameLength / 2; set by apply.
    bool wideOverlap = false;
    // The window set of this geometry (analysis and synthesis windows), or null.
    SpectralBigfBlock* block = nullptr;
    // Where the window set-ups borrow their scratch; the slot's own pool (null in the processor's
    // records, whose window set then works in its own tables).
    BigFloatSource* pool = nullptr;
    // frameLength - overlapLength; set by apply (-1 until then).
    int32_t hopLength = -1;
    // (The record ends with the hop. A chain slot's weight-table set is not driven from here: it
    // belongs to the slot's geometry-0 window object, the banded block, whose own window set-up
    // rebuilds it from the record before its window set.)

    // Completes the derived fields (hop, wide-overlap flag) and rebuilds the window tables of
    // block when its geometry changed. The slot's thread, before the block's FFT-domain steps.
    void apply();
};
