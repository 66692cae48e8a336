#pragma once

#include "gui/host/MeterBarLayout.h"
#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/DisplayText.h"
#include "gui/toolkit/IconSwitch.h"
#include "gui/toolkit/ListRow.h"
#include "gui/toolkit/MeterLaneControl.h"

#include <memory>
#include <string>
#include <vector>

class ItemBinding;
class PopupDialog;
class SettingsItem;

// A menu of a page: a titled panel whose columns (ListRow) stand side by side, each stacking
// its cells. Mode 0 and 3 show the title (the item's caption), mode 2 none; a non-empty url
// makes the title a link to that page (hand cursor while the page can be shown). Advanced
// columns and cells are hidden while the menu is collapsed; a chevron beside the title expands
// it, and a menu without a caption of its own gives the chevron the caption "Advanced
// settings". The menu follows its item's visibility and hides while none of its cells would
// show, expanded or not. In a meter bar the menu is a lane of the bar's width distribution: its
// controls share the bar's width with those of the other menus.
class ListWidget : public BoxContainer, public MeterBarLane {
public:
    ListWidget(PopupDialog* popup, SettingsItem* item, Widget* host, const std::string& url, bool labelFlag, int32_t mode);
    ~ListWidget() override;

    // A new column (advanced: hidden while collapsed; headerLine: it has a header text).
    ListRow* addRow(bool advanced, bool headerLine);
    ListRow* rowAt(size_t index) const { return index < rows_.size() ? rows_[index].get() : nullptr; }
    size_t rowCount() const { return rows_.size(); }
    void setExpanded(bool expanded);
    bool expanded() const { return expanded_; }
    // A widget of the menu's own (not a cell of a column) that shows only while the menu is
    // expanded, as the advanced columns do; the chevron then shows too.
    void addSelectable(Widget* widget);
    // Gives every column the size policy 4 in both directions (the "fullHeight" menus).
    void finishRows();
    SettingsItem* item() const { return item_; }
    const std::string& url() const { return url_; }
    // Whether the columns of this menu's mode always show a header line.
    bool alwaysHeaderLines() const { return false; }
    BoxContainer& rowsBox() { return rowsBox_; }
    const IconSwitch& expander() const { return expander_; }
    const DisplayText& title() const { return title_; }
    // The widget under which popups of the menu's widgets open (the page or popup's host).
    Widget* host() const { return host_; }
    // The page or popup the menu stands in.
    PopupDialog* popup() const { return popup_; }

    // Shows the chevron while the menu has advanced columns or cells.
    void refreshExpander();

    // Hidden on request, or while no cell of any column would show (collapsed cells count).
    bool isHideRequested() override;
    const TextLabel& advancedCaption() const { return advancedCaption_; }

    // Makes the menu a lane of a meter bar's width distribution (before its controls come).
    void bindLaneLayout(MeterBarLayout* layout) { laneLayout_ = layout; }
    MeterBarLayout* laneLayout() const { return laneLayout_; }
    // A control of one of the menu's columns joins the distribution with its weight.
    void addLaneControl(Widget* widget, float weight);
    // MeterBarLane: the menu takes part while shown and either expanded or without advanced
    // cells; it claims its minimum width (-1 outside a meter bar).
    bool participates() const override;
    int32_t extent() const override;

    bool onTitlePress(HostWindow* window);
    bool onExpandPress(HostWindow* window);
    bool onCaptionPress(HostWindow* window);
    bool onTitleMove(HostWindow* window);

protected:
    PopupDialog* popup_;
    Widget* host_;
    SettingsItem* item_;
    std::string url_;
    int32_t mode_;
    bool expanded_ = false;
    BoxContainer titleBox_;
    DisplayText title_;
    IconSwitch expander_;
    TextLabel advancedCaption_;
    BoxContainer rowsBox_;
    std::vector<std::unique_ptr<ListRow>> rows_;
    std::vector<Widget*> selectables_;
    std::unique_ptr<ItemBinding> binding_;
    MeterBarLayout* laneLayout_ = nullptr;
    std::vector<std::unique_ptr<MeterLaneControl>> laneControls_;
    MemberDelegate<ListWidget> titlePress_;
    MemberDelegate<ListWidget> titleMove_;
    MemberDelegate<ListWidget> expandPress_;
    MemberDelegate<ListWidget> captionPress_;
};
