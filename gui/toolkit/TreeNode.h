#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/CheckMarkIcons.h"
#include "gui/toolkit/InputRouter.h"
#include "gui/toolkit/TreeChildBox.h"
#include "gui/toolkit/TreeRowLine.h"
#include "gui/toolkit/TreeRowHost.h"

#include <memory>
#include <string>
#include <vector>

// One row of a tree list: a column of the row's line (indent with the expander, optional check
// mark, caption) and, once the first child row is added, the box of child rows, which collapsing
// hides (a new parent starts collapsed). Every row keeps three widths summarising itself and its
// shown descendants (line minimum, caption extent, caption glyph reservation) so the list can
// give all captions one column; a change is pushed up until a row's values stay the same.
//
// Check states: 0 unticked, 1 mixed, 2 ticked, 3 ticked and locked. A tick spreads down to the
// active child rows and every mark is recomputed upwards from the children. The list owns the
// rows; a row owns its check mark and its child box but not its child rows.
class TreeNode : public BoxContainer {
public:
    TreeNode(TreeRowHost* host, const std::vector<int32_t>& caption, bool withCheckBox);
    ~TreeNode() override;

    TreeRowHost* host() const { return host_; }
    // The row this row is a child of; null for a top-level row. The row's own model keeps the
    // parent this way and nesting, width propagation, check marks and the list's removal all
    // test it against null, so the accessor reads the field as it is. Where a caller speaks of
    // "the parent row, the row itself at the top" (the input router walking up to expand
    // ancestors), that is parentOrSelf below; a walk that stops at null stops at the top row.
    TreeNode* parentRow() const { return parentRow_; }
    TreeChildBox* childBox() const { return childBox_.get(); }
    TreeRowLine& line() { return line_; }
    CheckMarkIcons* checkMarks() const { return checkMarks_.get(); }
    int32_t lineMinWidth() const { return lineMinWidth_; }
    int32_t captionExtent() const { return captionExtent_; }
    int32_t labelWidth() const { return labelWidth_; }
    int32_t level() const { return line_.level(); }
    // The rows of the child box, in order.
    std::vector<TreeNode*> childRows() const;

    // --- Nesting ---

    // Makes row (which has no parent row) a child row of this row.
    void addChildRow(TreeNode* row);
    // Detaches row; false when it is not a child row.
    bool removeChildRow(TreeNode* row);
    void setParentRow(TreeNode* parent);
    void setLevelRecursive(int32_t level);
    void updateLineWidths();
    void updateLabelWidth();

    // --- Check marks ---

    int32_t checkState() const { return checkMarks_ ? checkMarks_->state() : 0; }
    void toggleCheck(bool force);
    void setCheckState(int32_t state);
    bool isCheckActive() const;
    void setCheckLocked(bool locked);
    void pushCheckDown(int32_t state);
    void refreshCheckUpwards(int32_t state);

    // --- Collapsing, captions, navigation, filter ---

    bool isCollapsed() const { return line_.isCollapsed(); }
    bool expanderShown() const { return !const_cast<TreeRowLine&>(line_).expander().hidden(); }
    void setCollapsed(bool collapse);
    void setCaption(const std::string& utf8);
    void reserveCaptionGlyphs(int32_t count);
    // The parent row, or the row itself for a top-level row; never null.
    TreeNode* parentOrSelf() { return parentRow_ != nullptr ? parentRow_ : this; }
    TreeNode* topRow();
    TreeNode* lastShownRow();
    TreeNode* previousVisibleRow(TreeNode* from);
    TreeNode* nextVisibleRow(TreeNode* from);
    void applyVisibilityFilter();

    // --- Widget operations of the row ---

    void setEnabled(bool on) override;
    bool isHideRequested() override;
    bool applyHidden(bool notify) override;
    void setState(uint32_t mask1, uint32_t mask2, bool on) override;
    void arrangeChildren() override;
    void reveal() override { line_.reveal(); }
    void announceDetach() override { line_.announceDetach(); }
    void addChild(Widget* child) override { (void)child; }
    bool removeChild(Widget* child) override
    {
        (void)child;
        return false;
    }

private:
    // The aggregate state of the child rows for this row's own box.
    int32_t aggregate() const;
    bool setOwnState(int32_t state);
    // The line widths and label width refresh starting at this row (own contribution changed).
    void refreshWidths(bool lines, bool label);
    // Stores the widths and pushes a change up to the parent row or the list.
    void setLineWidths(int32_t lineMin, int32_t extent);
    void setLabelWidth(int32_t width);
    // The hidden state and the chevron from hasShownRow as it stands; true when the row was shown
    // or hidden.
    bool applyHiddenState(bool notify);
    // The set of child rows changed (setParentRow): hasShownRow, the chevron and the widths anew.
    void refreshAfterChildrenChanged();
    // Calls f with each row of the child box, in order, without copying the list.
    template <class F>
    void forEachChildRow(F&& f) const
    {
        if (childBox_)
            for (const Widget* w : childBox_->children())
                f(*static_cast<const TreeNode*>(w));
    }

    TreeRowHost* host_;
    std::unique_ptr<CheckMarkIcons> checkMarks_;
    TreeRowLine line_;
    TreeNode* parentRow_ = nullptr;
    std::unique_ptr<TreeChildBox> childBox_;
    int32_t lineMinWidth_ = 0;
    int32_t captionExtent_ = 0;
    int32_t labelWidth_ = 0;
};

// The router's view of tree rows: hit on the line, the expander, the collapse state.
template <>
struct RowTraits<TreeNode> {
    static Widget* hitTarget(TreeNode* row) { return &row->line(); }
    static Widget* expander(TreeNode* row) { return &row->line().expander(); }
    static bool expanderShown(TreeNode* row) { return row->expanderShown(); }
    static bool isCollapsed(TreeNode* row) { return row->isCollapsed(); }
    static void setCollapsed(TreeNode* row, bool collapse) { row->setCollapsed(collapse); }
    // The router's parent row: the row itself for a top-level row, where the field is null.
    static TreeNode* parentOrSelf(TreeNode* row) { return row->parentOrSelf(); }
    static bool hasCheckBox(TreeNode* row) { return row->checkMarks() != nullptr; }
    static void applyVisibilityFilter(TreeNode* row, bool) { row->applyVisibilityFilter(); }
};
