#pragma once

#include "gui/toolkit/PageListener.h"
#include "gui/toolkit/TreeList.h"

#include <functional>

class Page;
class PageRegistry;

// A tree list whose rows are pages: each row shows a page's title, rows nest as the pages nest,
// a row is shown only while its page is visible, the current page's row is the selected one,
// and choosing a row shows its page. The screen's side navigation tree (side look) and the
// drop-down list of every level of a page navigator (list look).
class PageTree : public TreeList<Page*>, public PageListener {
public:
    PageTree(PageRegistry* registry, bool side);
    ~PageTree() override;

    // Adds a row for the page under its parent's row (a top row when the parent has none here).
    bool addPage(Page* page, Page* parent);
    bool addPage(Page* page, Page* parent, int32_t icon, bool withCaption) override;
    bool addLevel(Page* page, Page* parent, int32_t icon, bool withCaption) override;
    bool visibilityChanged(Page* page, bool visible) override;
    void activeChanged(Page* page, bool active) override;
    void activate(HostWindow* window) override;
    // Whether the tree has a row for the page.
    bool hasRow(Page* page) { return this->hasValueRow(page) && this->valueRows_[page] != nullptr; }
    // The page's row (null when the tree has none).
    Widget* rowOf(Page* page) { return hasRow(page) ? this->valueRows_[page] : nullptr; }
    // Called after a row's page was shown by the user. Mend of a fault: a navigator level's
    // drop-down list stayed open over the page just chosen from it; its entry closes the list
    // here.
    std::function<void()> onChosen;

private:
    PageRegistry* registry_;
};
