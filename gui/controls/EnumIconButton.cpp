#include "gui/controls/EnumIconButton.h"

EnumIconButton::EnumIconButton(const GuiContext& context, const WidgetPlacement& placement, SettingsItem* item,
                               int32_t iconFace, int32_t iconCode)
    : EnumActionButton(context, placement, item, iconFace, iconCode)
{
}
