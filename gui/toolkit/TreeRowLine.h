#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/IconSwitch.h"
#include "gui/toolkit/PanelWidget.h"
#include "gui/toolkit/TextLabel.h"

// The line of a tree row: an indent that grows with the row's depth and carries the expander
// (a right chevron while collapsed, a down chevron while expanded), the row's optional extra
// widget (its check mark), and the caption. The expander is hidden until the row has a shown
// child row; the indent is shown while the expander is or while indented is set.
class TreeRowLine : public BoxContainer {
public:
    TreeRowLine(const GuiContext& context, const std::vector<int32_t>& caption, bool rowFlag, int16_t lookKind,
                Widget* extra);
    ~TreeRowLine() override;

    // True when the expander is shown and shows the collapsed chevron.
    bool isCollapsed() const;
    // Shows the collapsed (page 0) or expanded (page 1) chevron; false when it already did.
    bool setCollapsedIcon(bool collapsed);
    void showExpander(bool shown);
    bool setLevel(int32_t level);
    int32_t level() const { return level_; }
    void setIndented(bool on);
    bool indented() const { return indented_; }
    // The line's left and right insets plus the caption's measured preferred width.
    int32_t captionExtent() const;

    IconSwitch& expander() { return expander_; }
    TextLabel& caption() { return caption_; }
    PanelWidget& indentArea() { return indentArea_; }
    const LayoutRegion& indentRegion() const { return indentRegion_; }

    bool spacingChanged() override;
    void setState(uint32_t mask1, uint32_t mask2, bool on) override;

private:
    void refreshIndent();

    LayoutRegion indentRegion_;
    PanelWidget indentArea_;
    IconSwitch expander_;
    TextLabel caption_;
    bool indented_ = false;
    int32_t level_ = 0;
};
