#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/ItemContainer.h"

class ListWidget;

// The container of a group of widgets in a menu column (the screen description's "group"
// entries): a row (or column) of its own in the popup's content, laid out across its container;
// it joins the content region of its page or popup when it is made. Its widgets come through
// addItem (a plain addChild is ignored); an advanced widget, and every widget of an advanced
// group, is one of the owner list's selectable entries: hidden while the list is collapsed.
// It is the plain form of a list row, kept as a class of its own beside ListRow rather than a
// ListRow that addRow later switches to the full rules: it has no caption part, takes no plain
// child and leaves its shown state to the base, and it carries the layer and popup that the
// widgets made into it ask for, which a full row reads from its list.
class ListHeaderRow : public BoxContainer, public ItemContainer {
public:
    ListHeaderRow(ListWidget* list, int orientation, bool selectable, Widget* layer, PopupDialog* popup);

    // Adds the child, then, for a selectable child or row, registers it with the owner list and,
    // in a list with a column group, reports it with its column.
    void addToRow(Widget* child, bool selectable, float column, SettingsItem* item);
    void addChild(Widget* child) override { (void)child; }
    // Hidden on request, or while none of its children would show.
    bool isHideRequested() override;

    Widget* addItem(Widget* widget, bool advanced, float weight, SettingsItem* item) override;
    int itemAxis() const override { return axis(); }
    Widget* popupLayer() const override { return layer_; }
    PopupDialog* ownerPopup() const override { return popup_; }
    ListWidget* ownerList() const override { return list_; }
    bool selectable() const { return selectable_; }

private:
    ListWidget* list_;
    bool selectable_;
    Widget* layer_;
    PopupDialog* popup_;
};
