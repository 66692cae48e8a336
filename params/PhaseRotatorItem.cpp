#include "params/PhaseRotatorItem.h"

#include "params/WidgetKind.h"

PhaseRotatorItem::PhaseRotatorItem(ItemHost* model, ItemData* itemData, int32_t id, const ItemLabels& labels)
    : SettingsItem(model, itemData, id, TYPE_PHASEROTATOR, labels)
{
}

const float* PhaseRotatorItem::series(int32_t& count) const
{
    if (values_.empty())
        return nullptr;
    count = static_cast<int32_t>(values_.size());
    return values_.data();
}
