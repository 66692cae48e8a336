#pragma once

#include <atomic>
#include <cstdint>

// The new-sample counters of a capture block (its view travel), one per display-slot index.
// The capture's reader step adds the samples by which a slot's read position moved on (or
// marks the position lost); a scope item takes the count once per frame. A counter is taken
// and reset in one atomic step, so a count added meanwhile is never lost.
class CaptureCounters {
public:
    // Number of display-slot indexes.
    static constexpr int kSlotCount = 31;

    // Every counter starts lost (-1): no slot is tracking yet.
    CaptureCounters() { reset(); }

    // Sets every counter to -1.
    void reset()
    {
        for (auto& c : counters_)
            c.store(-1, std::memory_order_relaxed);
    }
    // Adds moved samples to counter i; a lost counter (negative) stays lost.
    void add(int i, int32_t samples)
    {
        if (!valid(i))
            return;
        int32_t old = counters_[i].load(std::memory_order_relaxed);
        while (old >= 0 && !counters_[i].compare_exchange_weak(old, old + samples, std::memory_order_relaxed)) {
        }
    }
    // Marks the read position of index i lost.
    void markLost(int i)
    {
        if (valid(i))
            counters_[i].store(-1, std::memory_order_relaxed);
    }
    // Reads counter i and resets it to 0 (an index outside 0..30 gives -1 and changes nothing).
    int32_t take(int i) { return valid(i) ? counters_[i].exchange(0, std::memory_order_relaxed) : -1; }
    // Reads counter i without resetting it.
    int32_t peek(int i) const { return valid(i) ? counters_[i].load(std::memory_order_relaxed) : -1; }

private:
    static bool valid(int i) { return i >= 0 && i < kSlotCount; }

    std::atomic<int32_t> counters_[kSlotCount];
};
