#include "gui/controls/IconItemButton.h"

IconItemButton::IconItemButton(const GuiContext& context, int32_t iconFace, int32_t iconCode, ButtonItem* item,
                               Delegate* click, bool showCaption, int16_t styleCode, SettingsItem* secondItem)
    : TextItemButton(context, iconFace, iconCode, item, click, showCaption, styleCode, secondItem)
{
}
