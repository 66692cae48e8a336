#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>

// Measures a device's clock against the system clock: every period records the expected period
// (frames / rate) and the measured one (time since the previous period), after a warm-up; once a
// full window of Window periods is recorded, the rate query turns it into a ratio, and once a full
// history of as many ratios is kept, into the device's clock ratio (how fast the device runs, 1.0
// exact). One thread records (the device's callback), one thread queries.
//
// The window and the history are held inside the meter, so that a stream area that embeds it
// holds its whole measurement; a new meter is all zero but for its warm-up count.
template <int32_t Window>
class RateMeter {
public:
    static_assert(Window > 0, "a rate window holds at least one period");
    // Periods skipped before the first measurement.
    static constexpr int32_t kWarmUp = 128;

    RateMeter() = default;
    RateMeter(const RateMeter&) = delete;
    RateMeter& operator=(const RateMeter&) = delete;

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
        full_.store(false, std::memory_order_relaxed);
        std::fill(std::begin(history_), std::end(history_), 0.0);
        historySum_.store(0.0, std::memory_order_release);
        historyIndex_ = 0;
        historyFull_ = false;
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

    // The ratio: the last result when nothing new was measured; -1 while the window or the
    // history is not full; then Window / (sum of the history's ratios of measured to expected).
    double rateRatio()
    {
        if (!ready_.exchange(false, std::memory_order_acq_rel))
            return lastRateRatio_;
        double result = -1.0;
        if (full_.load(std::memory_order_acquire)) {
            const double ratio = measuredSum_.load(std::memory_order_relaxed)
                                 / std::max(expectedSum_.load(std::memory_order_relaxed), 0.00001);
            double sum = historySum_.load(std::memory_order_acquire);
            sum += ratio - history_[historyIndex_];
            history_[historyIndex_] = ratio;
            historySum_.store(sum, std::memory_order_release);
            if (++historyIndex_ == Window) {
                historyIndex_ = 0;
                historyFull_ = true;
            }
            if (historyFull_)
                result = double(Window) / std::max(sum, 1.0);
        }
        lastRateRatio_ = result;
        return result;
    }
    double lastRateRatio() const { return lastRateRatio_; }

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
    double history_[Window] = {};
    std::atomic<double> historySum_ {0.0};
    int32_t historyIndex_ = 0;
    bool historyFull_ = false;
};
