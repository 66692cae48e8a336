#include "audio_io/DeviceSlot.h"

#include "audio_io/SoundCardDevice.h"

namespace {

template <class T>
void copyTracked(DeviceInterface<T>& to, const DeviceInterface<T>& from)
{
    to.setCurrent(from.current());
    to.setCommitted(from.committed());
}

} // namespace

DeviceSlot::DeviceSlot(const DeviceSlot& other)
    : primary(other.primary),
      open(other.open.load(std::memory_order_acquire)),
      device(other.deviceNow()),
      rateConflict(other.rateConflict),
      channelConflict(other.channelConflict),
      leftGain(other.leftGain),
      rightGain(other.rightGain),
      createdAt(other.createdAt),
      deviceNames(other.deviceNames),
      pushRequested(other.pushRequested.load(std::memory_order_acquire))
{
    copyTracked(enabled, other.enabled);
    copyTracked(sampleRate, other.sampleRate);
    copyTracked(deviceNumber, other.deviceNumber);
    copyTracked(kindCode, other.kindCode);
    copyTracked(leftChannel, other.leftChannel);
    copyTracked(rightChannel, other.rightChannel);
    copyTracked(trackedValueA, other.trackedValueA);
    copyTracked(trackedValueB, other.trackedValueB);
    ownText_.set(other.ownText_.get());
    copyTracked(latencyMode, other.latencyMode);
    copyTracked(framesPerBuffer, other.framesPerBuffer);
    copyTracked(latencyFactor, other.latencyFactor);
}

std::size_t DeviceSlot::copyStatusText(char* out, std::size_t size) const
{
    if (const std::size_t n = ownText_.copy(out, size); n > 0)
        return n;
    // Mend of a fault: the status text shows the device's current error, not the last error it
    // kept. The last error outlives the device's recovery (only letting the device go clears it),
    // so shown while a reopen is under way (a JACK server back at another rate reopens every
    // device) it would tell the operator once more of an outage that has ended, as if the server
    // had gone again: a failure reported that is no longer there.
    if (const SoundCardDevice* current = deviceNow(); current != nullptr)
        return current->errorText.copy(out, size);
    return 0;
}

bool DeviceSlot::statusEmpty() const
{
    if (!ownText_.empty())
        return false;
    const SoundCardDevice* current = deviceNow();
    return current == nullptr || current->errorText.empty();
}

bool DeviceSlot::requestChanged() const
{
    return enabled.isChanged() || sampleRate.isChanged() || deviceNumber.isChanged() || kindCode.isChanged()
           || leftChannel.isChanged() || rightChannel.isChanged() || latencyMode.isChanged()
           || framesPerBuffer.isChanged() || latencyFactor.isChanged() || pushRequested.load(std::memory_order_acquire);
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
    pushRequested.store(false, std::memory_order_release);
}
