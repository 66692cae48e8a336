#include "gui/controls/SideItemButton.h"

#include "gui/toolkit/Screen.h"
#include "params/ButtonItem.h"
#include "params/ItemKinds.h"

namespace {

std::string shortLabelOf(SettingsItem* item)
{
    const char* label = item->sourceLabelCount() > 0 ? item->labelPart(0, 0) : nullptr;
    return label != nullptr ? std::string(label) : std::string();
}

} // namespace

SideItemButton::SideItemButton(const GuiContext& context, ButtonItem* item, Delegate* click, int16_t styleCode,
                               SettingsItem* secondItem)
    : TextButton(context, 14, -1, &item->action(), item->action().text(), click, true, styleCode),
      binding_(&isButtonItem, item, this, secondItem)
{
    bind();
}

// The icon form runs the item's action as the other forms do: a button that looks like it acts
// must act.
SideItemButton::SideItemButton(const GuiContext& context, int32_t iconFace, int32_t iconCode, ButtonItem* item,
                               Delegate* click, bool showCaption, int16_t styleCode, SettingsItem* secondItem)
    : TextButton(context, iconFace, iconCode, &item->action(), shortLabelOf(item), click, showCaption, styleCode),
      binding_(&isButtonItem, item, this, secondItem)
{
    bind();
}

SideItemButton::~SideItemButton()
{
}

void SideItemButton::bind()
{
    if (context_.screen != nullptr)
        context_.screen->attachHelp(binding_, this);
    binding_.refresh();
}

void SideItemButton::childrenChanged()
{
    SettingsItem* item = binding_.boundItem();
    SettingsItem* second = binding_.secondItem() != nullptr ? binding_.secondItem() : item;
    setDimmed(!item->effectiveEnabled(), !second->effectiveEnabled());
}
