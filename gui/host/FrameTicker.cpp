#include "gui/host/FrameTicker.h"

#include <algorithm>
#include <cmath>

int FrameTicker::intervalMs(float rate)
{
    if (!(rate > 0.0f))
        return 30;
    return static_cast<int>(1000.0f / std::clamp(rate, 0.5f, 250.0f));
}

FrameTicker::FrameTicker(std::function<void()> tick) : WorkerThread("Frame ticker"), tick_(std::move(tick)) {}

FrameTicker::~FrameTicker()
{
    stop();
}

bool FrameTicker::startTicking(float rate)
{
    setRate(rate);
    return start(THREAD_PRIORITY_LOWEST);
}

void FrameTicker::stop()
{
    if (!hasHandle())
        return;
    requestStop();
    wake_.set();
    join();
}

void FrameTicker::run()
{
    while (!stopRequested()) {
        if (!frameInProgress_.load() && tick_)
            tick_();
        wake_.wait(intervalMs_.load());
    }
}
