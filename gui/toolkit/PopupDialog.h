#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/PanelWidget.h"
#include "gui/toolkit/ScrollPanel.h"
#include "gui/toolkit/ItemTitleBar.h"

#include <memory>
#include <string>
#include <vector>

class ItemBinding;
class ItemRow;
class ListGroup;
class PageHost;
class CloseButton;
class SettingsItem;

// The common part of popups and pages: a column of an optional title bar, then the body panel
// holding the scroll panel around the content box, in which the sections (ItemRow) stand. It is
// bound to its settings item (its caption, visibility and dimmed look) and hosted by a PageHost
// (the page registry for pages), which shows it. It is hidden while its content box shows
// nothing. Popups opened from inside it (toggle pages) open on a popup layer of its own, made
// when first asked for, so popups nest.
//
// This base kind is what the page registry shows: its layer lies over its body. The popups that
// a host makes to stand on their own over the screen are StandalonePopup and MenuPopup
// (PageHost::newPopup, newMenuPopup, newMenuPopupForItem), which take the popup looks and
// regions (applyStyle), set their title above the body and put their layer over the host's area.
class PopupDialog : public BoxContainer {
public:
    // A popup with a title of its own (none: no title) and no item, added to its host (the host's
    // addPage; none: it stands alone). Whoever made it hands it to the host to own (PageHost::adopt).
    explicit PopupDialog(const GuiContext& context, const std::string& title = std::string(), PageHost* host = nullptr);
    // The item form (initForItem): the same, titled with the item's label up to the first "|"
    // (null: no item, no title), then bound to the item; the binding is refreshed at once, so the
    // popup's hide request and dimmed look follow the item from the start. The binding answers
    // the item only while its kind is one of the settings kinds (TYPE_EMPTY .. TYPE_LISTMANAGER).
    PopupDialog(const GuiContext& context, SettingsItem* item, PageHost* host);
    ~PopupDialog() override;

    // The screen's creation context (the popup's own outside a screen).
    const GuiContext& creationContext() const override;
    PageHost* host() const { return host_; }
    // The bound item (null without one, or while the binding does not answer it).
    SettingsItem* item() const;
    // The text the popup was made with, or its item's label up to the first "|".
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }

    ItemTitleBar* titleBar() const { return titleBar_; }
    // A new section row for the item (null: a section without title).
    ItemRow* addItemRow(SettingsItem* item);
    // Appends a widget to the content box in the popup content look.
    void addStyledContent(Widget* widget);
    // Stores the fill mode and gives the content box its vertical policy from the mode read back
    // through fillMode: 4 (the content takes all the height it gets) when that is not 0, else 1.
    void setFillMode(uint8_t mode);

    // --- The popup's own operations, in this order after the box's ---
    // Replaces the title bar in view by a large one for the item; returns it. A replaced title
    // bar leaves the view and stays the popup's own. This base kind appends it to the content
    // box; a standalone popup and a page put it above the body instead.
    virtual ItemTitleBar* createTitleBar(SettingsItem* titleItem);
    // When current in its host, asks the host to show nothing; true then.
    virtual bool closeIfCurrent();
    // The popup's close delegate (closeIfCurrent), for a button that closes the popup.
    Delegate* closeDelegate() { return &close_; }
    // Puts the new layer in place: over the body.
    virtual void attachLayer(CloseButton* layer);
    // The fill mode the content box's policy follows: the stored one (a page answers its own).
    virtual uint8_t fillMode() const { return fillMode_; }
    // True when no child of the content box other than the title bar is shown.
    virtual bool isContentEmpty() const;

    // Asks the host to show the popup.
    bool show();
    // The popup's own popup layer, the host of the popups opened from inside it: made and
    // attached on the first call, the same one afterwards. The popup owns it and the popups
    // made on it.
    CloseButton* attachedWidget();
    // The popup that the popup's own layer shows; null without a layer or while it shows none.
    PopupDialog* attachedPage() const;
    // Called by the own layer when it opened or closed a popup: while a layer over the body
    // shows one, the body takes the whole height, so the popup has the page's room, not only
    // that of its rows.
    void layerChanged();
    // A page's placement, once while it is built: the page fills its own region again and its
    // content box and scroll panel join the window's two page regions.
    void placeInRegions();
    // The looks and regions of a popup that stands on its own over the screen, once, right
    // after it is made: Escape closes it while it is current, it takes the standalone popup
    // look and the popup region, its content box the popup content region and its scroll panel
    // the popup scroll region.
    void applyStyle();
    // A widget that opens the popup (a popup menu button), for a menu popup: the popup hides
    // the widget while it has nothing to show, and its content box takes the menu content
    // region.
    void addButton(Widget* opener);

    BoxContainer& contentBox() { return contentBox_; }
    ScrollPanel& scrollPanel() { return scroll_; }
    PanelWidget& bodyPanel() { return body_; }
    std::vector<ListGroup*>& listGroups() { return listGroups_; }
    // Keeps a widget the popup owns (meter bars, toggle-page buttons).
    Widget* own(std::unique_ptr<Widget> widget);
    const std::vector<std::unique_ptr<Widget>>& ownedChildren() const { return owned_; }

    // Expands or collapses every list group of the popup, then shows the content from its start.
    void setAllExpanded(bool expanded);
    // Ctrl+Shift+Minus and Ctrl+Shift+Plus.
    bool collapseAll();
    bool expandAll();

    // The popup keeps the widget base's applyHidden: it re-evaluates its own visibility and tells
    // its parent. The layout's re-measure step takes applyHidden's answer as "this widget was
    // re-evaluated"; a popup that only flipped its flag would keep a stale visibility and size,
    // and a page whose rows come after it was built would show nothing. The host still decides
    // what shows: it refuses a popup whose applied hidden flag is set.
    bool isHideRequested() override;
    // The dimmed look (state bit 2) on the popup and its content box while its item is disabled.
    void childrenChanged() override;
    // Ignored: the popup's own children are its parts (the body, a title bar, a meter bar), put
    // in place with the box's addChild; content goes to the content box.
    void addChild(Widget* child) override { (void)child; }

protected:
    // Builds a large title bar for the item, makes it the title bar and keeps it among the
    // owned children; the caller puts it in place.
    ItemTitleBar* makeTitleBar(SettingsItem* titleItem);

    // The context the popup builds its parts with (the host's creation context when there is a
    // screen: creationContext).
    GuiContext context_;
    std::string title_;
    PageHost* host_ = nullptr;
    MemberDelegate<PopupDialog> close_;
    BoxContainer contentBox_;
    ScrollPanel scroll_;
    PanelWidget body_;

private:
    std::unique_ptr<CloseButton> layer_;

protected:
    uint8_t fillMode_ = 1;
    MemberDelegate<PopupDialog> collapseAll_;
    MemberDelegate<PopupDialog> expandAll_;
    ItemTitleBar* titleBar_ = nullptr;
    // Rows and title bars the popup made (item rows among them), meter bars and toggle-page
    // buttons.
    std::vector<std::unique_ptr<Widget>> owned_;
    std::vector<ListGroup*> listGroups_;
    std::unique_ptr<ItemBinding> binding_;

private:
    void applyBodyPolicy();
};
