#include "gui/toolkit/WarningBinding.h"

#include "params/WarningItem.h"
#include "settings/ItemStates.h"

WarningBinding::WarningBinding(SettingsItem* item, BoundWidget* widget) : ItemBinding(item, widget) {}

SettingsItem* WarningBinding::item() const
{
    SettingsItem* bound = boundItem();
    return is_warning_item(bound) ? bound : nullptr;
}

WarningItem* WarningBinding::warningItem() const
{
    return dynamic_cast<WarningItem*>(item());
}
