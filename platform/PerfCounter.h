#pragma once

#include <cstdint>

// The performance counter: a monotonic tick count that never jumps with the wall clock, and its
// frequency in ticks per second (nanoseconds here, so the frequency is 1e9).
int64_t perfCounter();
int64_t perfFrequency();

// Milliseconds of the monotonic clock since the process started: the tick base of crash counters
// and other "ms since start" times (the C library's clock() counts CPU time on Linux instead).
int64_t processClockMs();

// Suspends the calling thread for at least the given milliseconds; 0 or less only yields.
void Sleep(int ms);
