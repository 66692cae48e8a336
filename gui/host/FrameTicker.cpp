#include "gui/host/FrameTicker.h"

#include <algorithm>
#include <cmath>

int FrameTicker::intervalMs(float rate)
{
    if (std::isnan(rate))
        rate = 0.5f;
    return static_cast<int>(1000.0f / std::clamp(rate, 0.5f, 250.0f));
}

FrameTicker::FrameTicker(Clock::time_point start) : intervalMs_(kNoInstanceIntervalMs), due_(start), last_(start) {}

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
    resting_ = false;
    last_ = now;
    const auto interval = std::chrono::milliseconds(intervalMs_);
    due_ += interval;
    if (due_ <= now)
        due_ = now + interval;
    return true;
}

void FrameTicker::rest(Clock::time_point now, int restMs)
{
    resting_ = true;
    due_ = std::max(due_, now + std::chrono::milliseconds(restMs));
}

void FrameTicker::resume()
{
    if (!resting_)
        return;
    resting_ = false;
    due_ = std::min(due_, last_ + std::chrono::milliseconds(intervalMs_));
}
