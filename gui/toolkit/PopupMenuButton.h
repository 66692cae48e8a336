#pragma once

#include "gui/toolkit/DelegateButton.h"
#include "gui/toolkit/FilteredItemBinding.h"
#include "gui/toolkit/MenuPopup.h"

#include <memory>
#include <string>

class PageHost;
class PopupDialog;
class SettingsItem;

// A labelled button with the list icon that opens a menu popup made for it: its caption is the
// item's label followed by "...", a click asks the popup to show itself, and the button is
// hidden while its popup has nothing to show (and while its item is). The popup belongs to the
// host that made it. With a second item (the check box a toggle page follows) the caption dims
// while that item is disabled, the button and icon while its own item is; a button dimmed so
// does not open its popup.
class PopupMenuButton : public DelegateButton {
public:
    static constexpr int32_t kMenuGlyph = 0xF0AE;

    // The button of an item: host makes the menu popup for popupItem with this button as its
    // opener. refresh: show the item's state at once (else the caller refreshes the binding).
    PopupMenuButton(SettingsItem* item, SettingsItem* popupItem, PageHost& host, SettingsItem* secondItem,
                    int16_t styleCode, bool refresh = true);
    // The button without item: its icon is the caller's, host makes a menu popup titled with the
    // title, which is the button's caption too; no binding.
    static std::unique_ptr<PopupMenuButton> fromTitle(int32_t iconFace, int32_t codePoint, const std::string& title,
                                                      PageHost& host, int16_t styleCode);
    ~PopupMenuButton() override;

    MenuPopup* popup() const { return popup_; }
    // The icon face by style code: 2 gives 20, 3 gives 17, 4 gives 18, others 14.
    static int32_t iconFace(int16_t styleCode);
    // The item's caption and "...".
    static std::string captionOf(SettingsItem* item);

    // Takes clicks while it is not dimmed either.
    bool isEnabled() const override { return ItemButton::isEnabled() && !dimmed(); }
    bool isHideRequested() override;
    void childrenChanged() override;
    void setEnabled(bool enabled) override { (void)enabled; }

private:
    PopupMenuButton(PageHost& host, int32_t iconFace, int32_t codePoint, const std::string& caption,
                    int16_t styleCode);

    MenuPopup* popup_ = nullptr;
    MemberDelegate<PopupDialog> show_;
    std::unique_ptr<FilteredItemBinding> binding_;
};
