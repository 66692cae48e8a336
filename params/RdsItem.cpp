#include "params/RdsItem.h"

#include "params/WidgetKind.h"

RdsItem::RdsItem(ItemHost* model, ItemData* itemData, int32_t id, int32_t mode, const ItemLabels& labels)
    : SettingsItem(model, itemData, id, TYPE_RDS, labels), mode_(mode)
{
}
