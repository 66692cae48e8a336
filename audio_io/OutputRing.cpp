#include "audio_io/OutputRing.h"

#include <cstring>

namespace {

// A buffer of its own with from's contents; an empty buffer when from has none or the room cannot
// be had (prepare has said so on standard error).
template <class T>
void copyBuffer(AlignedBuffer<T>& to, const AlignedBuffer<T>& from)
{
    if (from.empty() || !to.prepare(from.capacity()))
        return;
    std::memcpy(static_cast<void*>(to.data()), from.data(), from.capacity() * sizeof(T));
}

} // namespace

OutputRing::OutputRing(const OutputRing& other)
    : size(other.size),
      marksEnabled(other.marksEnabled.load(std::memory_order_acquire)),
      latency(other.latency),
      targetFill(other.targetFill),
      readPos(other.readPos.load(std::memory_order_acquire)),
      writePos(other.writePos.load(std::memory_order_acquire)),
      fillFresh(other.fillFresh.load(std::memory_order_acquire)),
      fill(other.fill.load(std::memory_order_acquire)),
      fillState(other.fillState.load(std::memory_order_acquire)),
      channel {other.channel[0], other.channel[1]},
      connected(other.connected.load(std::memory_order_acquire)),
      synced(other.synced.load(std::memory_order_acquire)),
      waitForSpace(other.waitForSpace.load(std::memory_order_acquire)),
      blockLength(other.blockLength),
      droppedBlocks(other.droppedBlocks.load(std::memory_order_acquire))
{
    for (int side = 0; side < 2; ++side) {
        copyBuffer(samples[side], other.samples[side]);
        copyBuffer(marks[side], other.marks[side]);
    }
}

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
