#include "gui/controls/EnumListDropDown.h"

#include "gui/controls/EnumOptionList.h"

EnumListDropDown::EnumListDropDown(const GuiContext& context, SettingsItem* item, bool showCaption,
                                   const WidgetPlacement& placement)
    : EnumDropDown(context, item, showCaption, placement, true)
{
    auto list = std::make_unique<EnumOptionList>(context, item, this, placement.pairedItem);
    EnumOptionList* l = list.get();
    list_ = std::move(list);
    setOptionSource(l);
}

EnumListDropDown::~EnumListDropDown() = default;
