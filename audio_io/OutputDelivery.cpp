#include "audio_io/OutputDelivery.h"

#include "audio_io/CaptureReader.h"
#include "audio_io/EngineLayout.h"
#include "audio_io/EngineTargetList.h"
#include "audio_io/SoundCardDevice.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kScale = 1.0f / 32768.0f;
constexpr int kResampleChunk = 128;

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

} // namespace

void OutputDelivery::deliverToTargets(EngineTargetList& list, int instanceNumber, int slot, int channelCount,
                                      const float* block, int frames, int endFrame, const float gains[2],
                                      int writeOffset)
{
    const int channels = std::clamp(channelCount, 1, 2);
    frames = std::clamp(frames, 0, kChannelStride);
    endFrame = std::min(endFrame, kChannelStride);
    bool gaveUp = false;
    float scratch[2 * kResampleChunk];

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

        if (!gaveUp && ring->waitForSpace.load(std::memory_order_acquire)
            && ring->synced.load(std::memory_order_acquire)) {
            const int32_t period = std::max(ring->blockLength, 1);
            int tries = kMaxWaits;
            while (true) {
                const int32_t fill = ring->distance();
                const int32_t room = std::min(size - fill, count + 2 * period - fill);
                if (room >= count)
                    break;
                ring->spaceEvent.wait(kWaitMs);
                if (--tries == 0 || !ring->waitForSpace.load(std::memory_order_acquire)
                    || !ring->synced.load(std::memory_order_acquire))
                    break;
            }
            if (tries == 0)
                gaveUp = true;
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
                const int produced = resampler->produce(scratch, n);
                std::fill(scratch + 2 * produced, scratch + 2 * n, 0.0f);
            }
            for (int c = 0; c < channels; ++c) {
                float* samples = ring->samples[c].data();
                if (samples == nullptr)
                    continue;
                if (marks && ring->marks[c].data() != nullptr)
                    std::fill(ring->marks[c].data() + position, ring->marks[c].data() + position + n, uint8_t(1));
                const float factor = gains[c] * kScale;
                if (resampler != nullptr) {
                    for (int k = 0; k < n; ++k)
                        samples[position + k] = limit(scratch[2 * k + c] * factor);
                } else {
                    const float* source = block + c * kChannelStride + done;
                    for (int k = 0; k < n; ++k)
                        samples[position + k] = limit(source[k] * factor);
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
                        samples[position + k] = limit(block[c * kChannelStride + done + k] * factor);
                        markBytes[position + k] = 0;
                    }
                }
                position += n;
                if (position >= size)
                    position = 0;
                done += n;
            }
        }
    }
}
