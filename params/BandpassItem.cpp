#include "params/BandpassItem.h"

#include "params/WidgetKind.h"

BandpassItem::BandpassItem(ItemHost* model, ItemData* itemData, int32_t id, const ItemLabels& labels)
    : SettingsItem(model, itemData, id, TYPE_BANDPASSMINI, labels)
{
}

void BandpassItem::setLimits(const Limits& limits)
{
    if (limits.lowHz == limits_.lowHz && limits.highHz == limits_.highHz &&
        limits.modeLimitHz == limits_.modeLimitHz && limits.modeLimitActive == limits_.modeLimitActive &&
        limits.mode == limits_.mode)
        return;
    limits_ = limits;
    markDirty(-1, true);
}
