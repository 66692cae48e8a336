#pragma once

#include "gui/toolkit/KindItemBinding.h"
#include "params/NumericItem.h"

// The binding of a decibel slider: it answers only for decibel items (TYPE_FLOATDB).
// GUI thread only.
class FloatDbItemBinding : public KindItemBinding {
public:
    FloatDbItemBinding(SettingsItem* item, BoundWidget* widget, SettingsItem* secondItem = nullptr);

    // The item as the whole numeric item, for that kind only; else null.
    NumericItem* valueItem() const override;
};
