#include "platform/Event.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

int64_t monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

// Sleeps while *word holds expected, at most until the absolute monotonic deadline (negative:
// none). Returns on a wake, a change of the word, a signal or the deadline: the caller looks again.
void futexWait(std::atomic<uint32_t>* word, uint32_t expected, int64_t deadlineNs)
{
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));
    timespec deadline{};
    timespec* until = nullptr;
    if (deadlineNs >= 0) {
        deadline.tv_sec = static_cast<time_t>(deadlineNs / 1000000000);
        deadline.tv_nsec = static_cast<long>(deadlineNs % 1000000000);
        until = &deadline;
    }
    // The bitset form takes an absolute CLOCK_MONOTONIC deadline, so spurious returns do not
    // stretch the time-out.
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAIT_BITSET_PRIVATE, expected, until, nullptr,
            FUTEX_BITSET_MATCH_ANY);
}

void futexWake(std::atomic<uint32_t>* word, int count)
{
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}

inline void cpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

} // namespace

Event::Event(Reset reset, bool initiallySet, Wait wait)
    : manual_(reset == Reset::Manual), spins_(wait == Wait::SpinThenSleep), word_(initiallySet ? kSignalled : 0u)
{
}

void Event::set()
{
    // Sequentially consistent, with the sleeper count's increment in sleep(): either this set
    // sees the sleeper, or the sleeper's futex call sees the signal and does not sleep.
    // Read before the signal shows: a waiter it wakes may destroy the event at once, so after
    // the exchange only the word's address is used (a wake on an address needs no live object).
    const int wakeCount = manual_ ? INT_MAX : 1;
    const uint32_t before = word_.fetch_or(kSignalled, std::memory_order_seq_cst);
    if ((before & kSignalled) == 0 && before >= kSleeper)
        futexWake(&word_, wakeCount);
}

void Event::reset()
{
    word_.fetch_and(~kSignalled, std::memory_order_release);
}

bool Event::isSet() const
{
    return (word_.load(std::memory_order_acquire) & kSignalled) != 0;
}

bool Event::take()
{
    uint32_t now = word_.load(manual_ ? std::memory_order_acquire : std::memory_order_relaxed);
    if (manual_)
        return (now & kSignalled) != 0;
    // Only a signal there makes the locked instruction worth it.
    while ((now & kSignalled) != 0) {
        if (word_.compare_exchange_weak(now, now & ~kSignalled, std::memory_order_acquire, std::memory_order_relaxed))
            return true;
    }
    return false;
}

bool Event::spin(int64_t start)
{
    const int64_t budget = spinNs_.load(std::memory_order_relaxed);
    for (;;) {
        // The clock is read every few dozen looks: it costs more than a look.
        for (int i = 0; i < 32; ++i) {
            if (take()) {
                spinNs_.store(kSpinLimitNs, std::memory_order_relaxed);
                return true;
            }
            cpuRelax();
        }
        if (monotonicNs() - start >= budget)
            return false;
    }
}

bool Event::sleep(int64_t deadlineNs)
{
    word_.fetch_add(kSleeper, std::memory_order_seq_cst);
    bool taken = false;
    for (;;) {
        if (take()) {
            taken = true;
            break;
        }
        if (deadlineNs >= 0 && monotonicNs() >= deadlineNs)
            break;
        // Sleeps only while the word is as seen: a set (or another sleeper) in between changes it.
        const uint32_t seen = word_.load(std::memory_order_relaxed);
        if ((seen & kSignalled) == 0)
            futexWait(&word_, seen, deadlineNs);
    }
    word_.fetch_sub(kSleeper, std::memory_order_relaxed);
    return taken;
}

bool Event::wait(int timeoutMs)
{
    if (take())
        return true;
    if (timeoutMs == 0)
        return false;
    // The watch counts toward the time-out.
    const int64_t start = spins_ || timeoutMs > 0 ? monotonicNs() : 0;
    const int64_t deadline = timeoutMs < 0 ? -1 : start + int64_t{timeoutMs} * 1000000;
    if (spins_ && spin(start))
        return true;
    const bool taken = sleep(deadline);
    if (spins_) {
        // A signal that came within the longest watch would have been caught by it: watch that
        // long again. One that came later, or none, halves the watch, down to its floor.
        const int64_t budget = spinNs_.load(std::memory_order_relaxed);
        const int64_t waited = monotonicNs() - start;
        spinNs_.store(taken && waited < kSpinLimitNs ? kSpinLimitNs : std::max(kSpinFloorNs, budget / 2),
                      std::memory_order_relaxed);
    }
    return taken;
}
