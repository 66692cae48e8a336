#pragma once

#include "gui/host/ColourTheme.h"
#include "gui/host/Utf8.h"
#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/InputRouter.h"
#include "gui/toolkit/PanelWidget.h"
#include "gui/toolkit/TreeNode.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

// A list whose rows are tree rows (TreeNode): a panel whose main child is the box of top rows,
// the host of its rows (widths, filter, enabled state) and an input router over its rows. The
// value type is what the list's owner binds to each row (a group identifier, an option value,
// a page). A row is shown only while a value is bound to it. The list owns the rows it creates
// with addRow; rows handed in with insertRow stay their owner's.
//
// Activation (the list form): a row without a check box does nothing; a row with a shown
// chevron toggles open or closed unless the pointer is on its check box; otherwise its check
// mark toggles. Lists over pages replace it (PageTree).
template <class Value>
class TreeList : public PanelWidget, public TreeRowHost, public InputRouter<TreeNode, Value> {
public:
    using Router = InputRouter<TreeNode, Value>;

    // styleCode: the check-mark size code and row look (0 side look, 2 list look); styleFlag:
    // the row style flag.
    TreeList(const GuiContext& context, int16_t styleCode, uint8_t styleFlag, bool activateWithoutCapture,
             bool selectsByValue)
        : Router(this, selectsByValue, activateWithoutCapture), rowBox_(1)
    {
        this->context = context;
        this->styleCode = styleCode;
        this->styleFlag = styleFlag;
        rowBox_.setStyle(context.themeStyle(&ColourTheme::treeListStyle));
        rowBox_.setSizePolicy(4, 0);
        PanelWidget::addChild(&rowBox_, true);
    }
    ~TreeList() override
    {
        // The last rows made go first: each row leaves the lists of its style, region and fonts,
        // which find it at their end then.
        while (!ownedRows_.empty())
            ownedRows_.pop_back();
    }

    // A row with the caption under parent (null: top level); the list owns it.
    TreeNode* addRow(const std::string& caption, TreeNode* parent, bool withCheckBox)
    {
        auto row = std::make_unique<TreeNode>(this, utf8ToCodePoints(caption), withCheckBox);
        TreeNode* r = row.get();
        ownedRows_.push_back(std::move(row));
        insertRow(r, parent);
        return r;
    }
    // Puts an existing row into the list without taking ownership.
    void insertRow(TreeNode* row, TreeNode* parent)
    {
        allRows_.push_back(row);
        this->rows().push_back(row);
        if (parent != nullptr) {
            parent->addChildRow(row);
            return;
        }
        rowBox_.addChild(row);
        topRows_.push_back(row);
        // The list's figures over its top rows are maxima and "any": a new top row is measured
        // alone, so that a list of many rows is built in time in proportion to them.
        updateTopRowsIndented(*row);
        // The new row takes the list's flag as well, so that its caption lines up with those of
        // the rows above it that already leave room for a chevron. With it every top row's line
        // holds the list's flag at all times (a row that becomes a top row by leaving its parent
        // takes it in TreeNode::setParentRow, and nothing else sets a top row's flag), so the rows
        // already in the box are given the flag only when it changes (setTopRowsIndented): a pass
        // over every top row at each insertion would change no line and build a list of n top
        // rows in time in the square of n, the slow start that a layout of many pages had.
        row->line().setIndented(topRowsIndented_);
        if (measureAnew_) {
            // The stored maxima still hold rows that left: measure the rows the list has now.
            measureAnew_ = false;
            indentWidthsChanged();
            labelWidthChanged();
            return;
        }
        widenForTopRow(*row);
        topRowAdded(*row);
    }
    // Takes a row out of its parent row or the top level; the row vectors keep it.
    void removeRow(TreeNode* row)
    {
        if (row->parentRow() != nullptr) {
            row->parentRow()->removeChildRow(row);
            return;
        }
        rowBox_.removeChild(row);
        topRows_.erase(std::remove(topRows_.begin(), topRows_.end(), row), topRows_.end());
        indentingTopRows_.erase(row);
        setTopRowsIndented(!indentingTopRows_.empty());
        measureAnew_ = true;
    }
    // Takes every row out (rows made here stay alive until the list is destroyed).
    void clearRows()
    {
        for (TreeNode* row : allRows_) {
            if (row == this->focusedRow())
                this->setFocusItem(nullptr, false, false);
            if (row->parentRow() != nullptr) {
                row->parentRow()->removeChildRow(row);
            } else {
                rowBox_.removeChild(row);
                topRows_.erase(std::remove(topRows_.begin(), topRows_.end(), row), topRows_.end());
            }
        }
        this->resetRows();
        allRows_.clear();
        indentingTopRows_.clear();
        topRowsIndented_ = false;
        measureAnew_ = true;
    }
    void setInactive(bool inactive)
    {
        setState(2, 0, inactive);
        for (TreeNode* row : allRows_)
            row->setState(2, 0, inactive);
    }
    void setAllCollapsed(bool collapse)
    {
        for (TreeNode* row : allRows_)
            row->setCollapsed(collapse);
    }
    // The check-mark toggle of activation (settings-group trees replace it).
    virtual void toggleRowCheck(TreeNode* row) { row->toggleCheck(false); }

    const std::vector<TreeNode*>& allRows() const { return allRows_; }
    const std::vector<TreeNode*>& topRows() const { return topRows_; }
    int32_t lineMinWidth() const { return lineMinWidth_; }
    int32_t captionExtent() const { return captionExtent_; }
    int32_t labelWidth() const { return labelWidth_; }

    // --- Widget ---

    bool canReleaseCapture() override { return Router::pointerLeftAnchor(); }
    void setEnabled(bool on) override
    {
        this->setRouterEnabled(on);
        setState(16, 0, !on);
        for (TreeNode* row : allRows_)
            row->setEnabled(on);
    }
    void addChild(Widget* child) override { (void)child; }
    void removeAllChildren() override { clearRows(); }
    void arrangeChildren() override
    {
        PanelWidget::arrangeChildren();
        boundsPreferred_.width = lineMinWidth_;
    }

    // --- TreeRowHost ---

    void indentWidthsChanged() override
    {
        int32_t lineMin = 0, extent = 0;
        for (const TreeNode* top : topRows_) {
            lineMin = std::max(lineMin, top->lineMinWidth());
            extent = std::max(extent, top->captionExtent());
        }
        setIndentWidths(lineMin, extent);
    }
    void labelWidthChanged() override
    {
        int32_t width = 0;
        bool anyShown = false;
        for (const TreeNode* top : topRows_) {
            width = std::max(width, top->labelWidth());
            anyShown = anyShown || !top->hidden();
        }
        setLabelWidth(width, anyShown);
    }
    void updateTopRowsIndented(const TreeNode& row) override
    {
        // Only a top row of this list counts (a row being made is in no list yet).
        if (row.parentRow() != nullptr || row.parent() != &rowBox_)
            return;
        if (!row.hidden() && row.expanderShown())
            indentingTopRows_.insert(&row);
        else
            indentingTopRows_.erase(&row);
        setTopRowsIndented(!indentingTopRows_.empty());
    }
    bool topRowsIndented() const override { return topRowsIndented_; }
    bool passesFilter(const TreeNode* row) const override { return this->hasRowValue(row); }
    bool isEnabled() const override { return this->enabled(); }

    // --- RowNavigation ---

    int32_t captionColumnWidth() const override { return captionExtent_; }
    int32_t lineWidth() const override { return lineMinWidth_; }
    bool isEmpty() const override { return allRows_.empty(); }
    void activate(HostWindow* window) override
    {
        (void)window;
        TreeNode* row = this->focusedRow();
        if (row == nullptr || row->checkMarks() == nullptr)
            return;
        if (row->expanderShown() && !row->checkMarks()->isPointerInside())
            row->setCollapsed(!row->isCollapsed());
        else
            toggleRowCheck(row);
    }
    void toggle(HostWindow* window) override
    {
        TreeNode* row = this->focusedRow();
        if (row == nullptr)
            return;
        if (row->checkMarks() == nullptr)
            activate(window);
        else
            toggleRowCheck(row);
    }
    TreeNode* parentRow(TreeNode* row) override
    {
        return row->parentRow() != nullptr ? row->parentRow() : rowBefore(row);
    }
    TreeNode* rowBefore(TreeNode* row) override
    {
        TreeNode* p = row->previousVisibleRow(nullptr);
        if (p != row)
            return p;
        TreeNode* top = row->topRow();
        TreeNode* earlier = this->previousRow(topRows_, top);
        if (earlier == top)
            return row;
        return earlier->previousVisibleRow(row);
    }
    TreeNode* rowAfter(TreeNode* row) override
    {
        TreeNode* n = row->nextVisibleRow(nullptr);
        if (n != row)
            return n;
        TreeNode* top = row->topRow();
        TreeNode* later = this->nextRow(topRows_, top);
        return later == top ? row : later;
    }

protected:
    // A top row was put into the list: the label width takes it in (lists that size their labels
    // otherwise measure all their rows again).
    virtual void topRowAdded(const TreeNode& row)
    {
        setLabelWidth(std::max(topLabelWidth_, row.labelWidth()), anyTopRowShown_ || !row.hidden());
    }

    std::vector<TreeNode*> allRows_;
    std::vector<std::unique_ptr<TreeNode>> ownedRows_;
    int32_t lineMinWidth_ = 0;
    int32_t captionExtent_ = 0;
    int32_t labelWidth_ = 0;
    std::vector<TreeNode*> topRows_;
    bool topRowsIndented_ = false;
    BoxContainer rowBox_;

private:
    void setIndentWidths(int32_t lineMin, int32_t extent)
    {
        if (lineMin == lineMinWidth_ && extent == captionExtent_)
            return;
        lineMinWidth_ = lineMin;
        captionExtent_ = extent;
        propagateLayoutChange(this);
        this->widthsChanged();
    }
    void widenForTopRow(const TreeNode& row)
    {
        setIndentWidths(std::max(lineMinWidth_, row.lineMinWidth()), std::max(captionExtent_, row.captionExtent()));
    }
    // width: the widest top row's label; anyShown: whether a top row is shown.
    void setLabelWidth(int32_t width, bool anyShown)
    {
        topLabelWidth_ = width;
        anyTopRowShown_ = anyShown;
        if (anyShown)
            width += static_cast<int32_t>(ellipsisCodePoints.size()) - 1;
        if (width == labelWidth_)
            return;
        labelWidth_ = width;
        RowNavigation<TreeNode>::labelWidthChanged();
    }
    // Gives a changed flag to every top row's line. An unchanged flag is not given again: every
    // top row's line holds it already (see insertRow), and a pass over all top rows at each
    // shown row or chevron is what made a screen of many pages slow to build and free.
    void setTopRowsIndented(bool indented)
    {
        if (indented == topRowsIndented_)
            return;
        topRowsIndented_ = indented;
        for (TreeNode* top : topRows_)
            top->line().setIndented(indented);
    }

    // The shown top rows that show their chevron: while there is one, every top row leaves room
    // for a chevron.
    std::unordered_set<const TreeNode*> indentingTopRows_;
    int32_t topLabelWidth_ = 0;
    bool anyTopRowShown_ = false;
    // A top row left the list since its figures were last worked out over all its top rows.
    bool measureAnew_ = false;
};
