#pragma once

#include "params/ItemBinding.h"

// The binding of a control that can show only some widget kinds: it answers its item only while
// the item's kind passes the control's kind test (one of the tests of params/ItemKinds), so a
// control never reads another kind's value.
class KindItemBinding : public ItemBinding {
public:
    using KindTest = bool (*)(const SettingsItem*);

    KindItemBinding(KindTest test, SettingsItem* item, BoundWidget* widget, SettingsItem* secondItem = nullptr);

    SettingsItem* item() const override;

private:
    KindTest test_;
};
