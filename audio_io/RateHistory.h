#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>

// The history of measured rate ratios that a device's clock ratio averages: Window ratios of
// measured to expected period sums, their running sum, the write index and whether every entry
// holds a ratio. The rate query appends to it; the sum is read and written atomically, since the
// query runs on another thread than the open that resets it.
template <int32_t Window>
class RateHistory {
public:
    static_assert(Window > 0, "a rate history holds at least one ratio");

    RateHistory() = default;
    RateHistory(const RateHistory&) = delete;
    RateHistory& operator=(const RateHistory&) = delete;

    // Back to an empty history (not while a rate query runs).
    void reset()
    {
        std::fill(std::begin(ratios_), std::end(ratios_), 0.0);
        sum_.store(0.0, std::memory_order_release);
        writeIndex_ = 0;
        full_ = false;
    }

    // Appends a ratio, replacing the oldest one once the history is full; the running sum after
    // it. Real-time safe; the querying thread only.
    double add(double ratio)
    {
        const double sum = sum_.load(std::memory_order_acquire) + ratio - ratios_[writeIndex_];
        ratios_[writeIndex_] = ratio;
        sum_.store(sum, std::memory_order_release);
        if (++writeIndex_ == Window) {
            writeIndex_ = 0;
            full_ = true;
        }
        return sum;
    }

    // Whether Window ratios have been appended since the last reset.
    bool full() const { return full_; }
    // The running sum of the ratios held. Any thread.
    double sum() const { return sum_.load(std::memory_order_acquire); }
    // Where the next ratio goes (0 to Window - 1).
    int32_t writeIndex() const { return writeIndex_; }

private:
    double ratios_[Window] = {};
    std::atomic<double> sum_ {0.0};
    int32_t writeIndex_ = 0;
    bool full_ = false;
};
