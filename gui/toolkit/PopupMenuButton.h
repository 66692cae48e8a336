#pragma once

#include "gui/toolkit/ItemButton.h"

#include <memory>

class ItemBinding;
class PopupDialog;
class SettingsItem;

// A labelled button with the list icon that opens a popup made for it: its caption is the item's
// label followed by "...", a click asks the popup's layer to show it, and the button is hidden
// while its popup has nothing to show (and while its item is). The popup belongs to its layer.
// With a second item (the check box a toggle page follows) the caption dims while that item is
// disabled, the button and icon while its own item is; a button dimmed so does not open its
// popup.
class PopupMenuButton : public ItemButton {
public:
    static constexpr int32_t kMenuGlyph = 0xF0AE;

    // refresh: show the item's state at once (else the caller refreshes the binding).
    PopupMenuButton(const GuiContext& context, SettingsItem* item, PopupDialog* popup, int16_t styleCode,
                    SettingsItem* secondItem = nullptr, bool refresh = true);
    ~PopupMenuButton() override;

    PopupDialog* popup() const { return popup_; }
    // The icon face by style code: 2 gives 20, 3 gives 17, 4 gives 18, others 14.
    static int32_t iconFace(int16_t styleCode);
    // The item's caption and "...".
    static std::string captionOf(SettingsItem* item);

    bool onClicked(HostWindow* window);
    // Takes clicks while it is not dimmed either.
    bool isEnabled() const override { return ItemButton::isEnabled() && !dimmed(); }
    bool isHideRequested() override;
    void childrenChanged() override;
    void setEnabled(bool enabled) override { (void)enabled; }

private:
    PopupDialog* popup_;
    MemberDelegate<PopupMenuButton> click_;
    std::unique_ptr<ItemBinding> binding_;
};
