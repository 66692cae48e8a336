#pragma once

#include "gui/toolkit/KindItemBinding.h"
#include "params/TextItem.h"

// The binding of an editable read-out text: it answers only for the presets item's text and the
// read-out texts (TYPE_PRESETS, TYPE_DISPLAYTEXT), so the entry never reads another kind's value.
// GUI thread only.
class TextItemBinding : public KindItemBinding {
public:
    TextItemBinding(SettingsItem* item, BoundWidget* widget, SettingsItem* secondItem = nullptr);

    // The item as the whole read-out text item, for those kinds only; else null.
    TextItem* valueItem() const override;
};
