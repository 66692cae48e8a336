#pragma once

#include <cstdint>

class SettingsItem;

// Item queries that the refresh passes and the visibility rules share. Every query takes a
// possibly missing item (null) and answers as for an item that is off.

// The "off" limit of a level or window value: 0.0025 x 1.001 in single precision.
inline constexpr float kEffectivelyOffLimit = 0.0025f * 1.001f;

// The item is on: it exists, it is enabled and the low byte of its current value is not 0. A
// disabled item is never on, whatever its value.
bool isEnabledAndOn(const SettingsItem* item);

// The item exists, is enabled and the low byte of its current value is 0.
bool isEnabledAndOff(const SettingsItem* item);

// Follows the item's link chain (a scope item that follows another shares that one's window)
// to its last item and answers whether that item's value, as a float, is at most
// kEffectivelyOffLimit. An item without a link reads its own value; a missing item counts as off.
bool isEffectivelyOff(const SettingsItem* item);

// Sets both the page membership and the visible flag of an item to the same state.
void setShownAndVisible(SettingsItem* item, bool on);

// True for the popup kinds TYPE_WARNING and TYPE_WARNINGMINI; false for every other kind (and
// for kinds outside the known range) and for a missing item.
bool is_warning_item(const SettingsItem* item);
