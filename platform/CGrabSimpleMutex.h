#pragma once

#include "platform/CSimpleMutex.h"

// Holds a CSimpleMutex (or CSimpleCritSec) for a scope. A wait that timed out leaves the guard
// without the mutex: callers that go on after a time-out test owns(), and the guard never
// releases what it did not take.
class CGrabSimpleMutex {
public:
    explicit CGrabSimpleMutex(CSimpleMutex& mutex, int timeoutMs = kWaitInfinite)
        : mutex_(mutex), owns_(mutex.tryLockFor(timeoutMs))
    {
    }
    ~CGrabSimpleMutex() { release(); }
    CGrabSimpleMutex(const CGrabSimpleMutex&) = delete;
    CGrabSimpleMutex& operator=(const CGrabSimpleMutex&) = delete;

    // Whether the wait took the mutex.
    bool owns() const { return owns_; }
    // Releases the mutex early when it was taken; afterwards owns() is false.
    void release()
    {
        if (owns_)
            mutex_.unlock();
        owns_ = false;
    }

private:
    CSimpleMutex& mutex_;
    bool owns_;
};
