#include "audio_io/OutputRing.h"

void OutputRing::updateFill()
{
    int32_t value = writePos.load(std::memory_order_acquire) - readPos.load(std::memory_order_acquire);
    if (value < -(size / 2))
        value += size;
    fill.store(value, std::memory_order_relaxed);
    fillFresh.store(true, std::memory_order_release);
}

int32_t OutputRing::distance() const
{
    if (size < 1)
        return 0;
    const int32_t value = writePos.load(std::memory_order_acquire) - readPos.load(std::memory_order_acquire);
    return value < 0 ? value + size : value;
}
