#include "platform/PerfCounter.h"

#include <sched.h>
#include <time.h>

#include <cerrno>

int64_t perfCounter()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

int64_t perfFrequency()
{
    return 1000000000;
}

int64_t processClockMs()
{
    static const int64_t start = perfCounter();
    return (perfCounter() - start) / 1000000;
}

// Fix the start of processClockMs() at static initialisation rather than at its first use.
[[maybe_unused]] static const int64_t processClockStarted = processClockMs();

void Sleep(int ms)
{
    if (ms <= 0) {
        sched_yield();
        return;
    }
    timespec rest{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
}
