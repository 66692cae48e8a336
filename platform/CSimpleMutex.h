#pragma once

#include "platform/WaitTimeout.h"

#include <condition_variable>
#include <mutex>
#include <thread>

// An in-process mutex with the semantics of a Win32 mutex: recursive for its owner thread, waits
// with a time-out, and only the owner can release it. Usable with std::unique_lock.
class CSimpleMutex {
public:
    CSimpleMutex() = default;
    CSimpleMutex(const CSimpleMutex&) = delete;
    CSimpleMutex& operator=(const CSimpleMutex&) = delete;

    // Takes the mutex, waiting without limit.
    void lock() { (void)tryLockFor(kWaitInfinite); }
    // Takes the mutex when it is free or already held by this thread; never waits.
    [[nodiscard]] bool tryLock() { return tryLockFor(0); }
    [[nodiscard]] bool try_lock() { return tryLock(); }
    // Takes the mutex, waiting at most the time-out; true when this thread now holds it.
    [[nodiscard]] bool tryLockFor(int timeoutMs);
    // Releases one hold of this thread; false (and nothing changes) when this thread holds none.
    bool unlock();
    // Closes the mutex, as closing its handle does: any hold ends, a thread waiting for it gives
    // up at once, and from then on every take fails at once and every release reports false.
    void close();

private:
    mutable std::mutex state_;
    std::condition_variable released_;
    std::thread::id owner_{};
    int depth_ = 0;
    bool closed_ = false;
};

// A critical section: the same recursive, owner-checked lock with time-outs, named after its use
// around short sections of code.
class CSimpleCritSec : public CSimpleMutex {};
