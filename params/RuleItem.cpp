#include "params/RuleItem.h"

#include "params/WidgetKind.h"

#include <string>

RuleItem::RuleItem(ItemHost* model, ItemData* itemData, int32_t id, const char* caption, bool headingFlag,
                   int32_t headingNumber, int32_t secondNumber, int32_t thirdNumber)
    : SettingsItem(model, itemData, id, TYPE_HR, ItemLabels(caption != nullptr ? caption : "")),
      headingFlag_(headingFlag), headingNumber_(headingNumber), secondNumber_(secondNumber), thirdNumber_(thirdNumber)
{
}

char* RuleItem::labelText(int slot, int n)
{
    if (n < 0 || n >= displayLabelCount())
        return nullptr;
    const std::string text = std::string(displayLabel(n)) + "|";
    return writeSlot(slot, text.c_str());
}
