#pragma once

#include "gui/controls/EnumActionButton.h"

// The icon form of the enumerated button: an enumerated setting or action that the screen
// description shows as an icon (its options' hasIcon). The face is the glyph iconCode of the font
// face iconFace and never changes with the value; everything else is the enumerated button's.
class EnumIconButton : public EnumActionButton {
public:
    EnumIconButton(const GuiContext& context, const WidgetPlacement& placement, SettingsItem* item, int32_t iconFace,
                   int32_t iconCode);
};
