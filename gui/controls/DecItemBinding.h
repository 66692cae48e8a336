#pragma once

#include "gui/toolkit/KindItemBinding.h"
#include "params/Int64Item.h"

// The binding of a decimal entry: it answers only for decimal items (TYPE_DEC).
// GUI thread only.
class DecItemBinding : public KindItemBinding {
public:
    DecItemBinding(SettingsItem* item, BoundWidget* widget, SettingsItem* secondItem = nullptr);

    // The item as the whole 64-bit integer item, for that kind only; else null.
    Int64Item* valueItem() const override;
};
