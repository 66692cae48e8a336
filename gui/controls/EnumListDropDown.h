#pragma once

#include "gui/controls/EnumDropDown.h"

// The enum drop-down of a setting whose options are shown as a grouped list (the sound-card
// device choices): the same box, header and behaviour as the enum drop-down, over a tree list
// of the options with their heading rows.
class EnumListDropDown : public EnumDropDown {
public:
    EnumListDropDown(const GuiContext& context, SettingsItem* item, bool showCaption, const WidgetPlacement& placement);
    ~EnumListDropDown() override;
};
