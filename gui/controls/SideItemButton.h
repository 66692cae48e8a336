#pragma once

#include "gui/toolkit/TextButton.h"
#include "gui/toolkit/KindItemBinding.h"


class ButtonItem;
class SettingsItem;

// The wide control of a button setting: caption (and icon) centred in an inner box. As the
// compact control it follows its item and runs the button's action on a click; its icon form is
// SideIconItemButton.
class SideItemButton : public TextButton {
public:
    // The caption form: the action's caption.
    SideItemButton(const GuiContext& context, ButtonItem* item, Delegate* click, int16_t styleCode,
                   SettingsItem* secondItem);
    ~SideItemButton() override;

    KindItemBinding& binding() { return binding_; }

    bool isEnabled() const override { return enabled_ && !dimmed_; }
    void childrenChanged() override;

protected:
    // The icon form, built by SideIconItemButton: the item's short label as the caption when
    // showCaption is set.
    SideItemButton(const GuiContext& context, int32_t iconFace, int32_t iconCode, ButtonItem* item, Delegate* click,
                   bool showCaption, int16_t styleCode, SettingsItem* secondItem);

private:
    void bind();

    KindItemBinding binding_;
};
