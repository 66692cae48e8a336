#pragma once

#include "gui/toolkit/KindItemBinding.h"
#include "params/NumericItem.h"

// The binding of a float slider: it answers for every float kind (TYPE_FLOAT to TYPE_TILT).
// GUI thread only.
class FloatItemBinding : public KindItemBinding {
public:
    FloatItemBinding(SettingsItem* item, BoundWidget* widget, SettingsItem* secondItem = nullptr);

    // The item as the whole numeric item, for those kinds only; else null.
    NumericItem* valueItem() const override;
};
