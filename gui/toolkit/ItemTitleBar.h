#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/KindItemBinding.h"
#include "gui/toolkit/TextLabel.h"

#include <memory>

class SettingsItem;

// The heading row that names a settings item: a dark bar whose only child is a row box holding
// the item's caption (the larger title font for pages and popups) and the control box that
// takes the controls put into the title (the block's on switch, place, difference and listen
// buttons; a row's expander). The row box shares its width equally between the two, so a title
// with controls reads as caption and controls side by side around the middle of the bar, and a
// title without any stands centred. It is bound to its item: it hides while the item is not
// shown and dims (with its caption) while the item is not enabled. The caption is a plain label
// holding the item's short label as the bar was built; it follows the item only through the
// bar's binding, so bar and caption always share one look.
class ItemTitleBar : public BoxContainer {
public:
    // inPopup: the title of a page or popup (a popup made for the item).
    ItemTitleBar(const GuiContext& context, SettingsItem* item, bool inPopup);
    ~ItemTitleBar() override;

    bool inPopup() const { return inPopup_; }
    TextLabel& caption() { return caption_; }
    BoxContainer& controlBox() { return controlBox_; }
    BoxContainer& rowBox() { return rowBox_; }
    KindItemBinding* binding() { return binding_.get(); }
    // Adds a title widget (not owned) to the control box; the caption then stands against it.
    void addWidget(Widget* widget);
    // The narrow form: caption and controls at their own widths.
    void makeCompact();

    void childrenChanged() override;

private:
    bool inPopup_;
    TextLabel caption_;
    BoxContainer controlBox_;
    BoxContainer rowBox_;
    std::unique_ptr<KindItemBinding> binding_;
};
