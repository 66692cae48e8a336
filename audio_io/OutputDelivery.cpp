#include "audio_io/OutputDelivery.h"

#include "audio_io/CaptureReader.h"
#include "audio_io/DriftResampler.h"
#include "audio_io/EngineLayout.h"
#include "audio_io/EngineTargetList.h"
#include "audio_io/SoundCardDevice.h"

#include <algorithm>
#include <chrono>
#include <cmath>

// A resampler tells a reader that passed its writer from one that lags by a whole block.
static_assert(OutputDelivery::kChannelStride <= DriftResampler::kMaxAppendFrames);

namespace {

constexpr float kScale = 1.0f / 32768.0f;
constexpr int kResampleChunk = DriftResampler::kScratchFrames;

// Limits a sample to +-1.0. A value that is not a number would reach the device as noise or
// worse; it is played as silence.
inline float limit(float value)
{
    if (value > 1.0f)
        return 1.0f;
    if (value < -1.0f)
        return -1.0f;
    return std::isnan(value) ? 0.0f : value;
}

inline int32_t wrapPosition(int64_t position, int32_t size)
{
    int64_t p = position % size;
    return int32_t(p < 0 ? p + size : p);
}

// Whether the ring has room for count more frames: at most two device periods ahead of the
// reader beyond the block itself.
bool hasRoom(const OutputRing& ring, int count)
{
    const int32_t period = std::max(ring.blockLength, 1);
    const int32_t fill = ring.distance();
    const int32_t room = std::min(ring.size - fill, count + 2 * period - fill);
    return room >= count;
}

using Clock = std::chrono::steady_clock;

} // namespace

int OutputDelivery::waitBudgetMs(int frames, int32_t rate)
{
    if (rate <= 0)
        return kWaitMs;
    return int(std::max<int64_t>(1, (int64_t(std::max(frames, 0)) * 1000 + rate - 1) / rate));
}

int OutputDelivery::deliverToTargets(EngineTargetList& list, int instanceNumber, int slot, int channelCount,
                                     const float* block, int frames, int endFrame, const float gains[2],
                                     int writeOffset)
{
    const int channels = std::clamp(channelCount, 1, 2);
    frames = std::clamp(frames, 0, kChannelStride);
    endFrame = std::min(endFrame, kChannelStride);
    int dropped = 0;
    // The waits of one call share one block's time, from the first wait on: the caller holds the
    // engine's mutex meanwhile.
    bool waited = false;
    Clock::time_point deadline{};

    for (int i = 0; i < kRecordsPerSlot; ++i) {
        EngineTargetRecord& target = list.target(i);
        SoundCardDevice* device = target.deviceSlot.deviceNow();
        if (device == nullptr || !target.deviceSlot.open.load(std::memory_order_acquire))
            continue;
        OutputRing* ring = target.ringInUse();
        // A ring without size has no positions to compute.
        if (ring == nullptr || ring->size < 1)
            continue;
        const int32_t size = ring->size;

        DriftResampler* resampler = nullptr;
        if (instanceNumber >= 0 && instanceNumber < kEngineInstances && slot >= 0 && slot < kIoSlotCount) {
            CaptureReader& entry = device->reader(instanceNumber, slot, i);
            if (entry.resampling && entry.resampler != nullptr)
                resampler = entry.resampler.get();
        }
        ring->connected.store(true, std::memory_order_release);

        int count = frames;
        if (resampler != nullptr) {
            resampler->appendPlanar(block, channels > 1 ? block + kChannelStride : nullptr, frames);
            count = resampler->deliverable();
        }

        if (ring->waitForSpace.load(std::memory_order_acquire) && ring->synced.load(std::memory_order_acquire)
            && !hasRoom(*ring, count)) {
            if (!waited) {
                waited = true;
                const int32_t rate = device->sampleRate.load(std::memory_order_relaxed);
                deadline = Clock::now() + std::chrono::milliseconds(waitBudgetMs(frames, rate));
            }
            bool room = false;
            for (;;) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
                if (left <= 0)
                    break;
                ring->spaceEvent.wait(int(std::min<int64_t>(left, kWaitMs)));
                // A ring that stopped asking for room, or lost its sync, takes the block as it is.
                if (!ring->waitForSpace.load(std::memory_order_acquire) || !ring->synced.load(std::memory_order_acquire)
                    || hasRoom(*ring, count)) {
                    room = true;
                    break;
                }
            }
            if (!room && ring->waitForSpace.load(std::memory_order_acquire)
                && ring->synced.load(std::memory_order_acquire) && !hasRoom(*ring, count)) {
                // The device did not play on within a block: this target loses the block rather
                // than overwrite what it has not played yet. The resampler's frames of the block
                // go with it, so that its position keeps pace with the stream.
                if (resampler != nullptr) {
                    for (int left = count; left > 0;) {
                        const int n = std::min(left, kResampleChunk);
                        const int produced = resampler->produceIntoScratch(n);
                        if (produced <= 0)
                            break;
                        left -= produced;
                    }
                }
                ring->droppedBlocks.fetch_add(1, std::memory_order_relaxed);
                ++dropped;
                continue;
            }
        }

        const bool marks = ring->marksEnabled.load(std::memory_order_acquire);
        int done = 0;
        while (done < count) {
            const int32_t position = wrapPosition(int64_t(ring->writePos.load(std::memory_order_relaxed)) + writeOffset, size);
            int room = size - position;
            if (resampler != nullptr)
                room = std::min(room, kResampleChunk);
            const int end = std::min(done + room, count);
            const int n = end - done;
            if (resampler != nullptr) {
                const int produced = resampler->produceIntoScratch(n);
                for (float* row : resampler->scratch)
                    std::fill(row + produced, row + n, 0.0f);
            }
            for (int c = 0; c < channels; ++c) {
                float* samples = ring->samples[c].data();
                if (samples == nullptr)
                    continue;
                if (uint8_t* markBytes = ring->marks[c].data(); marks && markBytes != nullptr) {
                    for (int k = 0; k < n; ++k)
                        ringStore(markBytes[position + k], uint8_t(1));
                }
                const float factor = gains[c] * kScale;
                if (resampler != nullptr) {
                    for (int k = 0; k < n; ++k)
                        ringStore(samples[position + k], limit(resampler->scratch[c][k] * factor));
                } else {
                    const float* source = block + c * kChannelStride + done;
                    for (int k = 0; k < n; ++k)
                        ringStore(samples[position + k], limit(source[k] * factor));
                }
            }
            ring->writePos.store(wrapPosition(int64_t(ring->writePos.load(std::memory_order_relaxed)) + n, size),
                                 std::memory_order_release);
            done = end;
        }

        if (marks) {
            int32_t position = wrapPosition(int64_t(ring->writePos.load(std::memory_order_relaxed)) + writeOffset, size);
            while (done < endFrame) {
                const int n = std::min(size - position, endFrame - done);
                for (int c = 0; c < channels; ++c) {
                    float* samples = ring->samples[c].data();
                    uint8_t* markBytes = ring->marks[c].data();
                    if (samples == nullptr || markBytes == nullptr)
                        continue;
                    const float factor = gains[c] * kScale;
                    for (int k = 0; k < n; ++k) {
                        ringStore(samples[position + k], limit(block[c * kChannelStride + done + k] * factor));
                        ringStore(markBytes[position + k], uint8_t(0));
                    }
                }
                position += n;
                if (position >= size)
                    position = 0;
                done += n;
            }
        }
    }
    return dropped;
}
