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
    // Owned by this button from here on; the option source is the only way back to it.
    setOptionSource(new EnumButtonList(context, item, this, nullptr));
}

EnumActionButton::~EnumActionButton()
{
    setOpen(false);
    Widget* list = source_ != nullptr ? source_->listOwner() : nullptr;
    if (scroll_)
        panel_.removeChild(scroll_.get());
    scroll_.reset();
    source_ = nullptr;
    delete list;
}
