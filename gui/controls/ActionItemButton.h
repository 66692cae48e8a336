#pragma once

#include "gui/toolkit/ItemButton.h"

#include <memory>

class ItemBinding;
class SettingsItem;

// A button that runs the action of a button item (TYPE_BUTTON) for the window's display slot:
// an icon and, when asked, the item's caption. It follows its item through a binding: hidden
// while the item is not shown, the inactive look and no clicks while the item cannot be used.
// A click first runs the before delegate (when given), then the item's action. The preset
// dialog's export button is such a button. GUI thread only.
class ActionItemButton : public ItemButton {
public:
    ActionItemButton(const GuiContext& context, SettingsItem* item, int32_t iconFace, int32_t iconCode,
                     bool showCaption, Delegate* before = nullptr);
    ~ActionItemButton() override;

    SettingsItem* item() const { return item_; }
    // The click: the before delegate, then the item's action (nothing while inactive).
    bool onClick(HostWindow* window);

    void childrenChanged() override;
    void setEnabled(bool enabled) override;

private:
    void applyInactive();

    SettingsItem* item_;
    Delegate* before_;
    bool itemEnabled_ = true;
    bool controlEnabled_ = true;
    MemberDelegate<ActionItemButton> click_;
    std::unique_ptr<ItemBinding> binding_;
};
