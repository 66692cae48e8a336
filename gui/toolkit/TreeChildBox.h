#pragma once

#include "gui/toolkit/BoxContainer.h"

class TreeNode;

// The column of a tree row's child rows. Rows enter only through addRow (the generic addChild
// does nothing); destroying the box leaves the rows to the list that owns them.
class TreeChildBox : public BoxContainer {
public:
    TreeChildBox() : BoxContainer(1) {}

    void addChild(Widget* child) override { (void)child; }
    void addRow(Widget* row) { Widget::addChild(row); }
    // Whether any row in the box is shown (kept by the row's applyHidden).
    bool hasShownRow = false;
};
