#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

// Measures a device's clock against the system clock: every period records the expected period
// (frames / rate) and the measured one (time since the previous period), after a warm-up; once a
// full window of periods is recorded, the rate query turns it into a ratio, and once a full history
// of ratios is kept, into the device's clock ratio (how fast the device runs, 1.0 exact).
// One thread records (the device's callback), one thread queries.
class RateMeter {
public:
    // Periods skipped before the first measurement.
    static constexpr int32_t kWarmUp = 128;

    // A meter over window periods and a history of as many ratios.
    explicit RateMeter(int32_t window);

    // Back to the state of a new meter (not while the recording thread runs).
    void reset();
    // One period of expectedSeconds ended at nowNanoseconds. Real-time safe.
    void recordPeriod(double expectedSeconds, int64_t nowNanoseconds);
    // The ratio: the last result when nothing new was measured; -1 while the window or the
    // history is not full; then window / (sum of the history's ratios of measured to expected).
    double rateRatio();
    double lastRateRatio() const { return lastRateRatio_; }

private:
    const int32_t window_;
    std::atomic<bool> ready_ {false};
    int64_t lastStamp_ = 0;
    int32_t warmUp_ = kWarmUp;
    std::vector<double> expected_;
    std::vector<double> measured_;
    std::atomic<double> expectedSum_ {0.0};
    std::atomic<double> measuredSum_ {0.0};
    int32_t writeIndex_ = 0;
    std::atomic<bool> full_ {false};
    std::vector<double> history_;
    std::atomic<double> historySum_ {0.0};
    int32_t historyIndex_ = 0;
    bool historyFull_ = false;
    double lastRateRatio_ = 0.0;
};
