#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/DisplayText.h"
#include "gui/toolkit/KindItemBinding.h"

#include <memory>

class SettingsItem;

// The heading row that names a settings item: a dark bar whose only child is a row box holding
// the item's caption (the larger title font for pages and popups) and the monitor group that
// takes the controls put into the title (the block's on switch, place, difference and listen
// buttons; a row's expander). The row box shares its width equally between the two, so a title
// with controls reads as caption and controls side by side around the middle of the bar, and a
// title without any stands centred. It is bound to its item: it hides while the item is not
// shown and dims (with its caption) while the item is not enabled.
class TitleRow : public BoxContainer {
public:
    // large: the title of a page or popup.
    TitleRow(const GuiContext& context, SettingsItem* item, bool large);
    ~TitleRow() override;

    bool large() const { return large_; }
    DisplayText& caption() { return caption_; }
    BoxContainer& monitorGroup() { return monitorGroup_; }
    BoxContainer& rowBox() { return rowBox_; }
    KindItemBinding* binding() { return binding_.get(); }
    // Adds a title widget (not owned) to the monitor group; the caption then stands against it.
    void addWidget(Widget* widget);
    // The narrow form: caption and controls at their own widths.
    void makeCompact();

    void childrenChanged() override;

private:
    bool large_;
    DisplayText caption_;
    BoxContainer monitorGroup_;
    BoxContainer rowBox_;
    std::unique_ptr<KindItemBinding> binding_;
};
