#include "settings/ResampleItem.h"

#include "params/ItemLabels.h"
#include "params/NumericItem.h"
#include "params/WidgetKind.h"

#include <cmath>

ResampleItem::ResampleItem(ItemHost* model, ItemData* itemData, int32_t id, bool enabled,
                           const NumericItem* firstThreshold, const NumericItem* secondThreshold)
    : SettingsItem(model, itemData, id, TYPE_RESAMPLE, ItemLabels("|")), firstThreshold_(firstThreshold),
      secondThreshold_(secondThreshold)
{
    enabled_ = enabled;
}

void ResampleItem::setReading(float ratio, int32_t mode)
{
    if (ratio == ratio_ && mode == mode_)
        return;
    ratio_ = ratio;
    mode_ = mode;
    markDirty(-1, false);
}

bool ResampleItem::isActive() const
{
    const NumericItem* threshold = firstThreshold_ != nullptr ? firstThreshold_ : secondThreshold_;
    if (threshold == nullptr)
        return mode_ != 1;
    return enabled() && std::fabs(ratio_ - 1.0f) > threshold->current();
}
