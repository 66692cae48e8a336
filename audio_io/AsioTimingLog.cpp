#include "audio_io/AsioTimingLog.h"

#include <algorithm>

AsioTimingLog::AsioTimingLog(int capacity) : entries_(std::size_t(std::max(capacity, 1)))
{
}

void AsioTimingLog::record(int32_t index, int32_t frames, int64_t stampNanoseconds)
{
    const int64_t n = count_.load(std::memory_order_relaxed);
    entries_[std::size_t(n % int64_t(entries_.size()))] = {stampNanoseconds, index, frames};
    count_.store(n + 1, std::memory_order_release);
}
