#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/PanelWidget.h"
#include "gui/toolkit/ScrollPanel.h"
#include "gui/toolkit/TitleRow.h"

#include <memory>
#include <vector>

class ItemBinding;
class ItemRow;
class ListGroup;
class PageHost;
class PopupHost;
class SettingsItem;

// The common part of popups and pages: a column of an optional title row, then the body panel
// holding the scroll panel around the content box, in which the sections (ItemRow) stand. It is
// bound to its settings item (its caption and visibility) and hosted by a PageHost (the page
// registry for pages), which shows it. It hides itself while its content box shows nothing.
// Popups opened from inside it (toggle pages) open on a popup layer of its own, made when first
// asked for, so popups nest: a page's layer lies over the page's body, the layer of a popup
// that itself stands on a popup layer lies over the same area as that popup.
class PopupDialog : public BoxContainer {
public:
    explicit PopupDialog(const GuiContext& context);
    ~PopupDialog() override;

    // Binds the popup to its item and adds it to its host (the host's addPage).
    void initForItem(SettingsItem* item, PageHost* host);
    const GuiContext& context() const { return context_; }
    PageHost* host() const { return host_; }
    // The bound item (null without one).
    SettingsItem* item() const;

    // Replaces the title row by a large one for the item; returns it.
    virtual TitleRow* createTitleRow(SettingsItem* titleItem);
    TitleRow* titleRow() const { return titleRow_.get(); }
    // A new section row for the item (null: a section without title).
    ItemRow* addItemRow(SettingsItem* item);
    // 1: the content takes all the height it gets.
    void setFillMode(uint8_t mode);
    uint8_t fillMode() const { return fillMode_; }
    virtual bool fillsHeight() const { return fillMode_ != 0; }
    // True when no child of the content box is shown.
    virtual bool hasNoContent() const;
    // When current in its host, asks the host to show nothing; true then.
    virtual bool closeIfCurrent();
    // Asks the host to show the popup.
    bool show();
    // The popup's own popup layer, the host of the popups opened from inside it: made and
    // attached on the first call, the same one afterwards. The popup owns it and the popups
    // made on it.
    PopupHost* attachedWidget();
    // The popup that the popup's own layer shows; null without a layer or while it shows none.
    PopupDialog* attachedPage() const;
    // Called by the own layer when it opened or closed a popup: while a layer over the body
    // shows one, the body takes the whole height, so the popup has the page's room, not only
    // that of its rows.
    void layerChanged();
    // A page's placement, once while it is built: the page fills its own region again and its
    // content box and scroll panel join the window's two page regions.
    void placeInRegions();

    BoxContainer& contentBox() { return contentBox_; }
    ScrollPanel& scrollPanel() { return scroll_; }
    PanelWidget& bodyPanel() { return body_; }
    std::vector<ListGroup*>& listGroups() { return listGroups_; }
    // Keeps a widget the popup owns (meter bars, toggle-page buttons).
    Widget* own(std::unique_ptr<Widget> widget);

    // A widget that opens the popup (a popup menu button): it re-evaluates its hidden state
    // whenever the popup's changes, so it is hidden while the popup has nothing to show.
    void addOpener(Widget* opener) { openers_.push_back(opener); }
    void removeOpener(Widget* opener);

    // Expands or collapses every list group of the popup, then shows the content from its start.
    void setAllExpanded(bool expanded);
    // Ctrl+Shift+Minus and Ctrl+Shift+Plus.
    bool collapseAll();
    bool expandAll();

    bool isHideRequested() override;
    // A popup of a popup layer whose last shown row goes away closes itself.
    bool applyHidden(bool notify) override;

protected:
    GuiContext context_;
    PageHost* host_ = nullptr;
    std::unique_ptr<ItemBinding> binding_;
    BoxContainer contentBox_;
    ScrollPanel scroll_;
    PanelWidget body_;
    std::unique_ptr<TitleRow> titleRow_;
    uint8_t fillMode_ = 1;
    std::vector<ListGroup*> listGroups_;
    std::vector<std::unique_ptr<ItemRow>> rows_;
    std::vector<std::unique_ptr<Widget>> owned_;
    std::vector<Widget*> openers_;
    MemberDelegate<PopupDialog> collapseAll_;
    MemberDelegate<PopupDialog> expandAll_;

private:
    std::unique_ptr<PopupHost> layer_;

    // Puts the new layer in place: over the body of a page (or a popup of the page registry),
    // over the host's whole area for a popup of a popup layer.
    void attachLayer(PopupHost* layer);
    void applyBodyPolicy();
};
