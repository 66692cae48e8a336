#include "gui/toolkit/PopupMenuButton.h"

#include "gui/toolkit/MenuPopup.h"
#include "gui/toolkit/PageHost.h"
#include "gui/toolkit/Screen.h"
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

// The labelled delegate button in the context the host makes its popups with, the show delegate
// as its click delegate. The popup is asked for once the button exists: it lists the button as
// its opener.
PopupMenuButton::PopupMenuButton(PageHost& host, int32_t iconFace, int32_t codePoint, const std::string& caption,
                                 int16_t styleCode)
    : DelegateButton(host.creationContext(), iconFace, codePoint, caption, &show_, styleCode, true)
{
}

PopupMenuButton::PopupMenuButton(SettingsItem* item, SettingsItem* popupItem, PageHost& host, SettingsItem* secondItem,
                                 int16_t styleCode, bool refresh)
    : PopupMenuButton(host, iconFace(styleCode), kMenuGlyph, captionOf(item), styleCode)
{
    popup_ = host.newMenuPopupForItem(this, popupItem);
    if (item != nullptr)
        binding_ = std::make_unique<FilteredItemBinding>(item, this, secondItem);
    show_.bind(popup_, &PopupDialog::show);
    applyHidden(false);
    if (!binding_)
        return;
    if (Screen* screen = host.creationContext().screen)
        screen->attachHelp(*binding_, this);
    if (refresh)
        binding_->refresh();
}

std::unique_ptr<PopupMenuButton> PopupMenuButton::fromTitle(int32_t iconFace, int32_t codePoint,
                                                            const std::string& title, PageHost& host,
                                                            int16_t styleCode)
{
    std::unique_ptr<PopupMenuButton> button(new PopupMenuButton(host, iconFace, codePoint, title, styleCode));
    button->popup_ = host.newMenuPopup(button.get(), title);
    button->show_.bind(button->popup_, &PopupDialog::show);
    button->applyHidden(false);
    return button;
}

PopupMenuButton::~PopupMenuButton()
{
    binding_.reset();
    if (popup_ != nullptr)
        popup_->removeOpener(this);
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
