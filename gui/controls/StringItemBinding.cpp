#include "gui/controls/StringItemBinding.h"

#include "params/ItemKinds.h"

StringItemBinding::StringItemBinding(SettingsItem* item, BoundWidget* widget, SettingsItem* secondItem)
    : KindItemBinding(&isStringItem, item, widget, secondItem)
{
}

StringItem* StringItemBinding::valueItem() const
{
    return dynamic_cast<StringItem*>(item());
}
