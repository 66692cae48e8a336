#include "gui/toolkit/FilteredItemBinding.h"

#include "params/ItemKinds.h"

FilteredItemBinding::FilteredItemBinding(SettingsItem* item, BoundWidget* widget, SettingsItem* secondItem)
    : KindItemBinding(isAnyItem, item, widget, secondItem)
{
}
