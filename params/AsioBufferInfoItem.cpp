#include "params/AsioBufferInfoItem.h"

#include "params/LabelFormat.h"
#include "params/WidgetKind.h"

#include <algorithm>
#include <cmath>

AsioBufferInfoItem::AsioBufferInfoItem(ItemHost* model, ItemData* itemData, int32_t id, const ItemLabels& labels)
    : SettingsItem(model, itemData, id, TYPE_ASIOBUFFERINFO, labels)
{
}

void AsioBufferInfoItem::setRateInfo(int32_t rate, int32_t granularity, int32_t processingLatency,
                                     float extraLatencySeconds)
{
    if (rate == sampleRate_ && granularity == granularity_ && processingLatency == processingLatency_ &&
        extraLatencySeconds == extraLatencySeconds_)
        return;
    processingLatency_ = processingLatency;
    sampleRate_ = rate <= 1 ? 1 : rate;
    secondsPerSample_ = 1.0f / static_cast<float>(sampleRate_);
    extraLatencySeconds_ = extraLatencySeconds;
    granularity_ = granularity;
    // The product is taken in single precision, as the figures are kept (0.01 s at 48 kHz is 480).
    const float product = extraLatencySeconds * static_cast<float>(sampleRate_);
    const double samples = std::trunc(static_cast<double>(product));
    const double cut = std::isfinite(samples) ? std::clamp(samples, -2147483648.0, 2147483647.0) : 0.0;
    bufferingLatency_ = static_cast<float>(static_cast<int64_t>(cut) + 3 * static_cast<int64_t>(granularity) - 1);
    markDirty(-1, true);
}

char* AsioBufferInfoItem::labelText(int slot, int n)
{
    if (n < 0 || n >= displayLabelCount())
        return nullptr;
    char* buf = textSlot(slot);
    buf[0] = '\0';
    if (granularity_ > 0) {
        const double perSample = secondsPerSample_;
        const double processing = processingLatency_ * perSample;
        const double buffering = bufferingLatency_ * perSample;
        const double total = (processingLatency_ + static_cast<double>(bufferingLatency_)) * perSample;
        LabelFormat::print(buf, ItemData::kSlotSize, displayLabel(n),
                           {LabelArg::integer(granularity_), LabelArg::real(processing), LabelArg::real(buffering),
                            LabelArg::real(total)});
    }
    return buf;
}
