#pragma once

#include <memory>
#include <string>
#include <vector>

class ListWidget;
class PopupDialog;
class SettingsItem;
class Widget;

// The part of the containers that hold menus (section rows, meter bars, control groups): the
// popup or page they belong to and the menu lists they own.
class ListGroup {
public:
    explicit ListGroup(PopupDialog* popup);
    virtual ~ListGroup();

    // Makes a menu for the item (advanced: hidden until the user expands; url: the page the
    // menu's title leads to), keeps it and shows it; returns it.
    virtual ListWidget* addMenu(SettingsItem* item, bool advanced, const std::string& url) = 0;
    // The widgets whose visibility decides whether the container has anything to show.
    virtual std::vector<Widget*> members() const = 0;
    // Expands or collapses every owned menu.
    virtual void setExpandedAll(bool expanded);
    // True when every member is hidden or disabled (true for none).
    bool allHiddenOrDisabled() const;
    // True when every member has its hide applied or floats out of the layout (true for none):
    // a disabled member that still shows keeps its container shown.
    bool allMembersHidden() const;
    PopupDialog* popup() const { return popup_; }
    const std::vector<std::unique_ptr<ListWidget>>& lists() const { return lists_; }

protected:
    PopupDialog* popup_;
    std::vector<std::unique_ptr<ListWidget>> lists_;
};
