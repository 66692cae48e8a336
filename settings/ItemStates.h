#pragma once

#include <cstdint>

class SettingsItem;

// Item queries that the refresh passes and the visibility rules share, over an item that the
// tree's look-ups may not find (null): a missing item answers as one that is not enabled. The
// item's own queries (SettingsItem::isEnabledAndOn, SettingsItem::isEffectivelyOff) and its
// setShownAndVisible are members of the item; these two take the item as their argument.

// The item exists, is enabled and the low byte of its current value is 0.
bool isEnabledAndOff(const SettingsItem* item);

// True for the popup kinds TYPE_WARNING and TYPE_WARNINGMINI; false for every other kind (and
// for kinds outside the known range) and for a missing item.
bool is_warning_item(const SettingsItem* item);
