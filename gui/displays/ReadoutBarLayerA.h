#pragma once

#include "gui/displays/ReadoutBarLayer.h"

// The rate bar of the resampler read-out: how far the resampler's rate ratio deviates from 1, as
// a bar from the middle, to the right for a ratio above 1 and to the left below it; a deviation of
// 2 % or more reaches the edge and takes the peak colour. In turbo mode the whole bar shows the
// alarm colour. Marks at -1, 0 and +1 %.
class ReadoutBarLayerA : public ReadoutBarLayer {
public:
    ReadoutBarLayerA(const ColourTheme* theme, SettingsItem* item);

protected:
    void paint(Point position) override;
};
