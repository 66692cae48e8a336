#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/DisplayText.h"

class SettingsItem;

// The title of a page, popup or section: the item's caption (the larger title font for pages
// and popups) and, at its end, the monitor group that holds the title widgets (the block's on
// switch, place, difference and listen buttons).
class TitleRow : public BoxContainer {
public:
    TitleRow(const GuiContext& context, SettingsItem* item, bool large);
    ~TitleRow() override;

    bool large() const { return large_; }
    DisplayText& caption() { return caption_; }
    BoxContainer& monitorGroup() { return monitorGroup_; }
    // Adds a title widget (not owned) to the monitor group.
    void addWidget(Widget* widget);

private:
    bool large_;
    DisplayText caption_;
    BoxContainer monitorGroup_;
};
