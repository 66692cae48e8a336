#include "params/RuleItem.h"

#include "params/WidgetKind.h"

#include <string>

RuleItem::RuleItem(ItemHost* model, ItemData* itemData, int32_t id, const char* caption, bool ruleFlag, int32_t level,
                   int32_t first, int32_t second)
    : SettingsItem(model, itemData, id, TYPE_HR, ItemLabels(caption != nullptr ? caption : "")), ruleFlag_(ruleFlag),
      headingLevel_(level), first_(first), second_(second)
{
}

char* RuleItem::labelText(int slot, int n)
{
    if (n < 0 || n >= displayLabelCount())
        return nullptr;
    const std::string text = std::string(displayLabel(n)) + "|";
    return writeSlot(slot, text.c_str());
}
