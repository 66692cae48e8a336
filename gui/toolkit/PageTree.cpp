#include "gui/toolkit/PageTree.h"

#include "gui/toolkit/Page.h"
#include "gui/toolkit/PageRegistry.h"

PageTree::PageTree(PageRegistry* registry, bool side)
    : TreeList<Page*>(registry->creationContext(), side ? 0 : 2, 0, false, true), registry_(registry)
{
}

PageTree::~PageTree() = default;

bool PageTree::addPage(Page* page, Page* parent)
{
    TreeNode* parentRow = valueRows_[parent];
    TreeNode* row = addRow(page->title(), parentRow, false);
    valueRows_[page] = row;
    return page->addListener(this);
}

bool PageTree::addPage(Page* page, Page* parent, int32_t icon, bool withCaption)
{
    (void)icon;
    (void)withCaption;
    return addPage(page, parent);
}

bool PageTree::addLevel(Page* page, Page* parent, int32_t icon, bool withCaption)
{
    (void)icon;
    (void)withCaption;
    return addPage(page, parent);
}

bool PageTree::visibilityChanged(Page* page, bool visible)
{
    TreeNode* row = valueRows_[page];
    if (row != nullptr) {
        if (visible && !hasRowValue(row))
            setValue(row, page);
        else if (!visible && hasRowValue(row))
            removeValue(row);
        if (registry_->onPageVisibility(page, visible))
            activeChanged(page, visible);
    }
    // A row is shown while it has a page, or a row under it does: the tree shows nothing exactly
    // when no row has one.
    return !hasAnyRowValue();
}

void PageTree::activeChanged(Page* page, bool active)
{
    if (page == nullptr)
        return;
    if (active) {
        TreeNode* row = valueRows_[page];
        if (row != nullptr && hasRowValue(row)) {
            selectByValue(page);
            // Mend of a fault: a page shown by other means than the pointer (back and forward, a
            // link) lost the highlight again at once to the row under a resting pointer, since
            // the window sends the pointer's place again after every new layout and the move
            // handler focuses the row under it; the highlight would then mark a page not in
            // view. The pointer's place is kept as the anchor, so the row under a resting
            // pointer takes the highlight only once the pointer moves.
            recordAnchor();
        }
        return;
    }
    if (hasValue() && value() == page)
        selectByValue(nullptr);
}

// The tree list over pages is this class itself (no class stands between it and the tree list
// of pages), so it answers the router's activation: the chosen row's page is shown.
void PageTree::activate(HostWindow* window)
{
    (void)window;
    if (!hasValue() || value() == nullptr)
        return;
    value()->show();
    if (onChosen)
        onChosen();
}
