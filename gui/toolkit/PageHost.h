#pragma once

#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/PanelWidget.h"
#include "gui/toolkit/SwitchPanel.h"

#include <memory>
#include <string>
#include <vector>

class MenuPopup;
class PopupDialog;
class SettingsItem;
class StandalonePopup;
class Widget;

// The base of the page registry and of the popup layers (CloseButton): a switch panel (its main
// child) that shows one page or popup at a time, and the popups it owns. The registry's panel
// shows its first page at once; a popup layer's adds every popup hidden, to be shown on request.
class PageHost : public PanelWidget {
public:
    PageHost(const GuiContext& context, SwitchPanel::Keep keep);
    ~PageHost() override;

    // Shows the page (null: none); true when it is current afterwards.
    virtual bool showPage(PopupDialog* page) = 0;
    // Makes the page a child of the switch panel.
    virtual void addPage(PopupDialog* page);
    // Whether the host is a popup layer, whose pages are popups shown over the screen rather than
    // pages of the registry with their history. False here (the registry keeps it).
    virtual bool isPopupLayer() const { return false; }
    // Takes ownership of a page.
    void adopt(std::unique_ptr<PopupDialog> page);
    // Lets every owned page go, the last made first (the destructor does the same).
    void releasePages();

    // The popups a host makes to stand on their own: owned by the host, added to it hidden (it
    // shows them on request) and given the popup looks (PopupDialog::applyStyle). A popup with a
    // title and no item shows the title in its title bar.
    StandalonePopup* newPopup(const std::string& title);
    // A menu popup, opened by the opener (null: the opener registers itself later with
    // PopupDialog::addButton).
    MenuPopup* newMenuPopup(Widget* opener, const std::string& title);
    // A menu popup bound to the item (its title, visibility and dimmed look).
    MenuPopup* newMenuPopupForItem(Widget* opener, SettingsItem* item);

    PopupDialog* currentPage() const;
    bool isCurrentPage(const PopupDialog* page) const;
    // Makes the page current (null: none, unless the panel keeps one); false when it is current
    // already, or hidden or floating.
    bool switchTo(PopupDialog* page);
    SwitchPanel& switchPanel() { return pages_; }
    Screen* screen() const { return context_.screen; }
    // What the widgets of the host's popups are made with.
    const GuiContext& creationContext() const override;
    const std::vector<std::unique_ptr<PopupDialog>>& popups() const { return popups_; }

protected:
    GuiContext context_;
    SwitchPanel pages_;
    std::vector<std::unique_ptr<PopupDialog>> popups_;
};
