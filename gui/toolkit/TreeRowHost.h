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
    // The answer is that of a recompute over every top row, but the row that changed is passed
    // and the list keeps the set of its indenting top rows up for that row alone. Going over
    // every top row at each change made the page tree of a screen of many pages (a top row per
    // page side by side, each calling in here as it is shown or gets its chevron) take time in
    // the square of the pages to build and free, which held the start the longer the user's
    // layout.json was; the README promises a description of many pages time in proportion to
    // them (bench/ScreenBuild_bench.cpp measures it).
    virtual void updateTopRowsIndented(const TreeNode& row) = 0;
    virtual bool topRowsIndented() const = 0;
    // Whether the row passes the list's filter (data is bound to it).
    virtual bool passesFilter(const TreeNode* row) const = 0;
    virtual bool isEnabled() const = 0;
};
