#pragma once

#include "gui/toolkit/ItemButton.h"
#include "gui/toolkit/ScrollPanel.h"
#include "gui/toolkit/WidgetOptions.h"

#include <memory>

class PageTree;

// A level of a page navigator in the top bar: a button with an optional icon and caption whose
// drop-down list (a page tree) opens under it on the popup layer. A press toggles the list; a
// press that leaves the list closed (the list is empty, or the press closed it) sends the entry
// event 4, which its level answers by opening the level page. A press elsewhere closes the list.
class NavigatorEntry : public ItemButton {
public:
    static constexpr int kEntryClicked = 4;

    NavigatorEntry(const GuiContext& context, const WidgetPlacement& placement, const std::string& caption,
                   int32_t iconFace, int32_t iconCode);
    ~NavigatorEntry() override;

    // The entry's list (not owned); it opens in a scroll panel on the placement's popup layer.
    void setOptionSource(PageTree* list);
    void setOpen(bool open);
    bool isOpen() const { return open_; }
    // Applies a state to the icon and the caption (the current-page mark uses bit 4).
    void forwardState(uint32_t mask1, uint32_t mask2, bool on);

    bool onEntryPress(HostWindow* window);
    bool onOutsidePress(HostWindow* window);

private:
    WidgetPlacement placement_;
    PageTree* list_ = nullptr;
    std::unique_ptr<ScrollPanel> panel_;
    bool open_ = false;
    MemberDelegate<NavigatorEntry> entryPress_;
    MemberDelegate<NavigatorEntry> outsidePress_;
};
