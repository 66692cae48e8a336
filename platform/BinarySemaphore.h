#pragma once

#include "platform/Event.h"

// A lock that any thread may release, also one that did not take it: the hand-over locks whose
// taker and releaser are different threads. Releasing a free semaphore keeps it free once.
class BinarySemaphore {
public:
    explicit BinarySemaphore(bool initiallyFree = true) : free_(Event::Reset::Auto, initiallyFree) {}

    // Takes the semaphore, waiting at most the time-out; true when taken.
    [[nodiscard]] bool acquire(int timeoutMs = kWaitInfinite) { return free_.wait(timeoutMs); }
    // Makes the semaphore free again; from any thread.
    void release() { free_.set(); }

private:
    Event free_;
};
