#include "audio_io/EngineInputRecord.h"

#include "audio_io/DeviceInput.h"
#include "audio_io/StreamDevice.h"

#include <cstdio>
#include <string>

bool EngineInputRecord::claimChannels(int instanceNumber)
{
    SoundCardDevice* device = deviceSlot.deviceNow();
    DeviceInput* input = device != nullptr ? device->capturePart() : nullptr;
    if (input == nullptr)
        return false;
    releaseChannels(instanceNumber);
    const int32_t wanted[2] = {deviceSlot.leftChannel.current(), deviceSlot.rightChannel.current()};
    for (int side = 0; side < 2; ++side) {
        const int32_t channel = wanted[side];
        if (channel < 0 || channel >= kDeviceChannels)
            continue;
        input->channelValues[channel].setCommitted(input->channelValues[channel].committed() + 1);
        claimedChannels[side] = channel;
    }
    deviceSlot.channelConflict = false;
    deviceSlot.rateConflict = false;
    claimed = true;
    return true;
}

bool EngineInputRecord::releaseChannels(int)
{
    SoundCardDevice* device = deviceSlot.deviceNow();
    DeviceInput* input = device != nullptr ? device->capturePart() : nullptr;
    bool released = false;
    for (int32_t& channel : claimedChannels) {
        if (channel < 0)
            continue;
        if (input != nullptr && channel < kDeviceChannels) {
            const int32_t count = input->channelValues[channel].committed();
            input->channelValues[channel].setCommitted(count > 0 ? count - 1 : 0);
        }
        channel = -1;
        released = true;
    }
    claimed = false;
    return released;
}

bool EngineInputRecord::checkChannels()
{
    SoundCardDevice* device = deviceSlot.deviceNow();
    const StreamDevice* stream = device != nullptr ? device->asStreamDevice() : nullptr;
    if (stream == nullptr)
        return channelsValid;
    return checkChannelsAgainst(stream->inputChannels(), "Invalid input channel(s) selected: %i", ". Device supports %i input channels");
}

void EngineInputRecord::resetRecord(bool clearCurrent, bool clearCommitted)
{
    RouteRecord::resetRecord(clearCurrent, clearCommitted);
    if (clearCurrent) {
        deviceSlot.leftGain = 1.0f;
        deviceSlot.rightGain = 1.0f;
        link = nullptr;
        lastAvailable = -1;
        valuesReset = true;
    }
}
