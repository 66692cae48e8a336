#pragma once

#include <chrono>

// Time-outs of every wait in the system are in milliseconds; any negative value waits without
// limit, so the Win32 INFINITE (0xFFFFFFFF read as a signed int) keeps its meaning.
constexpr int kWaitInfinite = -1;

// The steady-clock deadline of a finite time-out (0 asks for a check without waiting).
inline std::chrono::steady_clock::time_point waitDeadline(int timeoutMs)
{
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
}
