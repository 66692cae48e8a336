#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/ItemContainer.h"

// The container of a group of widgets in a menu column (the screen description's "group"
// entries): a row (or column) of its own.
class GroupRow : public BoxContainer, public ItemContainer {
public:
    GroupRow(int axis, Widget* layer, PopupDialog* popup) : BoxContainer(axis), layer_(layer), popup_(popup) {}

    Widget* addItem(Widget* widget, bool advanced, float weight, SettingsItem* item) override
    {
        (void)advanced;
        (void)weight;
        (void)item;
        addChild(widget);
        return widget;
    }
    int itemAxis() const override { return axis(); }
    Widget* popupLayer() const override { return layer_; }
    PopupDialog* ownerPopup() const override { return popup_; }

private:
    Widget* layer_;
    PopupDialog* popup_;
};
