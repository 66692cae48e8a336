#pragma once

#include "gui/toolkit/KindItemBinding.h"
#include "params/TiltItem.h"

// The binding of a tilt slider: it answers only for tilt items (TYPE_TILT).
// GUI thread only.
class TiltItemBinding : public KindItemBinding {
public:
    TiltItemBinding(SettingsItem* item, BoundWidget* widget, SettingsItem* secondItem = nullptr);

    // The item as the whole tilt item, for that kind only; else null.
    TiltItem* valueItem() const override;
};
