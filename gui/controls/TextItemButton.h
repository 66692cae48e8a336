#pragma once

#include "gui/toolkit/DelegateButton.h"
#include "gui/toolkit/KindItemBinding.h"


class ButtonItem;
class SettingsItem;

// The compact control of a button setting: a caption button (the action's caption) framed in
// the look of its style code; its icon form is IconItemButton. A click runs the
// button's action (which itself does nothing while the item is disabled or not editable). The
// control follows its item: hidden with it, dimmed while the item (or, for the caption, the
// second item) is not enabled, disabled with the no-entry cursor while the item is not
// editable; dimmed or disabled, it takes no press.
class TextItemButton : public DelegateButton {
public:
    // The caption form.
    TextItemButton(const GuiContext& context, ButtonItem* item, Delegate* click, int16_t styleCode,
                   SettingsItem* secondItem);
    ~TextItemButton() override;

    KindItemBinding& binding() { return binding_; }

    bool isEnabled() const override { return enabled_ && !dimmed_; }
    void childrenChanged() override;

protected:
    // The icon form, built by IconItemButton: the icon, then the action's caption when
    // showCaption is set.
    TextItemButton(const GuiContext& context, int32_t iconFace, int32_t iconCode, ButtonItem* item, Delegate* click,
                   bool showCaption, int16_t styleCode, SettingsItem* secondItem);

private:
    void bind();

    KindItemBinding binding_;
};
