#pragma once

#include "gui/toolkit/KindItemBinding.h"
#include "params/NumericItem.h"

// The binding of a reversed slider: it answers only for reversed items (TYPE_FLOATREV).
// GUI thread only.
class FloatRevItemBinding : public KindItemBinding {
public:
    FloatRevItemBinding(SettingsItem* item, BoundWidget* widget, SettingsItem* secondItem = nullptr);

    // The item as the whole numeric item, for that kind only; else null.
    NumericItem* valueItem() const override;
};
