#pragma once

#include "gui/toolkit/TextLabel.h"

#include <memory>

class ItemBinding;
class Screen;
class SettingsItem;

// A text label that shows a settings item's caption (its label up to the first '|') and follows
// the item: its hide request and its inactive look (state bit 2 while the item is disabled).
// Used for menu titles, column headers and title rows. bindItem binds it once, reserves room for
// the caption and an ellipsis, and gives the label the item's help.
class DisplayText : public TextLabel {
public:
    // minimumCharacters: how many characters an elided caption keeps at least (TextLabel).
    DisplayText(const GuiContext& context, int32_t fontIndex, int32_t mode, int32_t minimumCharacters = 0);
    ~DisplayText() override;

    void bindItem(SettingsItem* item);
    SettingsItem* item() const { return item_; }

    void update() override;
    void childrenChanged() override;

private:
    Screen* helpHost_;
    SettingsItem* item_ = nullptr;
    std::unique_ptr<ItemBinding> binding_;
};
