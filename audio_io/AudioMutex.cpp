#include "audio_io/AudioMutex.h"

#include <chrono>

bool AudioMutex::tryLock()
{
    tried_.fetch_add(1, std::memory_order_relaxed);
    bool expected = false;
    if (!held_.compare_exchange_strong(expected, true, std::memory_order_acquire, std::memory_order_relaxed))
        return false;
    owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    return true;
}

bool AudioMutex::tryLockFor(int timeoutMs)
{
    if (tryLock())
        return true;
    if (timeoutMs == 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Counted before the next try, so an unlock that follows a failed try sees the waiter and
    // releases the semaphore for it.
    waiters_.fetch_add(1, std::memory_order_seq_cst);
    bool taken = false;
    while (!(taken = tryLock())) {
        if (timeoutMs < 0) {
            released_.acquire();
        } else if (!released_.try_acquire_until(deadline)) {
            taken = tryLock();
            break;
        }
    }
    waiters_.fetch_sub(1, std::memory_order_seq_cst);
    return taken;
}

void AudioMutex::unlock()
{
    owner_.store(std::thread::id {}, std::memory_order_relaxed);
    held_.store(false, std::memory_order_seq_cst);
    // A release that no waiter consumes only makes a later waiter try once more.
    if (waiters_.load(std::memory_order_seq_cst) > 0)
        released_.release();
}
