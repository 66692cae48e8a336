#include "audio_io/DeviceSlot.h"

#include "audio_io/SoundCardDevice.h"

std::string DeviceSlot::statusText() const
{
    if (!ownText_.empty())
        return ownText_.get();
    if (const SoundCardDevice* current = deviceNow(); current != nullptr) {
        if (!current->errorText.empty())
            return current->errorText.get();
        // What ended the device's last run, while it does not run again: a reopen that works
        // leaves the text to the next restart, so a device that recovered is not shown failing.
        if (!current->runs())
            return current->lastErrorText.get();
    }
    return {};
}

bool DeviceSlot::statusEmpty() const
{
    if (!ownText_.empty())
        return false;
    const SoundCardDevice* current = deviceNow();
    return current == nullptr
           || (current->errorText.empty() && (current->runs() || current->lastErrorText.empty()));
}

bool DeviceSlot::requestChanged() const
{
    return enabled.isChanged() || sampleRate.isChanged() || deviceNumber.isChanged() || kindCode.isChanged()
           || leftChannel.isChanged() || rightChannel.isChanged() || latencyMode.isChanged()
           || framesPerBuffer.isChanged() || latencyFactor.isChanged();
}

void DeviceSlot::applyRequest()
{
    enabled.revert();
    sampleRate.revert();
    deviceNumber.revert();
    kindCode.revert();
    leftChannel.revert();
    rightChannel.revert();
    latencyMode.revert();
    framesPerBuffer.revert();
    latencyFactor.revert();
}
