#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// The buffer set of a chain worker's first geometry record: three channel buffers of 2n + 320
// floats followed by 22 band buffers of n + 320 floats, all in one 64-byte aligned data area
// (n = 4096, or 256 when compact). The record lies in a 64-byte aligned block of its own
// (kStorageBytes) that its maker allocates; init sets it up there. The spectral blocks that run on
// the record's geometry use the buffers and keep their state values (a counter, four positions, a
// flag, two more positions) in the set.
//
// The worker start's description has the record and its area in one block, the set-up's own a
// block for the record and one allocation for the area; the set-up is followed here, as the part
// that defines the set: a record block of kStorageBytes and a separate area.
//
// Threads: made and freed with the worker (off the audio path); used by the worker's chain thread.
struct SpectralBufferSet {
    static constexpr int kBands = 22;
    static constexpr int kPad = 320;
    // The size of the set's own block.
    static constexpr std::size_t kStorageBytes = 102592;

    // Releases a set made by create: its data area, then its block.
    struct Free {
        void operator()(SpectralBufferSet* set) const;
    };
    using Ptr = std::unique_ptr<SpectralBufferSet, Free>;

    // A set in a block of its own, set up by init. A block or area that cannot be had has written
    // "Memory allocation of size %d failed.\n" and throws std::bad_alloc: a slot without its
    // buffers cannot run a single block, so its set-up fails whole and the slot is never put in
    // use (the slot preparation reports it).
    static Ptr create(bool compact);

    // Sets the state values and n, allocates the data area and points the buffers into it. False
    // (after the allocation message) when the area cannot be had; the buffers then stay null.
    bool init(bool compact);

    // Floats in the data area, and its size in bytes.
    std::size_t areaFloats() const;
    std::size_t areaBytes() const { return areaFloats() * sizeof(float); }

    // --- the record, in its order ---

    // The data area, the three channel buffers (the first is the area itself) and the bands.
    float* data = nullptr;
    float* channel0 = nullptr;
    float* channel1 = nullptr;
    float* channel2 = nullptr;
    float* band[kBands] = {};
    int32_t counter = 0;
    // n.
    int32_t frames = 0;
    int32_t positions[4] = {-1, -1, -1, -1};
    bool flag = false;
    int32_t tailPositions[2] = {-1, -1};
};

static_assert(sizeof(SpectralBufferSet) <= SpectralBufferSet::kStorageBytes);
