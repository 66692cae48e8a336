#pragma once

#include "gui/toolkit/KindItemBinding.h"
#include "params/Int64Item.h"

// The binding of a hexadecimal entry: it answers only for hexadecimal items (TYPE_HEX).
// GUI thread only.
class HexItemBinding : public KindItemBinding {
public:
    HexItemBinding(SettingsItem* item, BoundWidget* widget, SettingsItem* secondItem = nullptr);

    // The item as the whole 64-bit integer item, for that kind only; else null.
    Int64Item* valueItem() const override;
};
