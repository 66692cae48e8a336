#include "params/BeginItem.h"

#include "params/WidgetKind.h"

BeginItem::BeginItem(ItemHost* model, ItemData* itemData, int32_t id, const char* caption)
    : SettingsItem(model, itemData, id, TYPE_BEGIN, ItemLabels(caption != nullptr ? caption : ""))
{
}

char* BeginItem::labelText(int slot, int n)
{
    if (n < 0 || n >= displayLabelCount())
        return nullptr;
    return writeSlot(slot, displayLabel(n));
}
