#include "audio_io/OutputChannelBank.h"

#include "platform/PerfCounter.h"

#include <algorithm>

namespace {

// What a channel without a usable ring plays when the caller asks for silence instead of null.
alignas(64) const float kSilence[2 * kMaxBlockFrames * 4] = {};

} // namespace

OutputChannelBank::OutputChannelBank()
{
    for (int c = 0; c < kDeviceChannels; ++c) {
        channelInStream[c].store(false, std::memory_order_relaxed);
        rings[c].store(nullptr, std::memory_order_relaxed);
        ringChannel[c].store(-1, std::memory_order_relaxed);
        // Built as (0, 0, 0), which reads as an owner (instance 0, slot 0, record 0): every channel
        // is set free before anything reads it.
        channels[c].set(ChannelAssignment::unassigned());
    }
    for (int i = 0; i < kEngineInstances; ++i)
        for (int s = 0; s < kIoSlotCount; ++s) {
            syncedThisPeriod[i][s].store(false, std::memory_order_relaxed);
            syncFailed[i][s].store(false, std::memory_order_relaxed);
        }
}

const float* OutputChannelBank::channelReadPointer(int channel, uint8_t* mark, bool silenceFallback, ChannelSource* found)
{
    const ChannelSource source = channelSource(channel, mark, silenceFallback);
    if (found != nullptr)
        *found = source;
    return source.data;
}

OutputChannelBank::ChannelSource OutputChannelBank::channelSource(int channel, uint8_t* mark, bool silenceFallback)
{
    const ChannelAssignment owner = channels[channel].current();
    // Loaded once: everything below, and what the caller plays, uses this ring and ring channel.
    OutputRing* ring = rings[channel].load(std::memory_order_seq_cst);
    const int32_t which = ringChannel[channel].load(std::memory_order_acquire);
    const bool usable = owner.instance >= 0 && owner.instance < kEngineInstances && owner.slot >= 0
                        && owner.slot < kIoSlotCount && ring != nullptr
                        && ring->connected.load(std::memory_order_acquire) && (which == 0 || which == 1)
                        && !ring->samples[which].empty();
    if (!usable) {
        if (!silenceFallback)
            return {};
        if (mark != nullptr)
            *mark = 1;
        return {nullptr, -1, kSilence};
    }

    if (!ring->synced.load(std::memory_order_acquire) && syncHost != nullptr && syncHost->tryLockDevices()) {
        std::atomic<bool>& pairSynced = syncedThisPeriod[owner.instance][owner.slot];
        if (!ring->synced.load(std::memory_order_acquire) && !pairSynced.load(std::memory_order_acquire)) {
            int buffered = 0;
            const bool taken = syncHost->tryTakeFramework(owner.instance, owner.slot, buffered);
            if (taken) {
                const int ready = syncHost->inputFramesReady(owner.instance, isEngineOwnDevice());
                const int64_t size = ring->size > 0 ? ring->size : 1;
                int64_t wanted = (int64_t(ring->targetFill) + size - buffered - ready) % size;
                if (wanted < 0)
                    wanted += size;
                // The fill is placed behind what the delivering side has written so far, not by
                // moving its write position: the frames it wrote before this first read (the
                // start of a fade-in) are played in order after the silence that makes up the
                // fill, never cut off by a jump. More written than the fill asks for is all
                // played, from the ring's start.
                const int64_t written = ring->writePos.load(std::memory_order_acquire);
                const int64_t read = written >= wanted ? 0 : written - wanted + size;
                ring->readPos.store(int32_t(read), std::memory_order_release);
                ring->fillState.store(0, std::memory_order_relaxed);
                ring->synced.store(true, std::memory_order_release);
                pairSynced.store(true, std::memory_order_release);
                syncHost->giveFrameworkBack(owner.instance, owner.slot);
            }
            syncFailed[owner.instance][owner.slot].store(!taken, std::memory_order_release);
        }
        syncHost->unlockDevices();
    }

    const int32_t position = ring->readPos.load(std::memory_order_acquire);
    if (mark != nullptr) {
        uint8_t* marks = ring->marks[which].data();
        *mark = marks != nullptr && ring->marksEnabled.load(std::memory_order_acquire) ? ringLoad(marks[position]) : 1;
    }
    ring->updateFill();
    return {ring, which, ring->samples[which].data() + position};
}

bool OutputChannelBank::awaitReadPass(int timeoutMs) const
{
    const uint32_t seen = readPasses_.load(std::memory_order_seq_cst);
    if ((seen & 1u) == 0)
        return true;
    for (int waited = 0; waited < timeoutMs; ++waited) {
        Sleep(1);
        if (readPasses_.load(std::memory_order_acquire) != seen)
            return true;
    }
    return false;
}

void OutputChannelBank::prepareRing(int, float latencySeconds, float, OutputRing& ring)
{
    ring.latency = latencySeconds;
    ring.readPos.store(0, std::memory_order_relaxed);
    ring.writePos.store(0, std::memory_order_relaxed);
    ring.fillFresh.store(false, std::memory_order_relaxed);
}

bool OutputChannelBank::channelFillStatus(int channel, int32_t& targetFill, int32_t& fill)
{
    OutputRing* ring = rings[channel].load(std::memory_order_acquire);
    if (ring == nullptr || !ring->synced.load(std::memory_order_acquire) || !runs())
        return false;
    targetFill = ring->targetFill;
    const int32_t full = 2 * ring->targetFill;
    int64_t value = ring->fillFresh.load(std::memory_order_acquire) ? ring->fill.load(std::memory_order_relaxed)
                                                                   : ring->distance();
    // The distance, saved or from the positions, is taken into the ring and counted as negative
    // beyond twice the target plus half the rest of the ring: a reader that has overtaken the
    // writer reads as empty, not as full.
    if (const int64_t size = ring->size; size > 0) {
        value %= size;
        if (value < 0)
            value += size;
        if (value > full + (size - full) / 2)
            value -= size;
    }
    // Out of range, the distance keeps the side the last report found: below 0 while it said
    // full counts as full, above twice the target while it said empty counts as empty.
    // Mend of a fault: a plain limit to 0 .. 2 x targetFill reads a full ring as empty. For a
    // buffer time above about a quarter second the stream device's ring (half the rate plus twice
    // the target fill) is shorter than four times its target fill, so a writer whose device has
    // stalled gets more than half the ring ahead while its lead is still within twice the target
    // fill, and the fill rule, like every position distance, then gives the small negative value
    // of a reader that has overtaken it; limited, that is 0, and the buffer watchdog restarts the
    // stuck-full output as one that ran dry. A reading out of range is either of the two; the
    // side the last report found (the ring filled up, or ran dry) tells which.
    const int32_t state = ring->fillState.load(std::memory_order_relaxed);
    if (value < 0)
        fill = state == 1 ? full : 0;
    else if (value > full)
        fill = state == -1 ? 0 : full;
    else
        fill = int32_t(value);
    ring->fillState.store(fill <= 0 ? -1 : (fill >= full ? 1 : 0), std::memory_order_relaxed);
    ring->fillFresh.store(false, std::memory_order_release);
    return true;
}

void OutputChannelBank::resetPendingSyncs()
{
    for (int s = 0; s < kIoSlotCount; ++s) {
        if (syncFailed[0][s].load(std::memory_order_acquire)) {
            if (syncHost != nullptr)
                syncHost->giveFrameworkBack(0, s);
            syncFailed[0][s].store(false, std::memory_order_release);
            syncedThisPeriod[0][s].store(false, std::memory_order_release);
        }
    }
    callbackActive.store(true, std::memory_order_release);
}

void OutputChannelBank::completePeriod(int frames)
{
    bool advanced[kEngineInstances][kIoSlotCount] = {};
    for (int c = 0; c < kDeviceChannels; ++c) {
        OutputRing* ring = rings[c].load(std::memory_order_acquire);
        if (ring == nullptr || !ring->synced.load(std::memory_order_acquire))
            continue;
        const ChannelAssignment owner = channels[c].current();
        if (owner.instance < 0 || owner.instance >= kEngineInstances || owner.slot < 0 || owner.slot >= kIoSlotCount)
            continue;
        if (advanced[owner.instance][owner.slot])
            continue;
        advanced[owner.instance][owner.slot] = true;
        if (ring->size > 0) {
            const int32_t position = ring->readPos.load(std::memory_order_relaxed);
            ring->readPos.store(int32_t((int64_t(position) + frames) % ring->size), std::memory_order_release);
        }
        if (ring->waitForSpace.load(std::memory_order_acquire))
            ring->spaceEvent.set();
    }
    for (auto& row : syncedThisPeriod)
        for (std::atomic<bool>& flag : row)
            flag.store(false, std::memory_order_release);
    msSinceCallback.store(0, std::memory_order_relaxed);
    callbackSeen.store(true, std::memory_order_release);
}

void OutputChannelBank::renderPeriod(float* output, int frames, int channelCount)
{
    callbackActive.store(true, std::memory_order_release);
    beginReadPass();
    for (int c = 0; c < channelCount; ++c) {
        ChannelSource source;
        if (c < kDeviceChannels)
            channelReadPointer(c, nullptr, false, &source);
        if (source.data == nullptr) {
            for (int i = 0; i < frames; ++i)
                output[i * channelCount + c] = 0.0f;
            // A fade-out over silence (a ring that has nothing yet) takes its time all the same.
            if (c < kDeviceChannels && channelFadeLength_[c].load(std::memory_order_acquire) > 0)
                channelFadeLeft_[c].store(std::max(channelFadeLeft_[c].load(std::memory_order_relaxed) - frames, 0),
                                          std::memory_order_release);
            continue;
        }
        // Mend of a fault: the period was read from a second look at rings[c] and ringChannel[c],
        // which a release on an engine thread may have unbound since the check (a null ring, ring
        // channel -1): a crash on the audio thread. It plays from the ring the check found.
        OutputRing* ring = source.ring;
        float* buffer = ring->samples[source.which].data();
        const int32_t size = ring->size;
        int32_t k = ring->readPos.load(std::memory_order_acquire);
        for (int i = 0; i < frames; ++i) {
            output[i * channelCount + c] = ringLoad(buffer[k]);
            // Played samples are cleared, so a ring the writer has not refilled plays silence.
            ringStore(buffer[k], 0.0f);
            if (++k >= size)
                k = 0;
        }
        ring->updateFill();
        // The samples leave as the rings hold them, but for two fades, each the mend of a click on
        // air: a channel whose target is released (its output switched off or moved elsewhere)
        // would stop mid-wave, and so would every output when a restart or a stop ends the streams.
        // While neither fade runs nothing scales the samples, and values beyond +-1.0 pass on as
        // they are.
        if (const int32_t length = channelFadeLength_[c].load(std::memory_order_acquire); length > 0) {
            int32_t left = channelFadeLeft_[c].load(std::memory_order_relaxed);
            const float step = 1.0f / float(length);
            for (int i = 0; i < frames; ++i) {
                output[i * channelCount + c] *= float(left) * step;
                left = left > 0 ? left - 1 : 0;
            }
            channelFadeLeft_[c].store(left, std::memory_order_release);
        }
    }
    if (const int32_t length = fadeOutLength_.load(std::memory_order_acquire); length > 0 && frames > 0) {
        // The gain falls by 1 / length per frame, from where the last period left it.
        int32_t left = fadeOutLeft_.load(std::memory_order_relaxed);
        const float step = 1.0f / float(length);
        for (int i = 0; i < frames; ++i) {
            const float gain = float(left) * step;
            for (int c = 0; c < channelCount; ++c)
                output[i * channelCount + c] *= gain;
            left = left > 0 ? left - 1 : 0;
        }
        fadeOutLeft_.store(left, std::memory_order_release);
    }
    // The period's completion moves the rings on: it belongs to the read pass as well. A call
    // with no frames returns before it, as the callback's own rule has it; the completion's
    // account of running at every callback's end leaves that case to the callback.
    if (frames > 0)
        completePeriod(frames);
    endReadPass();
}

void OutputChannelBank::beginFadeOut(int32_t frames)
{
    const int32_t length = std::max(frames, int32_t(1));
    fadeOutLeft_.store(length, std::memory_order_relaxed);
    fadeOutLength_.store(length, std::memory_order_release);
}

void OutputChannelBank::beginChannelFadeOut(int channel, int32_t frames)
{
    if (channel < 0 || channel >= kDeviceChannels)
        return;
    const int32_t length = std::max(frames, int32_t(1));
    channelFadeLeft_[channel].store(length, std::memory_order_relaxed);
    channelFadeLength_[channel].store(length, std::memory_order_release);
}

void OutputChannelBank::resetOutputChannelRecords()
{
    for (int c = 0; c < kDeviceChannels; ++c) {
        channels[c].set(ChannelAssignment::unassigned());
        channelInStream[c].store(false, std::memory_order_release);
    }
}

bool OutputChannelBank::hasRequestedOutputs() const
{
    return highestRequestedOutput() >= 0;
}

int OutputChannelBank::highestRequestedOutput() const
{
    for (int c = kDeviceChannels - 1; c >= 0; --c)
        if (channels[c].committed().isAssigned())
            return c;
    return -1;
}

void OutputChannelBank::bindRing(int channel, OutputRing* ring, int ringChannelIndex)
{
    ringChannel[channel].store(ring != nullptr ? ringChannelIndex : -1, std::memory_order_release);
    // Ordered before a later awaitReadPass's look at the passes: a pass that has not started by
    // then finds the new ring.
    rings[channel].store(ring, std::memory_order_seq_cst);
    // What the channel plays from now on starts as its ring does (a new ring fades in from
    // silence, no ring is silence): the fade-out of what it played before is over.
    channelFadeLength_[channel].store(0, std::memory_order_release);
}

void OutputChannelBank::unbindRings()
{
    for (int c = 0; c < kDeviceChannels; ++c)
        bindRing(c, nullptr, -1);
}
