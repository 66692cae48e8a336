#include "gui/toolkit/TreeNode.h"

#include <algorithm>

TreeNode::TreeNode(TreeRowHost* host, const std::vector<int32_t>& caption, bool withCheckBox)
    : BoxContainer(1), host_(host),
      checkMarks_(withCheckBox ? std::make_unique<CheckMarkIcons>(host->context, host->styleCode) : nullptr),
      line_(host->context, caption, host->styleFlag != 0, host->styleCode, checkMarks_.get())
{
    setSizePolicy(4, 0);
    Widget::addChild(&line_);
    setHidden(!host_->passesFilter(this));
}

TreeNode::~TreeNode()
{
    checkMarks_.reset();
    childBox_.reset();
}

std::vector<TreeNode*> TreeNode::childRows() const
{
    std::vector<TreeNode*> rows;
    if (childBox_)
        for (Widget* w : childBox_->children())
            rows.push_back(static_cast<TreeNode*>(w));
    return rows;
}

// --- Nesting ---

void TreeNode::addChildRow(TreeNode* row)
{
    if (!childBox_) {
        childBox_ = std::make_unique<TreeChildBox>();
        // A new parent starts collapsed.
        childBox_->forceHide();
        Widget::addChild(childBox_.get());
    }
    childBox_->addRow(row);
    row->setParentRow(this);
}

bool TreeNode::removeChildRow(TreeNode* row)
{
    if (!childBox_ || !childBox_->removeChild(row))
        return false;
    row->setParentRow(nullptr);
    return true;
}

void TreeNode::setParentRow(TreeNode* parent)
{
    if (parentRow_ != nullptr)
        parentRow_->refreshAfterChildrenChanged();
    parentRow_ = parent;
    setLevelRecursive(parent != nullptr ? parent->level() + 1 : 0);
    if (parent != nullptr) {
        parent->refreshAfterChildrenChanged();
        line_.setIndented(true);
    } else {
        line_.setIndented(host_->topRowsIndented());
    }
}

void TreeNode::refreshAfterChildrenChanged()
{
    // Everything from the rows as they stand, not from the row that came or went alone: the shown
    // state of every child and the stored widths of all of them, so that a child hidden or resized
    // without its parent hearing of it counts from here on.
    applyHidden(true);
    updateLineWidths();
    updateLabelWidth();
}

void TreeNode::setLevelRecursive(int32_t level)
{
    if (!line_.setLevel(level))
        return;
    for (TreeNode* child : childRows())
        child->setLevelRecursive(level + 1);
}

void TreeNode::updateLineWidths()
{
    int32_t lineMin = 0, extent = 0;
    if (!hidden_) {
        lineMin = line_.measuredMinimum().width;
        extent = line_.captionExtent();
        forEachChildRow([&](const TreeNode& child) {
            lineMin = std::max(lineMin, child.lineMinWidth_);
            extent = std::max(extent, child.captionExtent_);
        });
    }
    setLineWidths(lineMin, extent);
}

void TreeNode::setLineWidths(int32_t lineMin, int32_t extent)
{
    if (lineMin == lineMinWidth_ && extent == captionExtent_)
        return;
    lineMinWidth_ = lineMin;
    captionExtent_ = extent;
    if (parentRow_ != nullptr)
        parentRow_->updateLineWidths();
    else
        host_->indentWidthsChanged();
}

void TreeNode::updateLabelWidth()
{
    int32_t width = 0;
    if (!hidden_) {
        width = line_.caption().reservedGlyphs();
        forEachChildRow([&](const TreeNode& child) { width = std::max(width, child.labelWidth_); });
    }
    setLabelWidth(width);
}

void TreeNode::setLabelWidth(int32_t width)
{
    if (width == labelWidth_)
        return;
    labelWidth_ = width;
    if (parentRow_ != nullptr)
        parentRow_->updateLabelWidth();
    else
        host_->labelWidthChanged();
}

void TreeNode::refreshWidths(bool lines, bool label)
{
    if (lines)
        updateLineWidths();
    if (label)
        updateLabelWidth();
}

// --- Check marks ---

bool TreeNode::setOwnState(int32_t state)
{
    return checkMarks_ != nullptr && checkMarks_->setCurrentIndex(state);
}

int32_t TreeNode::aggregate() const
{
    bool ticked = false, unticked = false;
    for (const TreeNode* child : childRows()) {
        if (child->checkMarks_ == nullptr)
            continue;
        const int32_t s = child->checkState();
        if (s == 1)
            return 1;
        if (s >= 2)
            ticked = true;
        else if (!child->hiddenApplied() && !child->floating())
            unticked = true;
        if (ticked && unticked)
            return 1;
    }
    if (!ticked)
        return 0;
    return checkMarks_ != nullptr ? checkMarks_->tickState() : 2;
}

void TreeNode::pushCheckDown(int32_t state)
{
    if (state == 1)
        return;
    for (TreeNode* child : childRows()) {
        if (!child->host_->isEnabled())
            break;
        CheckMarkIcons* box = child->checkMarks_.get();
        if (box == nullptr || !box->checkable)
            continue;
        const int32_t v = state == 0 ? 0 : box->tickState();
        if (child->setOwnState(v))
            child->pushCheckDown(v);
    }
}

void TreeNode::refreshCheckUpwards(int32_t state)
{
    TreeNode* r = this;
    int32_t s = state;
    while (r != nullptr) {
        int32_t next = 1;
        if (s != 1) {
            if (!r->childBox_)
                return;
            next = r->aggregate();
        }
        const bool changed = r->setOwnState(next);
        r = r->parentRow_;
        s = next;
        if (!changed)
            return;
    }
}

void TreeNode::toggleCheck(bool force)
{
    if (!checkMarks_ || (!checkMarks_->checkable && !force))
        return;
    const int32_t t = checkState() >= 2 ? 0 : checkMarks_->tickState();
    if (!setOwnState(t))
        return;
    pushCheckDown(t);
    if (parentRow_ != nullptr) {
        const int32_t ps = parentRow_->aggregate();
        if (parentRow_->setOwnState(ps) && parentRow_->parentRow_ != nullptr)
            parentRow_->parentRow_->refreshCheckUpwards(ps);
    }
}

void TreeNode::setCheckState(int32_t state)
{
    if (!setOwnState(state))
        return;
    if (state != 1)
        pushCheckDown(state);
    if (parentRow_ != nullptr) {
        const int32_t ps = state == 1 ? 1 : parentRow_->aggregate();
        if (parentRow_->setOwnState(ps) && parentRow_->parentRow_ != nullptr)
            parentRow_->parentRow_->refreshCheckUpwards(ps);
    }
}

bool TreeNode::isCheckActive() const
{
    return host_->isEnabled() && (!checkMarks_ || checkMarks_->checkable);
}

void TreeNode::setCheckLocked(bool locked)
{
    if (checkMarks_)
        checkMarks_->lockedTick = locked;
}

void TreeNode::setEnabled(bool on)
{
    setState(16, 0, !on);
    if (!checkMarks_)
        return;
    checkMarks_->checkable = on;
    if (parentRow_ == nullptr)
        return;
    const int32_t ps = checkState() == 1 ? 1 : parentRow_->aggregate();
    if (parentRow_->setOwnState(ps) && parentRow_->parentRow_ != nullptr)
        parentRow_->parentRow_->refreshCheckUpwards(ps);
}

// --- Collapsing, captions, navigation ---

void TreeNode::setCollapsed(bool collapse)
{
    if (!childBox_ || !expanderShown() || isCollapsed() == collapse)
        return;
    line_.setCollapsedIcon(collapse);
    revealDescendant(this);
    childBox_->setForcedShown(!collapse);
}

void TreeNode::setCaption(const std::string& utf8)
{
    line_.caption().setText(utf8);
    refreshWidths(true, true);
}

void TreeNode::reserveCaptionGlyphs(int32_t count)
{
    line_.caption().setGlyphCapacity(count);
    refreshWidths(false, true);
}

TreeNode* TreeNode::topRow()
{
    TreeNode* r = this;
    while (r->parentRow_ != nullptr)
        r = r->parentRow_;
    return r;
}

TreeNode* TreeNode::lastShownRow()
{
    if (!expanderShown() || isCollapsed() || !childBox_)
        return this;
    const std::vector<TreeNode*> rows = childRows();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (!(*it)->hidden())
            return *it;
    return this;
}

TreeNode* TreeNode::previousVisibleRow(TreeNode* from)
{
    if (from == nullptr || from == this) {
        if (parentRow_ != nullptr) {
            TreeNode* x = parentRow_->previousVisibleRow(this);
            if (!x->hidden())
                return x;
        }
        return this;
    }
    if (expanderShown() && !isCollapsed() && childBox_) {
        TreeNode* candidate = nullptr;
        bool passed = false;
        const std::vector<TreeNode*> rows = childRows();
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            if (*it == from) {
                candidate = nullptr;
                passed = true;
                continue;
            }
            if (!(*it)->hidden() && candidate == nullptr) {
                candidate = (*it)->lastShownRow();
                if (passed)
                    break;
            }
        }
        if (candidate != nullptr)
            return candidate;
    }
    if (hidden_) {
        TreeNode* y = previousVisibleRow(this);
        return y->hidden() ? from : y;
    }
    return this;
}

TreeNode* TreeNode::nextVisibleRow(TreeNode* from)
{
    if (from != nullptr && from != this) {
        TreeNode* candidate = nullptr;
        TreeNode* result = nullptr;
        bool passed = false;
        for (TreeNode* row : childRows()) {
            if (row == from) {
                candidate = nullptr;
                passed = true;
                continue;
            }
            if (!row->hidden() && candidate == nullptr) {
                if (passed) {
                    result = row;
                    break;
                }
                candidate = row;
            }
        }
        if (result == nullptr)
            result = candidate;
        if (result != nullptr)
            return result;
        if (parentRow_ != nullptr) {
            TreeNode* x = parentRow_->nextVisibleRow(this);
            if (!x->hidden() && x != this)
                return x;
        }
        return from;
    }
    if (!expanderShown() || isCollapsed())
        return parentRow_ != nullptr ? parentRow_->nextVisibleRow(this) : this;
    for (TreeNode* row : childRows())
        if (!row->hidden())
            return row;
    return this;
}

void TreeNode::applyVisibilityFilter()
{
    setHidden(!host_->passesFilter(this));
}

// --- Widget operations ---

bool TreeNode::isHideRequested()
{
    if (!hideRequested_)
        return false;
    if (checkMarks_)
        return true;
    return !(childBox_ && childBox_->hasShownRow);
}

bool TreeNode::applyHidden(bool notify)
{
    if (notify && childBox_) {
        bool any = false;
        forEachChildRow([&](const TreeNode& row) { any = any || !row.hidden(); });
        childBox_->hasShownRow = any;
    }
    return applyHiddenState(notify);
}

bool TreeNode::applyHiddenState(bool notify)
{
    const bool wasInvisible = !expanderShown();
    line_.showExpander(childBox_ && childBox_->hasShownRow);
    const bool changed = Widget::applyHidden(notify);
    if (changed)
        refreshWidths(true, true);
    if (parentRow_ != nullptr) {
        if (notify && changed)
            parentRow_->applyHidden(true);
    } else if (changed || wasInvisible != !expanderShown()) {
        host_->updateTopRowsIndented(*this);
    }
    return changed;
}

void TreeNode::setState(uint32_t mask1, uint32_t mask2, bool on)
{
    line_.setState(mask1, mask2, on);
    if (checkMarks_)
        checkMarks_->setState(mask1, mask2, on);
    Widget::setState(mask1, mask2, on);
}

void TreeNode::arrangeChildren()
{
    BoxContainer::arrangeChildren();
    refreshWidths(true, false);
}
