#pragma once

#include "settings/ProcessingPagePasses.h"

class PageEnvironment;

// The processing page as the instance builds it (22 items): the edition headings, the "Repair"
// and "Processing" sub-levels with the section markers between them, the pre- and
// post-amplifier with the switch that holds the post-amplifier to 0 dB, and the quick-adjust,
// overview, spectrum and "Levels" headings. The gains live in the processing values and the
// limit switch in the display record; the page-state pass copies them there and the read-out
// pass hands them back, both before the shared post-amplifier rule.
class ProcessingPage : public ProcessingPagePasses {
public:
    explicit ProcessingPage(PageEnvironment& env);

    void build(SettingsTree& tree, WalkFrame& frame) override;
    void refreshPageStates(SettingsTree& tree, WalkFrame& frame) override;
    void refreshReadouts(SettingsTree& tree, WalkFrame& frame) override;

private:
    PageEnvironment& env_;
};
