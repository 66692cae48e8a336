#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/GridContainer.h"
#include "gui/toolkit/IconSwitch.h"
#include "gui/toolkit/ListGroup.h"
#include "gui/toolkit/ItemTitleBar.h"

#include <memory>

class ControlGroup;
class ListManagerGroup;
class MeterBar;

// A section of a page or popup: an optional title area (the section item's caption and its
// title widgets) above its menus, control groups and list groups, side by side in lines that
// wrap (at most the blocks-per-line setting in a line). It hides itself while its title is
// hidden or disabled, or every member is hidden or disabled. A row with a title can be made
// foldable: a chevron at the title's end then shows or hides the members.
class ItemRow : public BoxContainer, public ListGroup {
public:
    // compactHeader: the title takes the narrow form (caption and controls at their own widths).
    ItemRow(PopupDialog* popup, SettingsItem* item, bool compactHeader);
    ~ItemRow() override;

    ListWidget* addMenu(SettingsItem* item, bool advanced, const std::string& url) override;
    std::vector<Widget*> members() const override;
    ControlGroup* addItemGroup(SettingsItem* item);
    ListManagerGroup* addListGroup(SettingsItem* item, bool hasHeaders, bool advanced);
    MeterBar* createMeterBar();
    // Puts the fold chevron at the end of the title (down while expanded, right while folded);
    // nothing for a row without title or with a chevron already.
    void addExpander(const GuiContext& context);
    IconSwitch* expander() const { return expander_.get(); }
    bool expanded() const { return expanded_; }
    // Expands or folds every menu and group of the row (not its meter bars), and the row itself
    // when it folds.
    void setExpandedAll(bool expanded) override;
    ItemTitleBar* titleArea() { return title_.get(); }
    GridContainer& rowBox() { return rowBox_; }

    bool isHideRequested() override;
    // Every child added after construction becomes a cell of the grid; the title and the grid
    // themselves stay children of the row (re-raising them keeps them there).
    void addChild(Widget* child) override;
    // Takes a cell out of the grid, or one of the row's own parts out of the row.
    bool removeChild(Widget* child) override;

private:
    bool onExpanderPress(HostWindow* window);
    bool onExpanderMove(HostWindow* window);
    void showExpanded(bool expanded);

    std::unique_ptr<ItemTitleBar> title_;
    GridContainer rowBox_;
    std::unique_ptr<IconSwitch> expander_;
    bool expanded_ = true;
    MemberDelegate<ItemRow> expanderPress_;
    MemberDelegate<ItemRow> expanderMove_;
    // Control groups, which fold their menus with the row's expand-all and collapse-all; the
    // list groups (tables) are among the owned lists with the menus. The meter bars are kept
    // apart, since their lanes keep the state the user gave them.
    std::vector<std::unique_ptr<ControlGroup>> groups_;
    std::vector<std::unique_ptr<MeterBar>> meterBars_;
};
