#include "settings/ItemStates.h"

#include "params/ScopeItem.h"
#include "params/SettingsItem.h"
#include "params/ValueItem.h"
#include "params/WidgetKind.h"

namespace {

// Longest link chain followed; the bound only guards against a loop built by mistake.
constexpr int kMaxChainLinks = 64;

const SettingsItem* chainEnd(const SettingsItem* item)
{
    const auto* scope = dynamic_cast<const ScopeItem*>(item);
    for (int i = 0; scope != nullptr && scope->followedItem() != nullptr && i < kMaxChainLinks; ++i)
        scope = scope->followedItem();
    return scope != nullptr ? scope : item;
}

} // namespace

// A switch's value is read as a byte, so "on" and "off" look at the low byte of the current value:
// for a switch's own values 0 and 1 that is "not 0", and an integer item holding 256 counts as off.
// The I/O page's real-I/O switch is read the same way (SettingsTree::usesRealIo).
bool isEnabledAndOn(const SettingsItem* item)
{
    return item != nullptr && item->enabled() && (item->currentValue() & 0xFF) != 0;
}

bool isEnabledAndOff(const SettingsItem* item)
{
    return item != nullptr && item->enabled() && (item->currentValue() & 0xFF) == 0;
}

bool isEffectivelyOff(const SettingsItem* item)
{
    if (item == nullptr)
        return true;
    return SettingsItem::currentFloat(chainEnd(item)) <= kEffectivelyOffLimit;
}

void setShownAndVisible(SettingsItem* item, bool on)
{
    if (item == nullptr)
        return;
    item->setShown(on);
    item->withVisible(on);
}

bool is_warning_item(const SettingsItem* item)
{
    if (item == nullptr)
        return false;
    const int32_t kind = item->widgetKind();
    return kind == TYPE_WARNING || kind == TYPE_WARNINGMINI;
}
