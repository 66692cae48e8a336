#include "gui/controls/EnumDropDownList.h"

#include "gui/controls/EnumDropDown.h"

EnumDropDownList::EnumDropDownList(const GuiContext& context, SettingsItem* item, EnumDropDown* owner,
                                   SettingsItem* secondItem)
    : EnumChoiceList(context, item, owner, secondItem, Unrefreshed {}), dropDown_(owner)
{
    binding().refresh();
}

void EnumDropDownList::update()
{
    EnumChoiceList::update();
    dropDown_->showValueText(EnumItemBinding::valueText(binding().item()));
}

void EnumDropDownList::onGlyphReserveChanged()
{
    dropDown_->reserveValueGlyphs(glyphReserve());
}
