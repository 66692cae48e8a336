#pragma once

#include "gui/toolkit/Widget.h"

// A plain, empty panel that keeps a place in a row or column: it takes its size from its region
// and nothing else. It lets the pointer through and is floating, so a row or column that holds
// nothing else counts as having nothing to show.
class StyledPanel : public Widget {
public:
    explicit StyledPanel(LayoutRegion* region);
};
