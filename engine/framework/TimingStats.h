#pragma once

#include <atomic>
#include <cstdint>

// Timing history of one thread's step: the last 256 runs, each as the pair (busy ticks of the
// run, idle ticks before it), in performance-counter ticks. The owner thread brackets every step
// with start() and stop(); the CPU-usage read-outs read the pairs without a lock while they are
// written, so every value is one relaxed 32-bit store and a reader may see a half-new pair.
class TimingStats {
public:
    static constexpr int kSize = 256;

    // Empty history; the idle time of the first run counts from now.
    TimingStats();
    // Same, with the construction time given in ticks (for a caller with its own clock).
    explicit TimingStats(int64_t nowTicks);

    // Marks the start of a run: the gap since the last stop becomes the run's idle ticks.
    void start();
    void start(int64_t nowTicks);

    // Marks the end of a run and stores it, unless the counter went backwards (or gave NaN).
    void stop();
    void stop(int64_t nowTicks);

    // The entry the next stored run takes (nextIndex), 0..255; index() - 1 (mod 256) is the newest.
    int index() const { return nextIndex_.load(std::memory_order_relaxed); }
    // Busy and idle ticks of entry i (0..255).
    float busy(int i) const { return busy_[i].load(std::memory_order_relaxed); }
    float idle(int i) const { return idle_[i].load(std::memory_order_relaxed); }

private:
    // The record: the stamps of the run under way and its idle gap, the busy table and the idle
    // table of the stored runs (entry i of both is one run), then the index of the next one.
    int64_t startStamp_ = 0;
    int64_t stopStamp_ = 0;
    float idleTicks_ = 0.0f;
    // The ring of (busy, idle) entries as two tables of the same index: the readers take the
    // entries on another thread while the processing writes them, and each half is an atomic of
    // its own.
    std::atomic<float> busy_[kSize];
    std::atomic<float> idle_[kSize];
    std::atomic<int32_t> nextIndex_{0};
};
