#pragma once

#include "params/ItemBinding.h"
#include "params/ItemHost.h"

// The text-binding form of an item binding: the binding through which a widget reads a
// text-valued item (the preset browser's rows read the active-preset names so). It answers with
// its item, and with the item as the whole text-valued item, only while the item's model still
// holds the item under its identifier; once the item is gone from the model both answer null,
// so a widget that outlives a rebuilt settings tree reads nothing rather than a stale item.
// (The text entries bind through TextItemBinding and its siblings, which answer by the item's
// kind instead.) GUI thread only.
class RegisteredTextBinding : public ItemBinding {
public:
    RegisteredTextBinding(TextValueItem* item, BoundWidget* widget, SettingsItem* secondItem = nullptr);

    // The bound item while it is registered, else null.
    SettingsItem* item() const override;
    // The bound item as the whole text-valued item while it is registered, else null.
    virtual TextValueItem* textItem() const;

private:
    bool registered() const;

    TextValueItem* text_;
};
