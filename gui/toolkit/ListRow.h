#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/DisplayText.h"
#include "gui/toolkit/ItemContainer.h"

class ListWidget;
class SettingsItem;

// One row of a list: its contents laid out along the list's row orientation (top to bottom in
// the lists of pages and popups, where each row is a column of cells; left to right in compact
// menus), and a caption part, a plain display text of no item that the row owns. In a list with
// row captions the caption part is the row's first child; it is floating, so a row of nothing but
// its caption counts as empty, and it keeps its line while its text is empty. A row without a
// header line of its own (noItemCaption clear) binds its caption, once, to the first item it is
// given with a child: the column is named by its first control. A row with one never does; it
// shows the column header bound to it. A selectable row (and every cell of one), and every cell
// added as selectable, is one of the list's selectable entries: hidden while the list is
// collapsed. This is the full row, the one a list makes with addRow; the plain form of a row
// (no caption part, children only through addToRow) is ListHeaderRow, a class of its own.
class ListRow : public BoxContainer, public ItemContainer {
public:
    ListRow(ListWidget* list, const GuiContext& context, int orientation, bool selectable, bool noItemCaption);
    ~ListRow() override;

    // Adds a child (not owned): the caption's binding and size rules, then the child, then, for
    // a selectable child or row, the list's selectable entries and, in a list with a column
    // group, the group's report of the child with its column (its share of the group's width).
    void addToRow(Widget* child, bool selectable, float column, SettingsItem* item);
    // Children come through addToRow: not selectable, column 0, no item.
    void addChild(Widget* child) override { addToRow(child, false, 0.0f, nullptr); }
    DisplayText& caption() { return caption_; }
    bool selectable() const { return selectable_; }
    bool noItemCaption() const { return noItemCaption_; }
    ListWidget* list() const { return list_; }
    // Keeps the row at its own size, its caption centred in its line: a column of small widgets
    // (a list's remove buttons) then stands beside the others line for line instead of being
    // stretched over the list's height.
    void applyRowPolicy();

    // Hidden on request, or while every child is hidden or floating (the floating caption never
    // counts).
    bool isHideRequested() override;
    // The widget base, then the list looks again whether any of its selectable entries shows.
    bool applyHidden(bool notify) override;

    Widget* addItem(Widget* widget, bool advanced, float weight, SettingsItem* item) override;
    int itemAxis() const override { return axis(); }
    Widget* popupLayer() const override;
    PopupDialog* ownerPopup() const override;
    ListWidget* ownerList() const override { return list_; }

private:
    ListWidget* list_;
    bool selectable_;
    bool noItemCaption_;
    DisplayText caption_;
};
