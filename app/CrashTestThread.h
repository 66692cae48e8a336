#pragma once

#include "platform/Event.h"
#include "platform/WorkerThread.h"

#include <functional>

// The crash test of the "ERROR" command-line word: a thread that waits and then makes the
// process fail, so that the crash handling (exceptions log, restart when configured) can be
// seen at work. A stop before the wait is over ends the thread without failing.
class CrashTestThread : public WorkerThread {
public:
    // Wait before the failure, in ms.
    static constexpr int kDefaultDelayMs = 5000;

    // A thread that calls fail after delayMs (by default a write to address 0).
    explicit CrashTestThread(int delayMs = kDefaultDelayMs, std::function<void()> fail = {});
    ~CrashTestThread() override;

    // Ends the wait early and joins the thread; the failure does not happen.
    void stop();

    // The thread's body: the wait, then the failure.
    void run() override;

private:
    int delayMs_;
    std::function<void()> fail_;
    Event wake_;
};
