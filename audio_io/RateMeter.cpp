#include "audio_io/RateMeter.h"

#include <algorithm>

RateMeter::RateMeter(int32_t window)
    : window_(window), expected_(std::size_t(window), 0.0), measured_(std::size_t(window), 0.0),
      history_(std::size_t(window), 0.0)
{
}

void RateMeter::reset()
{
    ready_.store(false, std::memory_order_relaxed);
    lastStamp_ = 0;
    warmUp_ = kWarmUp;
    std::fill(expected_.begin(), expected_.end(), 0.0);
    std::fill(measured_.begin(), measured_.end(), 0.0);
    expectedSum_.store(0.0, std::memory_order_relaxed);
    measuredSum_.store(0.0, std::memory_order_relaxed);
    writeIndex_ = 0;
    full_.store(false, std::memory_order_relaxed);
    std::fill(history_.begin(), history_.end(), 0.0);
    historySum_.store(0.0, std::memory_order_release);
    historyIndex_ = 0;
    historyFull_ = false;
    lastRateRatio_ = 0.0;
}

void RateMeter::recordPeriod(double expectedSeconds, int64_t nowNanoseconds)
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
    expectedSum_.store(expectedSum_.load(std::memory_order_relaxed) + expectedSeconds - expected_[writeIndex_],
                       std::memory_order_relaxed);
    measuredSum_.store(measuredSum_.load(std::memory_order_relaxed) + measuredSeconds - measured_[writeIndex_],
                       std::memory_order_relaxed);
    expected_[writeIndex_] = expectedSeconds;
    measured_[writeIndex_] = measuredSeconds;
    if (++writeIndex_ == window_) {
        writeIndex_ = 0;
        full_.store(true, std::memory_order_release);
    }
    ready_.store(true, std::memory_order_release);
}

double RateMeter::rateRatio()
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
        if (++historyIndex_ == window_) {
            historyIndex_ = 0;
            historyFull_ = true;
        }
        if (historyFull_)
            result = double(window_) / std::max(sum, 1.0);
    }
    lastRateRatio_ = result;
    return result;
}
