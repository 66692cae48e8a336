#include "audio_io/EngineTargetRecord.h"

#include "audio_io/OutputChannelBank.h"
#include "audio_io/StreamDevice.h"

#include <cstdio>
#include <string>

namespace {

OutputChannelBank* bankOf(const DeviceSlot& slot)
{
    SoundCardDevice* device = slot.deviceNow();
    return device != nullptr ? device->streamTable() : nullptr;
}

} // namespace

EngineTargetRecord::EngineTargetRecord(const EngineTargetRecord& other)
    : RouteRecord(other),
      streams {other.streams[0], other.streams[1]},
      streamSelector(other.streamSelector.load(std::memory_order_acquire)),
      applyPending(other.applyPending),
      restart(other.restart),
      requestedRate(other.requestedRate),
      waitForDevice(other.waitForDevice),
      releaseFadeSinceMs(other.releaseFadeSinceMs),
      streamDevice {other.streamDevice[0], other.streamDevice[1]}
{
    streamStatus.setCurrent(other.streamStatus.current());
    streamStatus.setCommitted(other.streamStatus.committed());
}

bool EngineTargetRecord::claimChannels(int instanceNumber)
{
    OutputChannelBank* bank = bankOf(deviceSlot);
    if (bank == nullptr)
        return false;
    SoundCardDevice* device = deviceSlot.deviceNow();
    // The claim reads the selection in effect: the device step has just taken the settings'
    // committed request over into it (DeviceSlot::applyRequest) under the device mutex, so the two
    // agree here, and a request the settings push meanwhile is claimed only once it is applied.
    const int32_t rate = deviceSlot.sampleRate.current();
    const int32_t openRate = device->sampleRate.load(std::memory_order_acquire);
    // A device about to be opened again at this rate is no conflict: its open rate is the one it
    // is leaving, and refusing the claim against it would keep a rate change from ever taking
    // hold on a device that this record alone uses.
    const bool reopening =
        device->restartFlag.committed() && device->requestedRate.load(std::memory_order_acquire) == rate;
    if (device->openFlag.current() && openRate > 0 && rate > 0 && rate != openRate && !reopening) {
        char text[DeviceText::kCapacity];
        std::snprintf(text, sizeof text, "Can't set sample rate to %.1f kHz, device already open at %.1f kHz",
                      rate / 1000.0, openRate / 1000.0);
        deviceSlot.setStatusText(text);
        deviceSlot.rateConflict = true;
        return false;
    }
    const ChannelAssignment me {instanceNumber, slotIndex, position};
    const int32_t wanted[2] = {deviceSlot.leftChannel.current(), deviceSlot.rightChannel.current()};
    // Every channel held by another owner is named, the first as "Channel %d already in use in ",
    // a further one as ", channel %d in ", each with its holder.
    std::string conflict;
    for (const int32_t channel : wanted) {
        if (channel < 0 || channel >= kDeviceChannels)
            continue;
        const ChannelAssignment holder = bank->channels[channel].committed();
        if (!holder.isAssigned() || holder == me)
            continue;
        char part[48];
        std::snprintf(part, sizeof part, conflict.empty() ? "Channel %d already in use in " : ", channel %d in ",
                      channel + 1);
        conflict += part;
        conflict += ownerText(holder.instance, holder.slot, holder.target);
    }
    if (!conflict.empty()) {
        deviceSlot.setStatusText(conflict);
        deviceSlot.channelConflict = true;
        return false;
    }
    for (int side = 0; side < 2; ++side) {
        const int32_t channel = wanted[side];
        claimedChannels[side] = channel >= 0 && channel < kDeviceChannels ? channel : -1;
        if (claimedChannels[side] >= 0)
            bank->channels[channel].setCommitted(me);
    }
    deviceSlot.rateConflict = false;
    deviceSlot.channelConflict = false;
    deviceSlot.setStatusText({});
    claimed = true;
    applyPending = true;
    return true;
}

bool EngineTargetRecord::releaseChannels(int instanceNumber)
{
    OutputChannelBank* bank = bankOf(deviceSlot);
    const ChannelAssignment me {instanceNumber, slotIndex, position};
    bool released = false;
    for (int32_t& channel : claimedChannels) {
        if (channel < 0)
            continue;
        if (bank != nullptr && channel < kDeviceChannels) {
            // A channel whose committed owner alone is this record is released as well: mend of a
            // claim left behind. The claim writes the committed owner, and the current one follows
            // only at the next channel sync; a record released before that sync (its device or
            // channels changed again at once) would otherwise leave its claim standing, and every
            // other target would find the channel "already in use" by a record that holds nothing.
            if (bank->channels[channel].current() == me || bank->channels[channel].committed() == me) {
                bank->bindRing(channel, nullptr, -1);
                bank->channels[channel].setCommitted(ChannelAssignment::unassigned());
            }
        }
        channel = -1;
        released = true;
    }
    claimed = false;
    return released;
}

bool EngineTargetRecord::checkChannels()
{
    SoundCardDevice* device = deviceSlot.deviceNow();
    const StreamDevice* stream = device != nullptr ? device->asStreamDevice() : nullptr;
    if (stream == nullptr)
        return channelsValid;
    return checkChannelsAgainst(stream->outputChannels(), "Invalid output channel(s) selected: %i", ". Device supports %i output channels.");
}

void EngineTargetRecord::resetRecord(bool clearCurrent, bool clearCommitted)
{
    RouteRecord::resetRecord(clearCurrent, clearCommitted);
    if (clearCurrent)
        releaseFadeSinceMs = -1;
}

bool EngineTargetRecord::applyStream()
{
    OutputChannelBank* bank = bankOf(deviceSlot);
    SoundCardDevice* device = deviceSlot.deviceNow();
    if (bank == nullptr || streamStatus.committed() < 0.0f || !applyPending
        || !deviceSlot.open.load(std::memory_order_acquire) || !deviceSlot.statusEmpty() || !device->openFlag.current()
        || !bank->callbackActive.load(std::memory_order_acquire))
        return false;

    const int32_t inUse = streamSelector.load(std::memory_order_acquire);
    const int32_t spare = inUse == 0 ? 1 : 0;
    OutputRing& ring = streams[spare];
    // Mend of a fault: the spare ring was played until an earlier application bound the other
    // one, and a device callback that looked at the channels before that bind may still read it
    // (its size, its positions, its buffers; a grown buffer frees its old storage). The ring is
    // set up only after such a read pass has ended, else at the next application.
    if (!bank->awaitReadPass(kReadPassWaitMs))
        return false;
    ring.connected.store(false, std::memory_order_release);
    ring.synced.store(false, std::memory_order_release);
    ring.waitForSpace.store(waitForDevice, std::memory_order_release);
    const float extra = slotIndex == 4 ? 2.0f : 0.0f;
    bank->prepareRing(device->sampleRate.load(std::memory_order_acquire), streamStatus.committed(), extra,
                      ring);
    if (ring.size < 1)
        return false;
    for (int side = 0; side < 2; ++side) {
        if (!ring.samples[side].prepare(std::size_t(ring.size)))
            return false;
        if (ring.marksEnabled.load(std::memory_order_relaxed) && !ring.marks[side].prepare(std::size_t(ring.size)))
            ring.marksEnabled.store(false, std::memory_order_relaxed);
        ring.channel[side] = claimedChannels[side];
    }
    for (int side = 0; side < 2; ++side)
        if (claimedChannels[side] >= 0)
            bank->bindRing(claimedChannels[side], &ring, side);
    streamDevice[spare] = device;
    streamSelector.store(spare, std::memory_order_release);
    applyPending = false;
    streamStatus.revert();
    return true;
}
