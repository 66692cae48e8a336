#pragma once

#include "settings/ProcessingPagePasses.h"
#include "settings/TablePage.h"

#include <vector>

class PageEnvironment;

// The processing page as the instance builds it: the edition headings, the "Repair" and
// "Processing" sub-levels with the section markers between them, the pre- and post-amplifier
// with the switch that holds the post-amplifier to 0 dB, and the quick-adjust, overview,
// spectrum and "Levels" headings. The gains live in the processing values and the limit switch
// in the display record: the page-state pass copies them there and the read-out pass hands them
// back, both before the post-amplifier rule (ProcessingPagePasses holds the shared statements).
// The three low-latency headings are never enabled; the first refresh steps over the markers.
class ProcessingPage : public TablePage {
public:
    explicit ProcessingPage(PageEnvironment& env);

    // The page's rows in display order.
    static std::vector<PageRow> makeRows();
};
