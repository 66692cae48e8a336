#pragma once

#include "platform/CSimpleThread.h"

#include <atomic>
#include <functional>
#include <string>

// A thread with a built-in stop request, for utility loops that need nothing more: the body runs
// until it sees stopRequested(), sleeping through sleepUnlessStopped() so that a stop wakes it.
// stop() (and the destructor) raise the request and join.
class CSimpleThreadHandler {
public:
    using Body = std::function<void(CSimpleThreadHandler&)>;

    CSimpleThreadHandler() = default;
    ~CSimpleThreadHandler() { stop(); }
    CSimpleThreadHandler(const CSimpleThreadHandler&) = delete;
    CSimpleThreadHandler& operator=(const CSimpleThreadHandler&) = delete;

    // Starts the body on a named thread with the priority (Win32 scale). An exception that
    // leaves the body is reported under the thread's name. False when already running.
    bool start(const char* name, int priority, Body body);
    // Asks the body to end and wakes it; does not wait.
    void requestStop();
    // Asks the body to end and waits for it without limit.
    void stop();
    bool stopRequested() const { return stopRequested_.load(std::memory_order_acquire); }
    // Sleeps up to the time-out; returns early, false, once a stop is requested.
    bool sleepUnlessStopped(int timeoutMs);
    // Whether a thread is held (started, not yet joined).
    bool isStarted() const { return thread_.isStarted(); }
    // Whether the body has returned.
    bool hasEnded() const { return thread_.hasEnded(); }
    ThreadHandle handle() const { return thread_.handle(); }

private:
    std::atomic<bool> stopRequested_{false};
    Event stopEvent_{Event::Reset::Manual, false};
    std::string name_;
    CSimpleThread thread_;
};
