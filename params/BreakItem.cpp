#include "params/BreakItem.h"

#include "params/WidgetKind.h"

BreakItem::BreakItem(ItemHost* model, ItemData* itemData, bool firstFlag, bool secondFlag, SettingsItem* linkedItem)
    : SettingsItem(model, itemData, -1, TYPE_BR, ItemLabels("|")), firstFlag_(firstFlag), secondFlag_(secondFlag),
      linkedItem_(linkedItem)
{
}

char* BreakItem::labelText(int slot, int n)
{
    if (n < 0 || n >= displayLabelCount())
        return nullptr;
    return writeSlot(slot, "");
}
