#include "gui/controls/HexItemBinding.h"

#include "params/ItemKinds.h"

HexItemBinding::HexItemBinding(SettingsItem* item, BoundWidget* widget, SettingsItem* secondItem)
    : KindItemBinding(&isHexItem, item, widget, secondItem)
{
}

Int64Item* HexItemBinding::valueItem() const
{
    return dynamic_cast<Int64Item*>(item());
}
