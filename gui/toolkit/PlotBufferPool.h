#pragma once

#include "platform/CSimpleMutex.h"

#include <cstddef>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// The process-wide pool of work buffers that display plot layers draw through. A caller keeps
// one index slot (-1 while it holds nothing) and claims a buffer of n 32-bit elements: the pool
// frees the slot's previous buffer first, then hands out the smallest free buffer that is large
// enough (the caller's previous one, or the first free one, grown when none is), zero-filled.
// Any thread: every claim and release takes the pool's mutex with a bounded wait; a claim whose
// wait runs out returns null and leaves the slot as it was. Claims may allocate: never call
// them on an audio thread. Buffers are 64-byte aligned raw storage that holds either floats or
// 32-bit pixels; an allocation that fails is reported on standard error ("Memory allocation of
// size N failed.", once until an allocation succeeds again) and the claim returns null with the
// slot emptied, never a buffer smaller than asked for; so does a claim whose entry table cannot
// grow. The mutex is given back on every way out of a call.
class PlotBufferPool {
public:
    static constexpr int kWaitMs = 1000;

    static PlotBufferPool& instance();

    // A zero-filled buffer of at least n elements for the slot, or null when the pool stayed
    // locked for the whole wait.
    float* claim(int32_t& slot, uint32_t n);
    // Gives the slot's buffer back; nothing for a negative slot.
    void release(int32_t& slot);

    // For tests: the capacity of each entry and whether it is in use.
    struct EntryView {
        bool inUse;
        int64_t capacity;
    };
    std::vector<EntryView> entries();
    // For tests: a pool of its own instead of the process-wide one; with maxBytes, every
    // allocation above it fails as an exhausted allocator would.
    PlotBufferPool() = default;
    explicit PlotBufferPool(size_t maxBytes) : maxBytes_(maxBytes) {}
    // For tests: while set, every claim and release finds its wait run out at once, as when
    // another thread held the pool for the whole wait (entries() still answers).
    void setWaitsTimeOut(bool timeOut) { waitsTimeOut_.store(timeOut, std::memory_order_relaxed); }

private:
    void reportFailure(size_t bytes);
    // Takes the mutex within the bounded wait; false when the wait ran out.
    bool lockWithinWait();

    struct FreeAligned {
        void operator()(void* p) const;
    };
    // In use, capacity in 32-bit elements, storage (null until the first claim that needs it).
    struct Entry {
        bool inUse = false;
        uint32_t capacity = 0;
        std::unique_ptr<void, FreeAligned> storage;
    };

    std::vector<Entry> entries_;
    CSimpleMutex mutex_;
    size_t maxBytes_ = SIZE_MAX;
    bool failureReported_ = false;
    std::atomic<bool> waitsTimeOut_ {false};
};
