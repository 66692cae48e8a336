#include "gui/controls/FloatInvDispItemBinding.h"

#include "params/ItemKinds.h"

FloatInvDispItemBinding::FloatInvDispItemBinding(SettingsItem* item, BoundWidget* widget, SettingsItem* secondItem)
    : KindItemBinding(&isFloatInvDispItem, item, widget, secondItem)
{
}

NumericItem* FloatInvDispItemBinding::valueItem() const
{
    return dynamic_cast<NumericItem*>(item());
}
