#pragma once

#include "gui/toolkit/MeterBarLayout.h"
#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/FilteredItemBinding.h"
#include "gui/toolkit/IconSwitch.h"
#include "gui/toolkit/ListRow.h"
#include "gui/toolkit/TextLabel.h"

#include <memory>
#include <string>
#include <vector>

class PopupDialog;
class Screen;
class SettingsItem;

// A captioned list of rows inside a page or popup (a menu): a header box with the caption (the
// item's short label) and, once the list has selectable entries, an expander; below it the rows
// box with the rows (ListRow), which the list owns. Selectable entries (rows or parts of rows)
// are hidden while the list is collapsed; a press on the header expands or collapses them. The
// list is made collapsed, and collapses again whenever its selectable entries come or go.
//
// Modes: 0 normal, 3 normal without the first refresh of the binding (its caller refreshes),
// 2 without caption, 1 a compact menu (its rows lie left to right, its collapsed header is the
// highlighted caption bar with an ellipsis, the expanded one shows the caption and a chevron).
// A non-empty link makes the list a link to that page: a press on it opens the page, and the hand
// shows over it while the page can be shown. A list in a column group (a meter bar's lane
// layout) reports every control of its rows to the group and answers the group's questions
// (MeterBarLane). The list follows its item's visibility, greys out while the item is disabled
// and hides while none of its rows would show. GUI thread only.
class ListWidget : public BoxContainer, public MeterBarLane {
public:
    // The looks (screen numbering) and glyphs of the list's parts.
    static constexpr int kPopupContentStyle = 84;
    static constexpr int kLinkListStyle = 85;
    static constexpr int kCaptionStyle = 86;
    static constexpr int kMenuCaptionStyle = 32;
    static constexpr int kMenuHeaderStyle = 87;
    static constexpr int kHeaderStyle = 22;
    static constexpr int32_t kCollapsedGlyph = 0xF054;
    static constexpr int32_t kExpandedGlyph = 0xF078;
    static constexpr int32_t kMenuCollapsedGlyph = 0xF141;
    static constexpr int32_t kMenuExpandedGlyph = 0xF053;

    // host: the widget under which popups of the rows' widgets open (kept for the rows);
    // rowCaptions: the rows show their caption parts; columnGroup: the lane layout the list's
    // controls share the width of (null: none, not owned).
    ListWidget(PopupDialog* popup, SettingsItem* item, Widget* host, const std::string& url, bool rowCaptions,
               int32_t mode, MeterBarLayout* columnGroup = nullptr);
    ~ListWidget() override;

    // A new row: selectable rows are hidden while the list is collapsed; noItemCaption: the row
    // has a header line of its own (its caption part, a column header) and never binds its
    // caption to the items of its cells; without it the caption takes the first item given.
    ListRow* addRow(bool selectable, bool noItemCaption);
    ListRow* rowAt(size_t index) const { return index < rows_.size() ? rows_[index].get() : nullptr; }
    size_t rowCount() const { return rows_.size(); }
    // Registers a widget (a row, a part of one or a widget of the list's own) as a selectable
    // entry: hidden while the list is collapsed. The first one makes the expander.
    void addSelectable(Widget* widget);
    // Shows or hides the selectable entries; nothing without an expander.
    void setExpanded(bool expanded);
    bool expanded() const { return expanded_; }
    // Gives every row the size policy 4 in both directions and lets the popup fill its height
    // (the "fullHeight" menus).
    void finishRows();
    // Looks again whether some selectable entry is shown by its own state; when that changed,
    // the expander follows and the list collapses.
    void reviewSelectables();
    // A control of one of the rows: the column group, when the list has one, takes it with its
    // column (its weight in the group's width).
    void reportToColumnGroup(Widget* child, float column);
    // A control a row of this list has just taken: a selectable one hides while the list is
    // collapsed, and the column group takes it with its column.
    void adoptRowControl(Widget* child, bool selectable, float column)
    {
        if (selectable)
            addSelectable(child);
        reportToColumnGroup(child, column);
    }

    SettingsItem* item() const { return binding_.boundItem(); }
    const std::string& url() const { return url_; }
    int32_t mode() const { return mode_; }
    bool rowCaptions() const { return rowCaptions_; }
    // Whether the rows of this list always show a header line.
    bool alwaysHeaderLines() const { return false; }
    BoxContainer& headerBox() { return headerBox_; }
    BoxContainer& rowsBox() { return rowsBox_; }
    // The caption (null in mode 2), the expander and the spacer that stands in for the collapsed
    // rows (null until the first selectable entry; no spacer in mode 1).
    TextLabel* caption() const { return caption_.get(); }
    IconSwitch* expander() const { return expander_.get(); }
    Widget* spacer() const { return spacer_.get(); }
    bool anySelectableVisible() const { return anySelectableVisible_; }
    // The widget under which popups of the rows' widgets open (the page or popup's host).
    Widget* host() const { return host_; }
    // The page or popup the list stands in.
    PopupDialog* popup() const { return popup_; }
    MeterBarLayout* columnGroup() const { return columnGroup_; }

    // Hidden on request, or while no row would show (an empty list hides itself).
    bool isHideRequested() override;
    // Invisible when forced or asked to hide, or while no selectable entry shows and the rows
    // box shows nothing.
    bool isInvisible() override;
    // The dimmed look (state bit 2) of the list, its caption and its expander while the item is
    // disabled; a dimmed header takes no press.
    void childrenChanged() override;
    // The rows box's size policy and the collapsed look follow the current state.
    void resolveChildColours() override;
    // MeterBarLane: the list takes part while shown and either expanded or without a shown
    // selectable entry; it claims the width of its layout region (0 in none; -1 outside a
    // column group).
    bool participates() const override;
    int32_t extent() const override;

    bool onExpanderClick(HostWindow* window);
    bool onHeaderHover(HostWindow* window);
    bool onLinkClick(HostWindow* window);
    bool onLinkHover(HostWindow* window);

protected:
    void makeExpander();
    // Whether the list's item is disabled, so that the list is drawn dimmed.
    bool dimmedByItem() const;
    // The spacer (modes 0, 2, 3) or the caption and the highlight (mode 1) for the current state.
    void applyFoldLook();
    void applyRowsBoxPolicy();

    int32_t mode_;
    bool rowCaptions_;
    MeterBarLayout* columnGroup_;
    PopupDialog* popup_;
    // The value kept with the list: the widget under which the popups of the rows' widgets open,
    // which the screen reader gives the list and its rows read back (their popup layer).
    Widget* host_;
    std::string url_;
    uint8_t rowOrientation_;
    MemberDelegate<ListWidget> expanderClick_;
    MemberDelegate<ListWidget> headerHover_;
    MemberDelegate<ListWidget> linkClick_;
    MemberDelegate<ListWidget> linkHover_;
    std::unique_ptr<IconSwitch> expander_;
    std::unique_ptr<TextLabel> caption_;
    BoxContainer headerBox_;
    std::unique_ptr<Widget> spacer_;
    BoxContainer rowsBox_;
    std::vector<std::unique_ptr<ListRow>> rows_;
    std::vector<Widget*> selectables_;
    bool anySelectableVisible_ = false;
    bool expanded_ = false;
    FilteredItemBinding binding_;
    // The screen whose widget map lists the header (null: none).
    Screen* namedIn_ = nullptr;
};
