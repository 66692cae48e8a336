#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>

// Measures a device's periods against the system clock: every period records the expected period
// (frames / rate) and the measured one (time since the previous period), after a warm-up, into a
// window of Window records with their two sums. It also keeps the last result of the rate query
// that reads it. One thread records (the device's callback), one thread queries.
//
// A new meter is all zero but for its warm-up count.
template <int32_t Window>
class PeriodMeter {
public:
    static_assert(Window > 0, "a period window holds at least one period");
    // Periods skipped before the first measurement.
    static constexpr int32_t kWarmUp = 128;

    PeriodMeter() = default;
    PeriodMeter(const PeriodMeter&) = delete;
    PeriodMeter& operator=(const PeriodMeter&) = delete;

    // Back to the state of a new meter (not while the recording thread runs).
    void reset()
    {
        ready_.store(false, std::memory_order_relaxed);
        lastStamp_ = 0;
        lastRateRatio_ = 0.0;
        warmUp_ = kWarmUp;
        std::fill(std::begin(periods_), std::end(periods_), Period {});
        expectedSum_.store(0.0, std::memory_order_relaxed);
        measuredSum_.store(0.0, std::memory_order_relaxed);
        writeIndex_ = 0;
        full_.store(false, std::memory_order_release);
    }

    // One period of expectedSeconds ended at nowNanoseconds. Real-time safe.
    void recordPeriod(double expectedSeconds, int64_t nowNanoseconds)
    {
        const int64_t previous = lastStamp_;
        lastStamp_ = nowNanoseconds;
        if (previous == 0)
            return;
        if (warmUp_ > 0) {
            --warmUp_;
            return;
        }
        const double measuredSeconds = double(nowNanoseconds - previous) * 1e-9;
        Period& slot = periods_[writeIndex_];
        expectedSum_.store(expectedSum_.load(std::memory_order_relaxed) + expectedSeconds - slot.expected,
                           std::memory_order_relaxed);
        measuredSum_.store(measuredSum_.load(std::memory_order_relaxed) + measuredSeconds - slot.measured,
                           std::memory_order_relaxed);
        slot.expected = expectedSeconds;
        slot.measured = measuredSeconds;
        if (++writeIndex_ == Window) {
            writeIndex_ = 0;
            full_.store(true, std::memory_order_release);
        }
        ready_.store(true, std::memory_order_release);
    }

    // Whether a period was measured since the last call; clears the ready flag. Querying thread.
    bool takeMeasurement() { return ready_.exchange(false, std::memory_order_acq_rel); }
    // Whether the window holds Window measured periods.
    bool full() const { return full_.load(std::memory_order_acquire); }
    // The window's ratio of measured to expected time (the expected sum taken as at least
    // 0.00001 s).
    double windowRatio() const
    {
        return measuredSum_.load(std::memory_order_relaxed)
               / std::max(expectedSum_.load(std::memory_order_relaxed), 0.00001);
    }
    // Periods still skipped before the first measurement.
    int32_t warmUp() const { return warmUp_; }
    // The last result of the rate query, and its store (querying thread).
    double lastRateRatio() const { return lastRateRatio_; }
    void setLastRateRatio(double ratio) { lastRateRatio_ = ratio; }

private:
    struct Period {
        double expected = 0.0;
        double measured = 0.0;
    };

    // A period was measured since the last query.
    std::atomic<bool> ready_ {false};
    // When the previous period ended (ns; 0 before the first).
    int64_t lastStamp_ = 0;
    double lastRateRatio_ = 0.0;
    int32_t warmUp_ = kWarmUp;
    Period periods_[Window] = {};
    // The window's sums of the expected and the measured periods.
    std::atomic<double> expectedSum_ {0.0};
    std::atomic<double> measuredSum_ {0.0};
    int32_t writeIndex_ = 0;
    // The window holds Window measured periods.
    std::atomic<bool> full_ {false};
};
