#include "audio_io/DeviceInput.h"

#include <algorithm>
#include <cstring>

DeviceInput::DeviceInput()
{
    for (std::atomic<bool>& flag : channelFlags)
        flag.store(false, std::memory_order_relaxed);
}

bool DeviceInput::hasRequestedInputs() const
{
    return highestRequestedInput() >= 0;
}

int DeviceInput::highestRequestedInput() const
{
    for (int c = kDeviceChannels - 1; c >= 0; --c)
        if (channelValues[c].committed() > 0)
            return c;
    return -1;
}

void DeviceInput::requestResync(int instance)
{
    instances_[instance].synced.store(false, std::memory_order_release);
    instances_[instance].resyncRequested.store(true, std::memory_order_release);
}

bool DeviceInput::prepareCapture(int streamChannels, int ringFrames)
{
    capturing_.store(false, std::memory_order_release);
    streamChannels_ = std::clamp(streamChannels, 0, kDeviceChannels);
    ringLength_.store(ringFrames, std::memory_order_release);
    bool ok = true;
    for (int c = 0; c < kDeviceChannels; ++c) {
        const bool wanted = c < streamChannels_ && channelValues[c].committed() > 0;
        if (wanted && !rings_[c].prepare(std::size_t(ringFrames)))
            ok = false;
        channelFlags[c].store(wanted && !rings_[c].empty(), std::memory_order_release);
        channelValues[c].revert();
    }
    writePos_.store(0, std::memory_order_release);
    for (int i = 0; i < kEngineInstances; ++i)
        requestResync(i);
    capturing_.store(ringFrames > 0, std::memory_order_release);
    return ok;
}

void DeviceInput::endCapture()
{
    capturing_.store(false, std::memory_order_release);
    for (std::atomic<bool>& flag : channelFlags)
        flag.store(false, std::memory_order_release);
    for (InstanceCapture& instance : instances_)
        instance.synced.store(false, std::memory_order_release);
}

void DeviceInput::placeReaders(int instance, int32_t position)
{
    instances_[instance].readPos.store(position, std::memory_order_relaxed);
    for (int slot = 0; slot < kIoSlotCount; ++slot)
        for (int record = 0; record < kRecordsPerSlot; ++record)
            reader(instance, slot, record).readPosition.store(position, std::memory_order_relaxed);
}

void DeviceInput::captureFrames(const float* interleaved, int frames, int streamChannels)
{
    msSinceCallback.store(0, std::memory_order_relaxed);
    callbackSeen.store(true, std::memory_order_release);
    if (!capturing_.load(std::memory_order_acquire))
        return;
    frames = frames > 0 ? frames : 0;
    const int32_t length = ringLength_.load(std::memory_order_relaxed);
    const int32_t start = writePos_.load(std::memory_order_relaxed);
    const int channels = std::min(streamChannels, streamChannels_);
    for (int c = 0; c < channels; ++c) {
        if (!channelFlags[c].load(std::memory_order_acquire) || channelValues[c].current() <= 0)
            continue;
        float* ring = rings_[c].data();
        int32_t position = start;
        for (int f = 0; f < frames; ++f) {
            ring[position] = interleaved != nullptr ? interleaved[f * streamChannels + c] * 32768.0f : 0.0f;
            if (++position == length)
                position = 0;
        }
    }
    const int32_t end = int32_t((int64_t(start) + frames) % length);
    writePos_.store(end, std::memory_order_release);
    for (int i = 0; i < kEngineInstances; ++i) {
        InstanceCapture& instance = instances_[i];
        if (instance.resyncRequested.load(std::memory_order_acquire)) {
            placeReaders(i, end);
            instance.resyncRequested.store(false, std::memory_order_relaxed);
            instance.synced.store(true, std::memory_order_release);
        }
    }
    if (wakeEvent != nullptr)
        wakeEvent->set();
}

void DeviceInput::readChannels(int instance, int ioSlot, int n, const int channels[2], float* block,
                               const float gains[2], bool accumulate)
{
    CaptureReader& entry = reader(instance, ioSlot, 0);
    const int32_t length = ringLength_.load(std::memory_order_relaxed);
    int32_t g = entry.takeFor(n);
    g = std::clamp<int32_t>(g, 0, std::min<int32_t>(length, kMaxBlockFrames));
    const int32_t r = entry.readPosition.load(std::memory_order_acquire);
    DriftResampler* resampler = entry.resampling ? entry.resampler.get() : nullptr;

    float* destination = resampler != nullptr && accumulate ? scratch_ : block;
    const bool add = resampler == nullptr && accumulate;
    const int32_t first = std::min(length - r, g);
    const int32_t second = g - first;

    for (int side = 0; side < 2; ++side) {
        const int ch = channels[side];
        const float gain = gains[side];
        const float* ring = ch >= 0 && ch < kDeviceChannels ? rings_[ch].data() : nullptr;
        if (ring == nullptr) {
            // A channel that is not captured reads as silence, like one that is not chosen.
            if (!add)
                for (int32_t f = 0; f < g; ++f)
                    destination[2 * f + side] = 0.0f;
            continue;
        }
        if (add) {
            for (int32_t f = 0; f < first; ++f)
                destination[2 * f + side] += ring[r + f] * gain;
            for (int32_t f = 0; f < second; ++f)
                destination[2 * (first + f) + side] += ring[f] * gain;
        } else {
            for (int32_t f = 0; f < first; ++f)
                destination[2 * f + side] = ring[r + f] * gain;
            for (int32_t f = 0; f < second; ++f)
                destination[2 * (first + f) + side] = ring[f] * gain;
        }
    }
    if (resampler == nullptr)
        return;

    resampler->append(destination, g);
    const int produced = resampler->produce(destination, n);
    // Frames the resampler could not produce keep what the destination holds: the raw frames of
    // this read, and beyond them the block's own earlier content, which the caller owns.
    if (accumulate) {
        // The shared scratch is not the caller's: beyond this read it still holds frames of an
        // earlier read (another input, another instance), which must not be added onto the
        // block a second time. Only those frames are cleared; the raw frames are added.
        std::fill(scratch_ + 2 * std::max(produced, g), scratch_ + 2 * std::max(n, g), 0.0f);
        for (int i = 0; i < 2 * n; ++i)
            block[i] += scratch_[i];
    }
}

int DeviceInput::availableFor(int instance, int slot, int record)
{
    if (!instanceSynced(instance))
        return -1;
    CaptureReader& entry = reader(instance, slot, record);
    const int32_t w = writePosition();
    const int32_t r = entry.readPosition.load(std::memory_order_acquire);
    int32_t distance = w - r;
    if (r > w)
        distance += ringLength_.load(std::memory_order_relaxed);
    int32_t answer = distance;
    if (distance > 0 && entry.resampling && entry.resampler != nullptr)
        answer = entry.resampler->deliverableWith(distance);
    lastAvailable = distance;
    lastDeliverable = answer;
    if (answer > 0) {
        entry.advanceRead = true;
        entry.advanceInstance = true;
    }
    return answer;
}

bool DeviceInput::ringPosition(int instance, bool subtractReserve, int slot, int32_t& length, int32_t& distance)
{
    const int32_t ring = ringLength_.load(std::memory_order_acquire);
    if (!capturing_.load(std::memory_order_acquire) || ring <= 0) {
        length = 1;
        distance = 1;
        return false;
    }
    length = ring;
    const int32_t r = instanceSynced(instance)
                          ? reader(instance, slot, 0).readPosition.load(std::memory_order_acquire)
                          : -1;
    int32_t d = writePosition() - r;
    d = ((d % length) + length) % length;
    if (subtractReserve)
        d = std::max(0, d - reserve);
    distance = d;
    return true;
}
