#pragma once

#include "gui/displays/ReadoutBarLayer.h"

// The buffer-filling bar of the resampler read-out: the resampler buffer's filling from the left
// edge, full scale at a filling of 2 (1 is half full), cut at the right edge. Marks every 5 %,
// major ones at 25, 50 and 75 %.
class ReadoutBarLayerB : public ReadoutBarLayer {
public:
    ReadoutBarLayerB(const ColourTheme* theme, SettingsItem* item);

protected:
    void paint(Point position) override;
};
