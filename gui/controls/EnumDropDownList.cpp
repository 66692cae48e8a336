#include "gui/controls/EnumDropDownList.h"

#include "gui/controls/EnumDropDown.h"
#include "settings/WindowTexts.h"

EnumDropDownList::EnumDropDownList(const GuiContext& context, SettingsItem* item,
                                   EnumDropDownOf<EnumDropDownList>* owner, SettingsItem* secondItem)
    : EnumChoiceList(context, item, owner, secondItem), dropDown_(owner)
{
    binding().refresh();
}

void EnumDropDownList::update()
{
    selectByValue(EnumItemBinding::currentKey(binding().item()));
    if (const char* text = EnumItemBinding::shownValue(binding().item()))
        dropDown_->showValueText(WindowTexts::shown(text));
    else
        dropDown_->showValueCodePoints(EnumItemBinding::nothingEntered());
}

void EnumDropDownList::onGlyphReserveChanged()
{
    dropDown_->reserveValueGlyphs(glyphReserve());
}
