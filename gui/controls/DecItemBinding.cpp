#include "gui/controls/DecItemBinding.h"

#include "params/ItemKinds.h"

DecItemBinding::DecItemBinding(SettingsItem* item, BoundWidget* widget, SettingsItem* secondItem)
    : KindItemBinding(&isDecItem, item, widget, secondItem)
{
}

Int64Item* DecItemBinding::valueItem() const
{
    return dynamic_cast<Int64Item*>(item());
}
