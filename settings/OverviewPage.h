#pragma once

#include "settings/TablePage.h"

// The overview and window page, the first page of the tree (60 items): two headings, the
// placement and size of the main window with its detected DPI, the client size while the
// program runs inside a host's window, two window switches, the interval of the main waveform
// displays, the start-up pages, the names of the five active presets, the eleven headings of
// the warnings and questions and the 29 hidden flags that silence a warning or question.
//
// Its values live in the display record (window), the live start-up page fields and the
// items themselves; the five active-preset items are made on the preset catalogue's texts, which
// the page-state pass keeps in step with them.
class OverviewPage : public TablePage {
public:
    explicit OverviewPage(PageEnvironment& env);

    // The page's rows, in display order.
    static std::vector<PageRow> makeRows();
};
