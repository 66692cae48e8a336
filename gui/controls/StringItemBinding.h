#pragma once

#include "gui/toolkit/KindItemBinding.h"
#include "params/StringItem.h"

// The binding of a free-text entry: it answers only for free-text items (TYPE_STRING).
// GUI thread only.
class StringItemBinding : public KindItemBinding {
public:
    StringItemBinding(SettingsItem* item, BoundWidget* widget, SettingsItem* secondItem = nullptr);

    // The item as the whole free-text item, for that kind only; else null.
    StringItem* valueItem() const override;
};
