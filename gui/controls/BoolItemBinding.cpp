#include "gui/controls/BoolItemBinding.h"

#include "params/PopupButtonItem.h"
#include "params/SettingsItem.h"
#include "params/WidgetKind.h"

SettingsItem* BoolItemBinding::item() const
{
    SettingsItem* bound = boundItem();
    return bound != nullptr && bound->widgetKind() == TYPE_BOOL ? bound : nullptr;
}

bool BoolItemBinding::shownValue() const
{
    SettingsItem* bound = item();
    if (auto* button = dynamic_cast<PopupButtonItem*>(bound))
        return button->shownValue();
    if (auto* value = dynamic_cast<BoolValueItem*>(bound))
        return value->current();
    return false;
}
