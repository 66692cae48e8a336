#pragma once

#include "platform/WaitTimeout.h"

#include <condition_variable>
#include <mutex>

// A signalling event with the semantics of a Win32 event: an auto-reset event lets one wait
// through per signal and consumes it; a manual-reset event stays signalled until reset. Setting an
// event that is already set keeps a single signal. Safe to use from any thread.
class Event {
public:
    enum class Reset { Auto, Manual };

    explicit Event(Reset reset = Reset::Auto, bool initiallySet = false);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Signals the event: wakes one waiter (auto-reset) or every waiter (manual-reset).
    void set();
    // Clears the signal.
    void reset();
    // Waits until the event is signalled or the time-out passes; true when signalled. An
    // auto-reset event is cleared by the wait that sees its signal.
    bool wait(int timeoutMs = kWaitInfinite);
    // Whether the event is signalled now, without consuming the signal.
    bool isSet() const;

private:
    const bool manual_;
    bool signalled_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
};
