#include "settings/ItemStates.h"

#include "params/SettingsItem.h"
#include "params/WidgetKind.h"

// A switch's value is read as a byte, as SettingsItem::isEnabledAndOn reads it: "off" looks at the
// low byte of the current value, so an integer item holding 256 counts as off.
bool isEnabledAndOff(const SettingsItem* item)
{
    return item != nullptr && item->enabled() && (item->currentValue() & 0xFF) == 0;
}

bool is_warning_item(const SettingsItem* item)
{
    if (item == nullptr)
        return false;
    const int32_t kind = item->widgetKind();
    return kind == TYPE_WARNING || kind == TYPE_WARNINGMINI;
}
