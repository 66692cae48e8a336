#include "platform/JackPeriodWatch.h"

#include <algorithm>

void JackPeriodWatch::cycle(uint32_t startFrame, uint32_t frames, uint64_t startMicros, uint32_t periodMicros)
{
    const int64_t told = toldXruns_.exchange(0, std::memory_order_acq_rel);
    const uint32_t period = lastPeriod_;
    if (fresh_.exchange(false, std::memory_order_acq_rel) || period == 0 || lastFrames_ == 0) {
        lastStartFrame_ = startFrame;
        lastFrames_ = frames;
        lastStart_ = startMicros;
        lastPeriod_ = periodMicros;
        // A fresh start is a break: nothing told before it was the client's loss.
        breakEnd_ = startMicros;
        return;
    }
    // A clock that went back (a server that was restarted under the client) is no loss, but a
    // break all the same.
    const uint64_t moved = startMicros > lastStart_ ? startMicros - lastStart_ : 0;
    bool broke = startMicros < lastStart_;
    // Half a period of slack: a server's cycles start a little early or late.
    if (moved > uint64_t(period) + period / 2) {
        broke = true;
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
    // The xruns told since the last call are the break's when this call ends one, or comes soon
    // after one; otherwise each is a period of the last call's length.
    const uint64_t tail = std::max<uint64_t>(kXrunTailMicros, kXrunTailPeriods * period);
    if (broke) {
        breakEnd_ = startMicros;
    } else if (told > 0 && startMicros > breakEnd_ + tail) {
        xruns_.fetch_add(told, std::memory_order_relaxed);
        xrunMicros_.fetch_add(told * int64_t(period), std::memory_order_relaxed);
    }
    lastStartFrame_ = startFrame;
    lastFrames_ = frames;
    lastStart_ = startMicros;
    lastPeriod_ = periodMicros;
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
