#include "audio_io/RouteRecord.h"

#include "audio_io/SoundCardDevice.h"

#include <cstdio>

void RouteRecord::resetRecord(bool clearCurrent, bool clearCommitted)
{
    claimed = false;
    reopening = false;
    releasePending = false;
    DeviceSlot& slot = deviceSlot;
    if (clearCurrent) {
        channelsValid = true;
        slot.open.store(false, std::memory_order_release);
        slot.enabled.setCurrent(false);
        slot.device.store(nullptr, std::memory_order_release);
        slot.sampleRate.setCurrent(-1);
        slot.deviceNumber.setCurrent(-1);
        slot.kindCode.setCurrent(0);
        slot.setStatusText({});
        slot.rateConflict = false;
        slot.channelConflict = false;
        slot.leftChannel.setCurrent(-1);
        slot.rightChannel.setCurrent(-1);
        slot.leftGain = 1.0f;
        slot.rightGain = 1.0f;
    }
    if (clearCommitted) {
        slot.setStatusText({});
        slot.enabled.setCommitted(false);
        slot.kindCode.setCommitted(0);
        slot.sampleRate.setCommitted(-1);
        slot.deviceNumber.setCommitted(-1);
        slot.leftChannel.setCommitted(-1);
        slot.rightChannel.setCommitted(-1);
    }
}

std::string RouteRecord::ownerText(int32_t instance, int32_t slot, int32_t position)
{
    char text[64];
    std::snprintf(text, sizeof text, "instance %d, target %d-%d", instance + 1, slot, position);
    return text;
}

bool RouteRecord::checkChannelsAgainst(int32_t available, const char* firstText, const char* tailText)
{
    if (!channelsValid)
        return false;
    if (available <= 0 && !deviceSlot.statusEmpty())
        return false;
    std::string text;
    const int32_t wanted[2] = {deviceSlot.leftChannel.current(), deviceSlot.rightChannel.current()};
    for (const int32_t channel : wanted) {
        if (channel < 0 || channel < available)
            continue;
        char part[64];
        std::snprintf(part, sizeof part, text.empty() ? firstText : ", %i", channel + 1);
        text += part;
    }
    if (!text.empty()) {
        char tail[64];
        std::snprintf(tail, sizeof tail, tailText, available);
        text += tail;
        deviceSlot.setStatusText(text);
    }
    channelsValid = text.empty();
    return channelsValid;
}
