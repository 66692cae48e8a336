#pragma once

#include "gui/toolkit/DelegateButton.h"
#include "gui/toolkit/ListWidget.h"
#include "gui/toolkit/ScrollPanel.h"
#include "gui/toolkit/TextButton.h"

#include <memory>
#include <vector>

class ListManagerItem;

// The remove button of one entry of a list group: an icon-only delegate button (the trash
// glyph, no caption) that removes its entry from the list-manager item. It is built as the
// delegate button's icon-and-text build makes it (face, glyph, no caption, its click delegate,
// style code 0), so its icon is the button's own child. It takes the wide buttons' side-button
// look on its own parts (the button in the side-button region and style, the glyph in the
// side-button icon region), so that it stands in the table as "Add item" stands under it; it has
// no inner box, and its hover and dimmed looks are the delegate button's: an inner box looks
// right only through the wide button's own hover and dimmed operations, which a delegate button
// does not have, so it would keep a look of its own that the button's state never reaches.
class EntryRemoveButton : public DelegateButton {
public:
    EntryRemoveButton(const GuiContext& context, ListManagerItem* item, int32_t index);
    // The click: the item removes this button's entry (when its limits allow it).
    bool onClicked(HostWindow* window);
    ListManagerItem* item() const { return item_; }
    int32_t index() const { return index_; }

private:
    ListManagerItem* item_;
    int32_t index_;
    MemberDelegate<EntryRemoveButton> clickDelegate_;
};

// A table of the entries of a list-manager item (TYPE_LISTMANAGER): one remove button per entry
// on the left, one column per setting of an entry (with an optional header text) and an
// "Add item" button below. The buttons call the item's count operations; the group enables,
// disables and hides them by the item's count and limits: entries at or beyond the count are
// hidden, the first kept rows cannot be removed, the add button stops at the maximum. The
// table scrolls inside a panel of its own when it gets less room than its rows want; "Add item"
// stands below that panel and stays in view.
class ListManagerGroup : public ListWidget {
public:
    ListManagerGroup(PopupDialog* popup, SettingsItem* item, Widget* host, bool hasHeaders, bool advanced);
    ~ListManagerGroup() override;

    // Column index (made on first use; -1: the remove buttons' column).
    ListRow* rowAt(int32_t index, bool advanced);
    // The remove button of the next entry.
    void addEntry();
    void update() override;
    void setEnabled(bool on) override;
    // The item's enabled flags changed: the buttons follow them. The list's own dimmed look
    // (its title and chevron) follows the item first, through the list's own operation: issue
    // 93 found the schedule list's title left dimmed while the schedule was on, a live table
    // drawn as if dead, because the group's override took that step away.
    void childrenChanged() override
    {
        ListWidget::childrenChanged();
        update();
    }
    bool onAddClicked(HostWindow* window);

    TextButton& addButton() { return addButton_; }
    ScrollPanel& scroller() { return *scroller_; }
    const std::vector<std::unique_ptr<EntryRemoveButton>>& removeButtons() const { return removeButtons_; }

private:
    bool hasHeaders_;
    ListManagerItem* listItem_;
    MemberDelegate<ListManagerGroup> addDelegate_;
    std::unique_ptr<ScrollPanel> scroller_;
    // Holds the add button under the table: a box, because a plain widget gives its children no
    // room of their own and the button would have none to be clicked in.
    BoxContainer buttonBar_;
    TextButton addButton_;
    std::vector<std::unique_ptr<EntryRemoveButton>> removeButtons_;
    ListRow* firstRow_ = nullptr;
};
