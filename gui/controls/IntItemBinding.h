#pragma once

#include "gui/toolkit/KindItemBinding.h"
#include "params/Int64Item.h"

// The binding of an integer slider: it answers only for the integer kinds (TYPE_INT, TYPE_HEX, TYPE_DEC, TYPE_LISTMANAGER).
// GUI thread only.
class IntItemBinding : public KindItemBinding {
public:
    IntItemBinding(SettingsItem* item, BoundWidget* widget, SettingsItem* secondItem = nullptr);

    // The item as the whole 64-bit integer item, for those kinds only; else null.
    Int64Item* valueItem() const override;
};
