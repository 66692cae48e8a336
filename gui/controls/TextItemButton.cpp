#include "gui/controls/TextItemButton.h"

#include "gui/toolkit/Screen.h"
#include "params/ButtonItem.h"
#include "params/ItemKinds.h"

TextItemButton::TextItemButton(const GuiContext& context, ButtonItem* item, Delegate* click, int16_t styleCode,
                               SettingsItem* secondItem)
    : DelegateButton(context, &item->action(), item->action().text(), click, styleCode),
      binding_(&isButtonItem, item, this, secondItem)
{
    if (caption_)
        caption_->setSizePolicy(3, 3);
    bind();
}

TextItemButton::TextItemButton(const GuiContext& context, int32_t iconFace, int32_t iconCode, ButtonItem* item,
                               Delegate* click, bool showCaption, int16_t styleCode, SettingsItem* secondItem)
    : DelegateButton(context, iconFace, iconCode, &item->action(), item->action().text(), click, showCaption,
                     styleCode),
      binding_(&isButtonItem, item, this, secondItem)
{
    bind();
}

TextItemButton::~TextItemButton()
{
}

void TextItemButton::bind()
{
    if (context_.screen != nullptr)
        context_.screen->attachHelp(binding_, this);
    binding_.refresh();
}

void TextItemButton::childrenChanged()
{
    SettingsItem* item = binding_.boundItem();
    SettingsItem* second = binding_.secondItem() != nullptr ? binding_.secondItem() : item;
    setDimmed(!item->effectiveEnabled(), !second->effectiveEnabled());
}
