#pragma once

#include "gui/toolkit/KindItemBinding.h"

// The binding of popups, popup menu buttons, list widgets and title bars: it answers its item
// only while the item is of some widget kind (1 to 53, any kind but the dummy), so a widget of
// these never reads an item that shows nothing.
class FilteredItemBinding : public KindItemBinding {
public:
    FilteredItemBinding(SettingsItem* item, BoundWidget* widget, SettingsItem* secondItem = nullptr);
};
