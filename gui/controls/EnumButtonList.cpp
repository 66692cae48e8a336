#include "gui/controls/EnumButtonList.h"

EnumButtonList::EnumButtonList(const GuiContext& context, SettingsItem* item, DropDown<Router>* owner, SettingsItem* secondItem)
    : EnumChoiceList(context, item, owner, secondItem)
{
    binding().refresh();
}

void EnumButtonList::update()
{
    selectByValue(EnumItemBinding::currentKey(binding().item()));
}
