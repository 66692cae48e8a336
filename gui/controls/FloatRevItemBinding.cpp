#include "gui/controls/FloatRevItemBinding.h"

#include "params/ItemKinds.h"

FloatRevItemBinding::FloatRevItemBinding(SettingsItem* item, BoundWidget* widget, SettingsItem* secondItem)
    : KindItemBinding(&isFloatRevItem, item, widget, secondItem)
{
}

NumericItem* FloatRevItemBinding::valueItem() const
{
    return dynamic_cast<NumericItem*>(item());
}
