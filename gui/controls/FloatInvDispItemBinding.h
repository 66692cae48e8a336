#pragma once

#include "gui/toolkit/KindItemBinding.h"
#include "params/NumericItem.h"

// The binding of a slider of inverted display: it answers only for those items (TYPE_FLOATINVDISP).
// GUI thread only.
class FloatInvDispItemBinding : public KindItemBinding {
public:
    FloatInvDispItemBinding(SettingsItem* item, BoundWidget* widget, SettingsItem* secondItem = nullptr);

    // The item as the whole numeric item, for that kind only; else null.
    NumericItem* valueItem() const override;
};
