#pragma once

#include "params/ItemBinding.h"

// The binding of a display widget: it answers its item only while the item is of a kind the
// widget can show (one of the item kind tests), so a widget never reads another kind's data.
class KindItemBinding : public ItemBinding {
public:
    using KindTest = bool (*)(const SettingsItem*);

    KindItemBinding(SettingsItem* item, BoundWidget* widget, SettingsItem* secondItem, KindTest test)
        : ItemBinding(item, widget, secondItem), test_(test)
    {
    }
    SettingsItem* item() const override
    {
        SettingsItem* it = boundItem();
        return test_ != nullptr && test_(it) ? it : nullptr;
    }

private:
    KindTest test_;
};
