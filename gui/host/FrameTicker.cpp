#include "gui/host/FrameTicker.h"

#include <algorithm>
#include <cmath>

int FrameTicker::intervalMs(float rate)
{
    if (!(rate > 0.0f))
        return 30;
    return static_cast<int>(1000.0f / std::clamp(rate, 0.5f, 250.0f));
}

FrameTicker::FrameTicker(float rate, Clock::time_point start) : intervalMs_(intervalMs(rate)), due_(start) {}

int FrameTicker::msUntilDue(Clock::time_point now) const
{
    if (now >= due_)
        return 0;
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(due_ - now).count();
    return static_cast<int>((left + 999) / 1000);
}

bool FrameTicker::takeDue(Clock::time_point now)
{
    if (now < due_)
        return false;
    const auto interval = std::chrono::milliseconds(intervalMs_);
    due_ += interval;
    if (due_ <= now)
        due_ = now + interval;
    return true;
}
