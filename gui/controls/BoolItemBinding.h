#pragma once

#include "params/ItemBinding.h"

// The binding of the on/off controls: it answers its item only while the item is of the on/off
// widget kind, so a control never reads another kind's value as a byte.
class BoolItemBinding : public ItemBinding {
public:
    using ItemBinding::ItemBinding;
    SettingsItem* item() const override;
    // The value the control shows: a popup button's shown state or the on/off value; off while
    // no item of the kind is bound.
    bool shownValue() const;
};
