#pragma once

#include "gui/toolkit/GuiContext.h"

#include <cstdint>

class TreeNode;

// The interface through which tree rows talk to the list that owns them: width changes of top
// rows, the filter, and whether the list is enabled. The list embeds it and hands it to every row.
class TreeRowHost {
public:
    virtual ~TreeRowHost() = default;

    GuiContext context;
    // The list's style code (also the size code of the check-box icons) and row style flag.
    int16_t styleCode = 0;
    uint8_t styleFlag = 0;

    // A top row's lineMinWidth or captionExtent changed.
    virtual void indentWidthsChanged() = 0;
    // A top row's labelWidth changed.
    virtual void labelWidthChanged() = 0;
    // A row was shown or hidden, or its chevron was: when it is a top row, the list takes again
    // whether any shown top row shows its chevron and gives a new answer to every top row's line.
    // The row that changed is passed so that the list updates its count of indenting top rows for
    // it alone instead of going over every top row again.
    virtual void updateTopRowsIndented(const TreeNode& row) = 0;
    virtual bool topRowsIndented() const = 0;
    // Whether the row passes the list's filter (data is bound to it).
    virtual bool passesFilter(const TreeNode* row) const = 0;
    virtual bool isEnabled() const = 0;
};
