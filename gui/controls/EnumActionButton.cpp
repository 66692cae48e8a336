#include "gui/controls/EnumActionButton.h"

#include "gui/controls/EnumButtonList.h"
#include "gui/controls/EnumItemBinding.h"
#include "params/ShortLabel.h"
#include "params/SettingsItem.h"

EnumActionButton::EnumActionButton(const GuiContext& context, const WidgetPlacement& placement, SettingsItem* item)
    : EnumControlBase(context, placement.style, placement.popupLayer, shortLabel(item), 14, 0)
{
    attachList(context, item);
}

EnumActionButton::EnumActionButton(const GuiContext& context, const WidgetPlacement& placement, SettingsItem* item,
                                   int32_t iconFace, int32_t iconCode)
    : EnumControlBase(context, placement.style, placement.popupLayer, iconFace, iconCode)
{
    attachList(context, item);
}

void EnumActionButton::attachList(const GuiContext& context, SettingsItem* item)
{
    auto list = std::make_unique<EnumButtonList>(context, item, this, nullptr);
    EnumButtonList* l = list.get();
    list_ = std::move(list);
    setOptionSource(l);
}

EnumActionButton::~EnumActionButton()
{
    setOpen(false);
    if (scroll_)
        panel_.removeChild(scroll_.get());
    scroll_.reset();
    source_ = nullptr;
    list_.reset();
}
