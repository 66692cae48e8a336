#include "audio_io/AudioWakeEvent.h"

#include <chrono>

void AudioWakeEvent::set()
{
    sets_.fetch_add(1, std::memory_order_acq_rel);
    // Only the set that finds the event clear releases the semaphore, so the count stays at 0 or 1.
    if (!pending_.exchange(true, std::memory_order_acq_rel))
        signals_.release();
}

bool AudioWakeEvent::wait(int timeoutMs)
{
    bool taken;
    if (timeoutMs < 0) {
        signals_.acquire();
        taken = true;
    } else if (timeoutMs == 0) {
        taken = signals_.try_acquire();
    } else {
        taken = signals_.try_acquire_for(std::chrono::milliseconds(timeoutMs));
    }
    if (!taken)
        return false;
    // Cleared before the waiter looks at the work, so a set() made after this point wakes it again.
    pending_.store(false, std::memory_order_release);
    return true;
}
