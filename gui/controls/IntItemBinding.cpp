#include "gui/controls/IntItemBinding.h"

#include "params/ItemKinds.h"

IntItemBinding::IntItemBinding(SettingsItem* item, BoundWidget* widget, SettingsItem* secondItem)
    : KindItemBinding(&isIntegerEntryItem, item, widget, secondItem)
{
}

Int64Item* IntItemBinding::valueItem() const
{
    return dynamic_cast<Int64Item*>(item());
}
