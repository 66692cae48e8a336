#include "gui/toolkit/PopupMenuButton.h"

#include "gui/toolkit/MenuPopup.h"
#include "gui/toolkit/Screen.h"
#include "params/ItemBinding.h"
#include "params/SettingsItem.h"

int32_t PopupMenuButton::iconFace(int16_t styleCode)
{
    switch (styleCode) {
    case 2: return 20;
    case 3: return 17;
    case 4: return 18;
    default: return 14;
    }
}

std::string PopupMenuButton::captionOf(SettingsItem* item)
{
    const char* label = item != nullptr && item->sourceLabelCount() > 0 ? item->labelPart(0, 0) : nullptr;
    return std::string(label != nullptr ? label : "") + "...";
}

PopupMenuButton::PopupMenuButton(const GuiContext& context, SettingsItem* item, PopupDialog* popup, int16_t styleCode,
                                 SettingsItem* secondItem, bool refresh)
    : ItemButton(context, nullptr, nullptr, styleCode, true), popup_(popup)
{
    click_.bind(this, &PopupMenuButton::onClicked);
    setClick(&click_);
    // The labelled button of the style code: its look and region, the list icon before the caption.
    setIcon(iconFace(styleCode), kMenuGlyph, false);
    buildCaption(captionOf(item));
    if (popup_ != nullptr)
        popup_->addButton(this);
    if (item != nullptr)
        binding_ = std::make_unique<ItemBinding>(item, this, secondItem);
    applyHidden(false);
    if (binding_) {
        if (context.screen != nullptr)
            context.screen->attachHelp(*binding_, this);
        if (refresh)
            binding_->refresh();
    }
}

PopupMenuButton::~PopupMenuButton()
{
    binding_.reset();
    // Only a menu popup lists its openers.
    if (auto* menu = dynamic_cast<MenuPopup*>(popup_))
        menu->removeOpener(this);
}

bool PopupMenuButton::onClicked(HostWindow* window)
{
    (void)window;
    return popup_ != nullptr && popup_->show();
}

bool PopupMenuButton::isHideRequested()
{
    return hideRequested_ || popup_ == nullptr || popup_->hiddenApplied() || popup_->floating();
}

void PopupMenuButton::childrenChanged()
{
    if (!binding_)
        return;
    const SettingsItem* item = binding_->boundItem();
    const SettingsItem* second = binding_->secondItem() != nullptr ? binding_->secondItem() : item;
    setDimmed(!item->effectiveEnabled(), !second->effectiveEnabled());
}
