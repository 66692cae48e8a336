#include "engine/framework/TimingStats.h"

#include "platform/PerfCounter.h"

TimingStats::TimingStats() : TimingStats(perfCounter()) {}

TimingStats::TimingStats(int64_t nowTicks) : stopStamp_(nowTicks)
{
    for (int i = 0; i < kSize; ++i) {
        busy_[i].store(0.0f, std::memory_order_relaxed);
        idle_[i].store(0.0f, std::memory_order_relaxed);
    }
}

void TimingStats::start() { start(perfCounter()); }

void TimingStats::start(int64_t nowTicks)
{
    startStamp_ = nowTicks;
    idleTicks_ = static_cast<float>(startStamp_ - stopStamp_);
}

void TimingStats::stop() { stop(perfCounter()); }

void TimingStats::stop(int64_t nowTicks)
{
    stopStamp_ = nowTicks;
    const float busyTicks = static_cast<float>(stopStamp_ - startStamp_);
    // A negative or NaN pair means the counter ran out of order: keep nothing of this run.
    if (!(busyTicks >= 0.0f) || !(idleTicks_ >= 0.0f))
        return;
    const int32_t i = nextIndex_.load(std::memory_order_relaxed);
    busy_[i].store(busyTicks, std::memory_order_relaxed);
    idle_[i].store(idleTicks_, std::memory_order_relaxed);
    nextIndex_.store((i + 1) % kSize, std::memory_order_release);
}
