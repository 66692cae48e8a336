#pragma once

#include "tests/support/HeapCallCounter.h"

#include <atomic>
#include <optional>

// Counts the heap calls a thread makes from one block to the next: a counter made (in place) on
// the thread at one block is read and restarted at the next, so everything the framework does on
// that thread in between (waits, hand-offs, stage ring, the body) is inside the count.
class BlockToBlockCount {
public:
    void mark(int index)
    {
        std::optional<HeapCallCounter>& counter = counters_[index];
        if (counter && measuring.load(std::memory_order_acquire)) {
            calls.fetch_add(counter->calls().total(), std::memory_order_relaxed);
            spans.fetch_add(1, std::memory_order_relaxed);
        }
        if (counter)
            counter->restart();
        else
            counter.emplace();
    }
    std::atomic<bool> measuring{false};
    std::atomic<long> calls{0};
    std::atomic<int> spans{0};

private:
    std::optional<HeapCallCounter> counters_[8];
};
