#pragma once

#include "gui/controls/EnumChoiceList.h"

// The option list of an enum action button (in its caption and its icon form): it keeps the
// current option's key as the router's value, and highlights its row only for a TYPE_ENUM item,
// but shows the value nowhere, since the button's face does not change with the value. Its
// glyph room reaches no label.
class EnumButtonList : public EnumChoiceList {
public:
    EnumButtonList(const GuiContext& context, SettingsItem* item, DropDown<Router>* owner, SettingsItem* secondItem);

    void update() override;
};
