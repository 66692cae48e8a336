#pragma once

#include <cstdint>

class BigFloatSource;
class SpectralBigfBlock;
class StftTableSet;

// The frame geometry of one short-time transform of a chain slot: frames of frameLength samples
// that advance by hopLength, so that successive frames share overlapLength samples. A chain slot
// keeps several (its input, chain, oversampled and output formats); the chain step refills them
// before every block and calls apply, which keeps the window tables of the geometry current.
// The FFT-domain blocks read the geometry and the tables of its window set.
//
// Used by one chain slot's thread only; nothing is locked.
struct StftGeometry {
    // Frame length N in samples; -1 until the chain step first fills the record.
    int32_t frameLength = -1;
    // Samples two successive frames share; -1 until filled.
    int32_t overlapLength = -1;
    // Length of the tail region of the tail tables; every caller gives the overlap length.
    int32_t tailLength = -1;
    // 2 x overlap / frame length of the slot's first record; for the processing steps.
    float overlapRatio = 0.0f;
    // Transform order: 2^fftOrder is the transform length; -1 until filled.
    int32_t fftOrder = -1;
    // Sample rate of the frames in Hz; -1 until filled.
    float sampleRate = -1.0f;
    // overlapLength > frameLength / 2; set by apply.
    bool wideOverlap = false;
    // The window set of this geometry (analysis and synthesis windows), or null.
    SpectralBigfBlock* block = nullptr;
    // Where the window set-ups borrow their scratch; the slot's own pool.
    BigFloatSource* pool = nullptr;
    // frameLength - overlapLength; set by apply (-1 until then).
    int32_t hopLength = -1;
    // Beside the record's own fields: the slot's weight-table set that this geometry drives, or
    // null.
    StftTableSet* tableSet = nullptr;
    // The hop handed on to the block descriptor; -1 until the block set-up fills the record.
    int32_t outputHopLength = -1;
    // Passed on to the window set-up with the record (0: the standard windows).
    int32_t windowOption = 0;

    // Completes the derived fields (hop, wide-overlap flag) and rebuilds the window tables of
    // block and tableSet when their geometry changed. The slot's thread, before the block's
    // FFT-domain steps.
    void apply();
};
