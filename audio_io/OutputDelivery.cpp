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

// Limits a sample to +-1.0.
// Mend of a fault: the plain limit (1 above 1, -1 below -1, else the value) compares only, so a
// sample that is not a number passes it unchanged and is handed to the sound card as NaN. What
// the card or its driver makes of that is a full-scale burst or silence for the rest of what it
// plays, and a NaN that reaches a resampler or mixer downstream spreads into every sample after
// it. Such a sample is played as silence (0.0) instead; every number is limited as before.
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

namespace {

// The whole delivery, compiled once into each build below.
inline int deliverBody(EngineTargetList& list, int instanceNumber, int slot, int channelCount, const float* block,
                       int frames, int endFrame, const float gains[2], int writeOffset, int* droppedOut)
{
    constexpr int kChannelStride = OutputDelivery::kChannelStride;
    constexpr int kWaitMs = OutputDelivery::kWaitMs;
    const int channels = std::clamp(channelCount, 1, 2);
    frames = std::clamp(frames, 0, kChannelStride);
    endFrame = std::min(endFrame, kChannelStride);
    int dropped = 0;
    int ready = 1;
    // The waits of one call share one block's time, from the first wait on: the caller holds the
    // engine's mutex meanwhile.
    bool waited = false;
    Clock::time_point deadline{};

    for (int i = 0; i < kRecordsPerSlot; ++i) {
        EngineTargetRecord& target = list.target(i);
        SoundCardDevice* device = target.deviceSlot.deviceNow();
        if (device == nullptr)
            continue;
        if (!target.deviceSlot.open.load(std::memory_order_acquire)) {
            ready = 0;
            continue;
        }
        OutputRing* ring = target.ringInUse();
        // A ring without size has no positions to compute: the target has no stream to feed.
        if (ring == nullptr || ring->size < 1) {
            ready = 0;
            continue;
        }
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

        // The wait for room. The plain rule: up to 50 waits of 10 ms on the ring's wake event per
        // call; when the 50 are spent, a give-up flag lets the later targets of the call be
        // written without waiting; and the committed write follows in every case, room or not.
        // The next call waits again from the start. That rule has two faults, mended here:
        // - Mend of a fault (a stall of the whole program): the wait runs while the caller holds
        //   the engine's device mutex, on a collect thread of the highest priority. Under the
        //   plain rule one device that stopped reading holds that mutex for 500 ms on every block
        //   it is sent, and with it every other target, every other output and the engine's
        //   device service step, so that all devices and the processing fall behind real time.
        //   Here all the waits of one call share one block's time at the device's rate
        //   (waitBudgetMs): the later targets of the call get what remains of it, none once it is
        //   spent, which is what the give-up flag was for.
        // - Mend of a fault (corrupted output): the plain rule's write after the waits moves the
        //   write position past frames the device has not read yet, lap after lap of the ring,
        //   so that the fill (write - read, modulo the size) shows a nearly empty ring that is in
        //   fact over-full and the device plays a mix of old and new blocks. Here a target still
        //   without room after the wait loses the block instead: nothing is written, its write
        //   position stays, and its ring counts the dropped block for the lost-audio report.
        // The wait itself begins only where the plain rule begins it: the ring asks for room
        // (its signal flag) and its device reads it (its reading flag).
        if (ring->waitForSpace.load(std::memory_order_acquire) && ring->synced.load(std::memory_order_acquire)
            && !hasRoom(*ring, count)) {
            if (!waited) {
                waited = true;
                const int32_t rate = device->sampleRate.load(std::memory_order_relaxed);
                deadline = Clock::now() + std::chrono::milliseconds(OutputDelivery::waitBudgetMs(frames, rate));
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
    if (droppedOut != nullptr)
        *droppedOut = dropped;
    return ready;
}

// The two builds of the delivery: the same body with every step it calls compiled into it. The
// build changes the instructions only: contraction stays off here as everywhere, so the wide
// build forms the same products in the same order and writes the same samples, bit for bit.
// Every sample and mark goes into the ring as a relaxed atomic store of its own (ringStore), as
// the output callback reads the same ring at the same time: packed stores of several samples
// would be a data race with that read. So the loops are not vectorised; the delivery of an hour
// of audio takes a few seconds of one core all the same (the benchmarks).
__attribute__((flatten)) int deliverBaseline(EngineTargetList& list, int instanceNumber, int slot, int channelCount,
                                             const float* block, int frames, int endFrame, const float gains[2],
                                             int writeOffset, int* dropped)
{
    return deliverBody(list, instanceNumber, slot, channelCount, block, frames, endFrame, gains, writeOffset, dropped);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"), flatten)) int deliverWide(EngineTargetList& list, int instanceNumber, int slot,
                                                             int channelCount, const float* block, int frames,
                                                             int endFrame, const float gains[2], int writeOffset,
                                                             int* dropped)
{
    return deliverBody(list, instanceNumber, slot, channelCount, block, frames, endFrame, gains, writeOffset, dropped);
}
#else
// No wide build on this processor family: the baseline stands in.
int deliverWide(EngineTargetList& list, int instanceNumber, int slot, int channelCount, const float* block, int frames,
                int endFrame, const float gains[2], int writeOffset, int* dropped)
{
    return deliverBaseline(list, instanceNumber, slot, channelCount, block, frames, endFrame, gains, writeOffset,
                           dropped);
}
#endif

using DeliverEntry = int (*)(EngineTargetList&, int, int, int, const float*, int, int, const float*, int, int*);

DeliverEntry entryOf(OutputDelivery::Build build)
{
    return build == OutputDelivery::Build::Wide ? deliverWide : deliverBaseline;
}

// The build of this processor, chosen once as the program starts, before any collect thread
// delivers: the delivery itself reads a plain value.
const OutputDelivery::Build kProcessorBuild = OutputDelivery::processorBuild();

} // namespace

OutputDelivery::Build OutputDelivery::buildFor(bool avx2, bool fma)
{
    return avx2 && fma ? Build::Wide : Build::Baseline;
}

OutputDelivery::Build OutputDelivery::processorBuild()
{
#if defined(__x86_64__) || defined(__i386__)
    // The run time's feature word counts AVX2 and FMA only where the system saves the wide
    // registers. It is read here before the run time's own start-up may have filled it in (the
    // choice is made by a static initialiser), so it is filled in first.
    __builtin_cpu_init();
    return buildFor(__builtin_cpu_supports("avx2") != 0, __builtin_cpu_supports("fma") != 0);
#else
    return Build::Baseline;
#endif
}

int OutputDelivery::deliverToTargets(EngineTargetList& list, int instanceNumber, int slot, int channelCount,
                                     const float* block, int frames, int endFrame, const float gains[2],
                                     int writeOffset, int* dropped)
{
    return deliverToTargetsAs(kProcessorBuild, list, instanceNumber, slot, channelCount, block, frames, endFrame, gains,
                              writeOffset, dropped);
}

int OutputDelivery::deliverToTargetsAs(Build build, EngineTargetList& list, int instanceNumber, int slot,
                                       int channelCount, const float* block, int frames, int endFrame,
                                       const float gains[2], int writeOffset, int* dropped)
{
    return entryOf(build)(list, instanceNumber, slot, channelCount, block, frames, endFrame, gains, writeOffset,
                          dropped);
}
