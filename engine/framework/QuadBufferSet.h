#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// The buffer set of a chain worker's geometry records 2 to 5: four buffers of n + 320 floats each,
// one after the other in a single 64-byte aligned data area of 4 (n + 320) floats. The record lies
// in a 64-byte aligned block of its own (kStorageBytes), built in place by the worker start. The
// record's window set (SpectralGeometryWindows, made by the worker with it) keeps its four tables
// in the four buffers, in order: analysis window, synthesis window, inverse analysis window, tail
// gain; the area is that window set's table storage, kept by the set. The state values (a
// counter, four positions, a flag, two more positions) are the set's.
//
// Threads: made and freed with the worker (off the audio path); used by the worker's chain thread.
struct QuadBufferSet {
    static constexpr int kPad = 320;
    // The size of the set's own block.
    static constexpr std::size_t kStorageBytes = 102464;

    // Releases a set made by create: its data area, then its block.
    struct Free {
        void operator()(QuadBufferSet* set) const;
    };
    using Ptr = std::unique_ptr<QuadBufferSet, Free>;

    // Builds a set for n frames in a block of its own, then allocates and clears its data area.
    // A block or area that cannot be had has written "Memory allocation of size %d failed.\n" and
    // throws std::bad_alloc: a slot without its buffers cannot run a single block, so its set-up
    // fails whole and the slot is never put in use (the slot preparation reports it).
    static Ptr create(int32_t n);

    // Floats in the data area, and its size in bytes.
    std::size_t areaFloats() const { return 4 * (static_cast<std::size_t>(frames) + kPad); }
    std::size_t areaBytes() const { return areaFloats() * sizeof(float); }

    // --- the record, in its order ---

    // The data area, and the four buffers in it (the first is the area itself).
    float* data = nullptr;
    float* buffer0 = nullptr;
    float* buffer1 = nullptr;
    float* buffer2 = nullptr;
    float* buffer3 = nullptr;
    // A counter (0), then a word the worker start does not write.
    int32_t counter = 0;
    int32_t unwritten;
    // n.
    int32_t frames = 0;
    int32_t positions[4] = {-1, -1, -1, -1};
    bool flag = false;
    int32_t tailPositions[2] = {-1, -1};
};

static_assert(sizeof(QuadBufferSet) <= QuadBufferSet::kStorageBytes);
