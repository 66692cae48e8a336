#include "params/BoolValueItem.h"

#include "params/WidgetKind.h"

BoolValueItem::BoolValueItem(ItemHost* model, ItemData* itemData, int32_t id, int32_t widgetKind,
                             const ItemLabels& labels, const SettingsKey& keys, const LabelPair& section,
                             const LabelPair& name)
    : ValueItem<bool>(model, itemData, id, TYPE_BOOL, labels, keys, section, name)
{
    (void)widgetKind;
}
