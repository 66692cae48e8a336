#pragma once

#include "gui/controls/SideItemButton.h"

// The icon form of the wide button control: the icon of a face and code point and, when
// showCaption is set, the item's short label, together in the inner box. An icon-only button
// keeps its glyph on whole pixels and, in a framed look, stands in no region. Everything else is
// the wide control's.
class SideIconItemButton : public SideItemButton {
public:
    SideIconItemButton(const GuiContext& context, int32_t iconFace, int32_t iconCode, ButtonItem* item,
                       Delegate* click, bool showCaption, int16_t styleCode, SettingsItem* secondItem);
};
