#include "gui/controls/TiltItemBinding.h"

#include "params/ItemKinds.h"

TiltItemBinding::TiltItemBinding(SettingsItem* item, BoundWidget* widget, SettingsItem* secondItem)
    : KindItemBinding(&isTiltItem, item, widget, secondItem)
{
}

TiltItem* TiltItemBinding::valueItem() const
{
    return dynamic_cast<TiltItem*>(item());
}
