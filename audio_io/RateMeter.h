#pragma once

#include "audio_io/PeriodMeter.h"
#include "audio_io/RateHistory.h"

#include <algorithm>
#include <cstdint>

// Measures a device's clock against the system clock: a period meter records the device's periods
// after a warm-up; once a full window of Window periods is recorded, the rate query turns it into
// a ratio, and once a full history of as many ratios is kept, into the device's clock ratio (how
// fast the device runs, 1.0 exact). One thread records (the device's callback), one thread
// queries.
//
// The window and the history are held inside the meter, so that a stream area that embeds it
// holds its whole measurement; a new meter is all zero but for its warm-up count. A host that
// keeps the two as groups of its own queries them through measure().
template <int32_t Window>
class RateMeter {
public:
    // Periods skipped before the first measurement.
    static constexpr int32_t kWarmUp = PeriodMeter<Window>::kWarmUp;

    RateMeter() = default;
    RateMeter(const RateMeter&) = delete;
    RateMeter& operator=(const RateMeter&) = delete;

    // Back to the state of a new meter (not while the recording thread runs).
    void reset()
    {
        periods_.reset();
        history_.reset();
    }

    // One period of expectedSeconds ended at nowNanoseconds. Real-time safe.
    void recordPeriod(double expectedSeconds, int64_t nowNanoseconds)
    {
        periods_.recordPeriod(expectedSeconds, nowNanoseconds);
    }

    // The ratio: the last result when nothing new was measured; -1 while the window or the
    // history is not full; then Window / (sum of the history's ratios of measured to expected).
    double rateRatio() { return measure(periods_, history_); }
    double lastRateRatio() const { return periods_.lastRateRatio(); }

    // The rate query over a period meter and a history held apart; every result is also the
    // meter's last result. Real-time safe; the querying thread only.
    static double measure(PeriodMeter<Window>& periods, RateHistory<Window>& history)
    {
        if (!periods.takeMeasurement())
            return periods.lastRateRatio();
        double result = -1.0;
        if (periods.full()) {
            const double sum = history.add(periods.windowRatio());
            if (history.full())
                result = double(Window) / std::max(sum, 1.0);
        }
        periods.setLastRateRatio(result);
        return result;
    }

private:
    PeriodMeter<Window> periods_;
    RateHistory<Window> history_;
};
