#pragma once

#include <cstdint>

class ListWidget;
class PopupDialog;
class SettingsItem;
class Widget;

// What the screen's widget-creation operations need of a container: the add-item operation (the
// widget, whether it is advanced, its share of the room and its item) and the axis its items
// line up along (0 a row, 1 a column).
class ItemContainer {
public:
    virtual ~ItemContainer() = default;
    virtual Widget* addItem(Widget* widget, bool advanced, float weight, SettingsItem* item) = 0;
    virtual int itemAxis() const = 0;
    // Whether the container labels its rows itself (its widgets then take the compact form).
    virtual bool labelsRowsItself() const { return false; }
    // The widget under which popups of the container's widgets open.
    virtual Widget* popupLayer() const = 0;
    // The page or popup the container stands in (null: none); the popups its widgets open
    // (toggle pages) open on that popup's own layer.
    virtual PopupDialog* ownerPopup() const = 0;
    // The list whose collapsed state hides the container's advanced widgets (null: none).
    virtual ListWidget* ownerList() const = 0;
};
