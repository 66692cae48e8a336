#pragma once

#include "gui/toolkit/TextLabel.h"

#include <memory>

class KindItemBinding;
class Screen;
class SettingsItem;

// A text label that shows a settings item's caption (its label up to the first '|') and follows
// the item: its hide request and its inactive look (state bit 2 while the item is disabled).
// Used for menu titles, column headers and title rows. Binding (at construction, or later through
// bindItem) happens once, reserves room for the caption and an ellipsis, and gives the label the
// item's help.
class DisplayText : public TextLabel {
public:
    // A label of the panel-text look that stays in place while its text is empty; item: the item
    // it shows, bound at once, or null for a label bound later (or never: the caption part of a
    // list row); textRegion: it stands in a padded cell of its own (the screen's texts, the labels
    // of control groups), else in the plain text region (the captions of list rows).
    DisplayText(const GuiContext& context, int32_t fontIndex, SettingsItem* item, bool textRegion, int32_t mode);
    ~DisplayText() override;

    // Binds the label to the item and shows its caption; nothing when it is bound already or the
    // item is null.
    void bindItem(SettingsItem* item);
    // The bound item; null before bindItem and for an item of no widget kind.
    SettingsItem* item() const;

    void update() override;
    void childrenChanged() override;

private:
    Screen* helpHost_;
    std::unique_ptr<KindItemBinding> binding_;
};
