#pragma once

#include "params/SettingsItem.h"

// A line break in the item list. Always without identifier; carries no value.
class BreakItem : public SettingsItem {
public:
    // A TYPE_BR item with identifier -1 and the label "|"; the values are kept for the screens.
    BreakItem(ItemHost* model, ItemData* itemData, bool firstFlag, bool secondFlag, SettingsItem* linkedItem);

    // The empty text for every label below the count; null past it.
    char* labelText(int slot, int n) override;

    // The values the tree gave.
    bool firstFlag() const { return firstFlag_; }
    bool secondFlag() const { return secondFlag_; }
    SettingsItem* linkedItem() const { return linkedItem_; }

private:
    bool firstFlag_;
    bool secondFlag_;
    SettingsItem* linkedItem_;
};
