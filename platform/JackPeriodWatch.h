#pragma once

#include <atomic>
#include <cstdint>

// Counts what a JACK client's road lost: the server's xrun notifications, and the periods that
// went by without a process call (the server's frame time moved on by more than one period
// between two calls). The totals only grow; whoever tells them compares them with earlier ones.
//
// Threads: cycle() on the server's real-time thread (no allocation, no lock, no wait); xrun() on
// the thread the library notifies on; restart() on the control thread while no cycle runs;
// the totals from any thread.
class JackPeriodWatch {
public:
    // The next cycle starts afresh: the time between a deactivation and the next cycle is no loss.
    void restart() { fresh_.store(true, std::memory_order_release); }
    // One process call: the frame time at the start of its period and the period's frames.
    void cycle(uint32_t frameTime, uint32_t frames);
    // The server reported an xrun.
    void xrun() { xruns_.fetch_add(1, std::memory_order_relaxed); }

    int64_t xruns() const { return xruns_.load(std::memory_order_relaxed); }
    int64_t skippedPeriods() const { return skipped_.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> fresh_ {true};
    uint32_t lastFrameTime_ = 0;
    uint32_t lastFrames_ = 0;
    std::atomic<int64_t> xruns_ {0};
    std::atomic<int64_t> skipped_ {0};
};
