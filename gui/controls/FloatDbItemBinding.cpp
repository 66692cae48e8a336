#include "gui/controls/FloatDbItemBinding.h"

#include "params/ItemKinds.h"

FloatDbItemBinding::FloatDbItemBinding(SettingsItem* item, BoundWidget* widget, SettingsItem* secondItem)
    : KindItemBinding(&isFloatDbItem, item, widget, secondItem)
{
}

NumericItem* FloatDbItemBinding::valueItem() const
{
    return dynamic_cast<NumericItem*>(item());
}
