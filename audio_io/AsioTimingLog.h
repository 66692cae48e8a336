#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

// The ASIO timing log: what the buffer switch tells about each period it runs while the host's
// timing log is enabled (the half-buffer index, the block size and when the switch ran), in a
// ring of a fixed number of entries made when the log is built. The buffer switch writes it on
// the driver's thread (real-time safe); any other thread reads the entries written.
class AsioTimingLog {
public:
    struct Entry {
        // When the switch ran (ns of the process clock).
        int64_t stampNanoseconds = 0;
        // The driver's half-buffer index of the period.
        int32_t index = 0;
        // The block size in samples.
        int32_t frames = 0;
    };

    // A log of capacity entries (at least one); the oldest entry gives way once it is full.
    // Not on the driver's thread (it allocates).
    explicit AsioTimingLog(int capacity);
    AsioTimingLog(const AsioTimingLog&) = delete;
    AsioTimingLog& operator=(const AsioTimingLog&) = delete;

    // One buffer switch. The driver's thread; never allocates or waits.
    void record(int32_t index, int32_t frames, int64_t stampNanoseconds);

    // Switches recorded since the log was built (also those whose entries gave way).
    int64_t count() const { return count_.load(std::memory_order_acquire); }
    int capacity() const { return int(entries_.size()); }
    // The entry of switch n (0 = the first recorded); n must be one of the last capacity()
    // switches below count().
    Entry entry(int64_t n) const { return entries_[std::size_t(n % int64_t(entries_.size()))]; }

private:
    std::vector<Entry> entries_;
    std::atomic<int64_t> count_ {0};
};
