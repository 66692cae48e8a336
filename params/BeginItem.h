#pragma once

#include "params/SettingsItem.h"

// Marks where a settings section starts or ends ("---AUDIO START---"). Carries no value.
class BeginItem : public SettingsItem {
public:
    // A TYPE_BEGIN item whose only label is the caption.
    BeginItem(ItemHost* model, ItemData* itemData, int32_t id, const char* caption);

    // Display label n unchanged; null past the label count.
    char* labelText(int slot, int n) override;
};
