#include "platform/JackPeriodWatch.h"

void JackPeriodWatch::cycle(uint32_t startFrame, uint32_t frames, uint64_t startMicros, uint32_t periodMicros)
{
    const uint32_t period = lastPeriod_.load(std::memory_order_relaxed);
    if (fresh_.exchange(false, std::memory_order_acq_rel) || period == 0 || lastFrames_ == 0) {
        lastStartFrame_ = startFrame;
        lastFrames_ = frames;
        lastStart_ = startMicros;
        lastPeriod_.store(periodMicros, std::memory_order_relaxed);
        return;
    }
    // A clock that went back (a server that was restarted under the client) is no loss.
    const uint64_t moved = startMicros > lastStart_ ? startMicros - lastStart_ : 0;
    // Half a period of slack: a server's cycles start a little early or late.
    if (moved > uint64_t(period) + period / 2) {
        // The frames that time stands for at the last period's pace. Frame times wrap around at
        // 2^32: the difference in unsigned arithmetic is the true one.
        const uint64_t expectedFrames = moved * lastFrames_ / period;
        const uint64_t movedFrames = uint32_t(startFrame - lastStartFrame_);
        const uint64_t apart =
            movedFrames > expectedFrames ? movedFrames - expectedFrames : expectedFrames - movedFrames;
        // Both clocks went on alike (within half a period, and a thousandth for a server's period
        // length given in whole microseconds over a long stall): the periods between were lost.
        // Otherwise the client was moved to another clock (PipeWire moves it to the driver of a
        // device it is linked to, a moment later than its last cycle on the old one): a new
        // count, and no loss.
        if (apart <= lastFrames_ / 2 + expectedFrames / 1000) {
            const int64_t missed = int64_t((moved - period + period / 2) / period);
            skipped_.fetch_add(missed, std::memory_order_relaxed);
            skippedMicros_.fetch_add(missed * int64_t(period), std::memory_order_relaxed);
        }
    }
    lastStartFrame_ = startFrame;
    lastFrames_ = frames;
    lastStart_ = startMicros;
    lastPeriod_.store(periodMicros, std::memory_order_relaxed);
}

void JackPeriodWatch::xrun()
{
    xruns_.fetch_add(1, std::memory_order_relaxed);
    xrunMicros_.fetch_add(int64_t(lastPeriod_.load(std::memory_order_relaxed)), std::memory_order_relaxed);
}

JackPeriodWatch::Totals JackPeriodWatch::totals() const
{
    Totals t;
    t.xruns = xruns_.load(std::memory_order_relaxed);
    t.skipped = skipped_.load(std::memory_order_relaxed);
    t.xrunMicros = xrunMicros_.load(std::memory_order_relaxed);
    t.skippedMicros = skippedMicros_.load(std::memory_order_relaxed);
    return t;
}
