#pragma once

#include <atomic>
#include <cstdint>
#include <semaphore>

// An auto-reset wake-up that a real-time thread may signal: set() takes no lock and never waits
// (an atomic exchange and, when the event was clear, one semaphore release), so device callbacks
// can wake the engine's threads and waiting writers. Setting an event that is already set keeps a
// single signal; one wait consumes it.
class AudioWakeEvent {
public:
    AudioWakeEvent() = default;
    AudioWakeEvent(const AudioWakeEvent&) = delete;
    AudioWakeEvent& operator=(const AudioWakeEvent&) = delete;

    // Signals the event. Any thread, real-time threads included.
    void set();
    // Waits up to timeoutMs (0: only checks; negative: without limit); true when the event was
    // signalled, which clears it. Not for real-time threads.
    bool wait(int timeoutMs);
    // Whether a signal is pending, without consuming it.
    bool isSet() const { return pending_.load(std::memory_order_acquire); }
    // The sets made so far, each one counted (also those that found the event already set).
    uint64_t setCount() const { return sets_.load(std::memory_order_acquire); }

private:
    std::atomic<uint64_t> sets_ {0};
    std::atomic<bool> pending_ {false};
    std::counting_semaphore<> signals_ {0};
};
