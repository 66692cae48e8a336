#pragma once

#include "gui/toolkit/IconWidget.h"
#include "gui/toolkit/SwitchPanel.h"

struct WidgetOptions;

// Two icons on a switch panel: page 0 shows the second glyph given (and is shown first), page 1
// the first. Expanders (right chevron collapsed, down chevron expanded) and two-state toggles.
// The owner styles the icons.
class IconSwitch : public SwitchPanel {
public:
    IconSwitch(RegionSet& regions, int32_t faceA, int32_t codeA, int32_t faceB, int32_t codeB, bool keepSquare = false);
    // Glyphs from widget options: the icon face for both, iconCode as A and secondIconCode as B.
    // Made in place (a member of its owner takes it straight from this).
    static IconSwitch fromGlyphSet(RegionSet& regions, const WidgetOptions& options, bool keepSquare);
    ~IconSwitch() override;

    IconWidget& iconA() { return iconA_; }
    IconWidget& iconB() { return iconB_; }

private:
    IconWidget iconA_;
    IconWidget iconB_;
};
