#pragma once

#include "gui/controls/EnumActionButton.h"

// The icon form of the enumerated action button, for enumerated actions and settings shown in
// icon mode: a fixed icon in place of the caption, opening the item's options below it. It
// behaves as the caption button does; only the face differs.
class EnumIconButton : public EnumActionButton {
public:
    // The icon is the glyph iconCode of the font face iconFace (none for code point 0 or -1).
    EnumIconButton(const GuiContext& context, const WidgetPlacement& placement, SettingsItem* item, int32_t iconFace,
                   int32_t iconCode);
};
