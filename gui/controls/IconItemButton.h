#pragma once

#include "gui/controls/TextItemButton.h"

// The icon form of the compact button control: the icon of a face and code point, then the
// action's caption when showCaption is set. An icon-only button keeps its glyph on whole pixels
// and, in a framed look, stands in no region. Everything else is the compact control's.
class IconItemButton : public TextItemButton {
public:
    IconItemButton(const GuiContext& context, int32_t iconFace, int32_t iconCode, ButtonItem* item, Delegate* click,
                   bool showCaption, int16_t styleCode, SettingsItem* secondItem);
};
