#pragma once

#include "platform/Event.h"
#include "platform/ThreadControl.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

// One operating-system thread that runs a body once. The body must not let an exception escape
// (that ends the process, as any uncaught exception does). start() returns after the thread exists,
// is named and has its priority; join() waits for its end, with or without a time-out. The
// destructor joins without limit: no thread outlives its object.
class CSimpleThread {
public:
    CSimpleThread();
    ~CSimpleThread();
    CSimpleThread(const CSimpleThread&) = delete;
    CSimpleThread& operator=(const CSimpleThread&) = delete;

    // Starts the body on a new thread with the name (at most 15 characters reach the system)
    // and the priority (Win32 scale; a failure is reported and the thread runs on). False, with
    // nothing running, when a thread is held already or the system refuses a new thread.
    bool start(std::function<void()> body, const char* name = nullptr,
               int priority = THREAD_PRIORITY_NORMAL);
    // Waits until the thread has ended and releases it; true when no thread is held afterwards.
    // A time-out leaves the thread held and running. Joining from the thread itself is refused.
    bool join(int timeoutMs = kWaitInfinite);
    // Whether a thread is held (started and not yet joined).
    bool isStarted() const { return started_; }
    // Whether the held thread has returned from its body (it still needs a join).
    bool hasEnded() const;
    // The held thread, or an invalid handle.
    ThreadHandle handle() const { return handle_; }
    // Whether the caller is the held thread.
    bool isCurrentThread() const;

private:
    struct Shared;
    static void* entry(void* arg);

    std::shared_ptr<Shared> shared_;
    ThreadHandle handle_{};
    bool started_ = false;
};
