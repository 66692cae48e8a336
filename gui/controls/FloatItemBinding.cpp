#include "gui/controls/FloatItemBinding.h"

#include "params/ItemKinds.h"

FloatItemBinding::FloatItemBinding(SettingsItem* item, BoundWidget* widget, SettingsItem* secondItem)
    : KindItemBinding(&isSliderItem, item, widget, secondItem)
{
}

NumericItem* FloatItemBinding::valueItem() const
{
    return dynamic_cast<NumericItem*>(item());
}
