#pragma once

#include <string>

class SettingsItem;

// An item's short label: its first label up to, not including, the first '|' (the whole label
// when it has none); empty for no item. The caption of the item's controls, list headers, page
// entries and popup titles.
std::string shortLabel(const SettingsItem* item);
