#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/DisplayText.h"
#include "gui/toolkit/KindItemBinding.h"

#include <memory>

class SettingsItem;

// The heading row that names a settings item: the item's caption (the larger title font for
// pages and popups) and, at its end, the monitor group that holds the controls put into the
// title (the block's on switch, place, difference and listen buttons; a row's expander). It is
// bound to its item: it hides while the item is not shown and dims (with its caption) while the
// item is not enabled.
class TitleRow : public BoxContainer {
public:
    // large: the title of a page or popup.
    TitleRow(const GuiContext& context, SettingsItem* item, bool large);
    ~TitleRow() override;

    bool large() const { return large_; }
    DisplayText& caption() { return caption_; }
    BoxContainer& monitorGroup() { return monitorGroup_; }
    KindItemBinding* binding() { return binding_.get(); }
    // Adds a title widget (not owned) to the monitor group, at the row's end.
    void addWidget(Widget* widget);
    // The narrow form: caption and controls at their own widths.
    void makeCompact();

    void childrenChanged() override;

private:
    bool large_;
    DisplayText caption_;
    BoxContainer monitorGroup_;
    std::unique_ptr<KindItemBinding> binding_;
};
