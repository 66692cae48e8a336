#include "audio_io/SoundCardDevice.h"

#include "audio_io/DeviceInput.h"
#include "audio_io/EngineLocks.h"
#include "audio_io/OutputChannelBank.h"

#include "platform/PerfCounter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

SoundCardDevice::SoundCardDevice() : msClock(&processClockMs) {}

int64_t SoundCardDevice::nowMs() const
{
    return msClock != nullptr ? msClock() : processClockMs();
}

int64_t SoundCardDevice::perfCounterNs()
{
    const int64_t ticks = perfCounter();
    const int64_t frequency = perfFrequency();
    if (frequency == 1000000000 || frequency <= 0)
        return ticks;
    // Split into seconds and the rest so that a long uptime does not overflow the product.
    return ticks / frequency * 1000000000 + ticks % frequency * 1000000000 / frequency;
}

bool SoundCardDevice::open()
{
    const int64_t now = nowMs();
    if (openAttempts > 0) {
        const int64_t wait = std::min<int64_t>(1000 * int64_t(openAttempts) + 4000, 30000);
        if (now - lastAttemptMs < wait)
            return false;
    }
    ++openAttempts;
    lastAttemptMs = now;
    return true;
}

bool SoundCardDevice::setupChannels(int)
{
    return true;
}

bool SoundCardDevice::start()
{
    startedFlag.set(true);
    return true;
}

bool SoundCardDevice::stop()
{
    startedFlag.set(false);
    return true;
}

void SoundCardDevice::resetState()
{
    refresh();
    errorText.clear();
    stateStamp = perfCounterNs();
    resetChannelValues();
    timeoutMs = kCallbackTimeoutMs;
}

void SoundCardDevice::resetChannelValues()
{
    DeviceInput* input = capturePart();
    if (input == nullptr)
        return;
    for (int c = 0; c < kDeviceChannels; ++c)
        input->channelValues[c].set(0);
    for (std::atomic<bool>& flag : input->channelFlags)
        flag.store(false, std::memory_order_release);
}

void SoundCardDevice::syncChannelValues()
{
    DeviceInput* input = capturePart();
    OutputChannelBank* bank = streamTable();
    if (bank != nullptr)
        bank->channelCount.revert();
    bool changed = false;
    for (int c = 0; c < kDeviceChannels && !changed; ++c)
        changed = (input != nullptr && input->channelValues[c].isChanged())
                  || (bank != nullptr && bank->channels[c].isChanged());
    if (!changed)
        return;
    // The audio side reads the values in effect under the mutex: without it they stay as they
    // are, and the requests wait for the next sync.
    const bool wait = engineMutex != nullptr && !engineMutex->heldByCaller();
    if (wait && !engineMutex->tryLockFor(kEngineMutexWaitMs))
        return;
    for (int c = 0; c < kDeviceChannels; ++c) {
        if (input != nullptr)
            input->channelValues[c].revert();
        if (bank != nullptr)
            bank->channels[c].revert();
    }
    if (wait)
        engineMutex->unlock();
}

void SoundCardDevice::setError(std::string_view text)
{
    errorText.set(text);
}

void SoundCardDevice::setupReaderResampler(int instance, int slot, int record, int mode, float fillA,
                                           float fillB, float fillC, double ratio)
{
    CaptureReader& entry = reader(instance, slot, record);
    entry.resampling = (mode & 0xFF) != 0;
    if (!entry.resampling)
        return;
    if (entry.resampler == nullptr) {
        // Mend of a fault: the set-up runs in the hand-over thread's service step, which holds
        // the device mutex, and every block that a collect thread delivers to the outputs waits
        // for that mutex (up to 1 s). A resampler built here (2.4 MB from the heap, every byte
        // written into its initial state, behind the allocator's and the kernel's locks, which
        // nothing bounds) would hold up the delivery of every output and the hand-over of the
        // input for as long as that takes. So the set-up only marks the reader: the overseer
        // builds the resampler outside the mutexes and hands it over under them
        // (createWantedResamplers), the reader takes its frames uncorrected until then, as one
        // whose resampler could not be had, and the next service step's set-up gives the new
        // resampler its first setRatio.
        if (!entry.resamplerWanted.exchange(true, std::memory_order_acq_rel))
            resamplersWanted_.store(true, std::memory_order_release);
        entry.resampling = false;
        return;
    }
    // "Not below 0" is asked as "not negative and a number", so a NaN counts as unknown.
    const bool fillsKnown = fillB >= 0.0f && fillA >= 0.0f;
    const float measure = fillsKnown ? 0.5f * (fillB + fillC) / fillA : 0.5f;
    const float base = fillA < 0.0f ? 1.0f : fillA;
    entry.resampler->setRatio(float(blockLength.load(std::memory_order_relaxed)), measure, base, float(ratio));
}

void SoundCardDevice::createWantedResamplers(const EngineLocks& locks, int waitMs)
{
    if (!resamplersWanted_.exchange(false, std::memory_order_acq_rel))
        return;
    for (auto& slots : readers_) {
        for (auto& records : slots) {
            for (CaptureReader& entry : records) {
                if (!entry.resamplerWanted.load(std::memory_order_acquire))
                    continue;
                // Built (its pages touched) before the mutexes are taken, so that the service
                // step waits only for the hand-over itself.
                std::unique_ptr<DriftResampler, CaptureReader::DeleteResampler> made(
                    entry.resampler == nullptr ? new_aligned<DriftResampler>() : nullptr);
                if (made == nullptr && entry.resampler == nullptr) {
                    // The message is written; the next set-up that asks marks the reader again.
                    entry.resamplerWanted.store(false, std::memory_order_release);
                    continue;
                }
                AudioMutexGuard service(locks.serviceMutex, waitMs);
                AudioMutexGuard devices(locks.deviceMutex, waitMs);
                if (!service || !devices) {
                    // Nobody else has seen it: freed here, built again at the next call.
                    resamplersWanted_.store(true, std::memory_order_release);
                    return;
                }
                if (entry.resampler == nullptr)
                    entry.resampler = std::move(made);
                entry.resamplerWanted.store(false, std::memory_order_release);
            }
        }
    }
}

bool SoundCardDevice::watchdogTick(int elapsedMs)
{
    if (callbackSeen.exchange(false, std::memory_order_acq_rel)) {
        timeoutAttempts = 0;
    }
    if (!openFlag.current() || !startedFlag.current() || !errorText.empty())
        return false;
    const int32_t total = msSinceCallback.fetch_add(std::clamp(elapsedMs, 0, 1000), std::memory_order_acq_rel)
                          + std::clamp(elapsedMs, 0, 1000);
    if (timeoutMs <= 0 || total <= timeoutMs)
        return false;
    ++timeoutAttempts;
    char text[DeviceText::kCapacity];
    std::snprintf(text, sizeof text, "Device timed out - reopen attempt %d", timeoutAttempts);
    setError(text);
    msSinceCallback.store(0, std::memory_order_release);
    timedOut();
    return true;
}
