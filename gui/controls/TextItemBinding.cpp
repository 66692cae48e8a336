#include "gui/controls/TextItemBinding.h"

#include "params/ItemKinds.h"

TextItemBinding::TextItemBinding(SettingsItem* item, BoundWidget* widget, SettingsItem* secondItem)
    : KindItemBinding(&isPresetsOrTextItem, item, widget, secondItem)
{
}

TextItem* TextItemBinding::valueItem() const
{
    return dynamic_cast<TextItem*>(item());
}
