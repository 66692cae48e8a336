#include "gui/controls/BoolItemBinding.h"

#include "params/SettingsItem.h"
#include "params/WidgetKind.h"

SettingsItem* BoolItemBinding::item() const
{
    SettingsItem* bound = boundItem();
    return bound != nullptr && bound->widgetKind() == TYPE_BOOL ? bound : nullptr;
}
