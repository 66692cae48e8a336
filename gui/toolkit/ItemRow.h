#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/GridContainer.h"
#include "gui/toolkit/ListGroup.h"
#include "gui/toolkit/TitleRow.h"

#include <memory>

class ControlGroup;
class ListManagerGroup;
class MeterBar;

// A section of a page or popup: an optional title area (the section item's caption and its
// title widgets) above its menus, control groups and list groups, side by side in lines that
// wrap (at most the blocks-per-line setting in a line). It hides itself while every member is
// hidden.
class ItemRow : public BoxContainer, public ListGroup {
public:
    ItemRow(PopupDialog* popup, SettingsItem* item);
    ~ItemRow() override;

    ListWidget* addMenu(SettingsItem* item, bool advanced, const std::string& url) override;
    std::vector<Widget*> members() const override;
    ControlGroup* addControlGroup(SettingsItem* item);
    ListManagerGroup* addListGroup(SettingsItem* item, bool hasHeaders, bool advanced);
    MeterBar* createMeterBar();
    TitleRow* titleArea() { return title_.get(); }
    GridContainer& rowBox() { return rowBox_; }

    bool isHideRequested() override;

private:
    std::unique_ptr<TitleRow> title_;
    GridContainer rowBox_;
    std::vector<std::unique_ptr<Widget>> groups_;
};
