#pragma once

#include "gui/displays/WidgetRenderer.h"

#include <cstdint>

class ColourTheme;
struct LevelScale;

// The buffer-filling bar of the resampler read-out: the resampler buffer's filling from the left
// edge, full scale at a filling of 2 (1 is half full), cut at the right edge. Marks every 5 %,
// major ones at 25, 50 and 75 %. Drawn afresh from filled rectangles at every paint over the
// read-out's item. GUI thread only.
class ReadoutBarLayerB : public WidgetRenderer {
public:
    // theme: the theme of every colour (not owned); item: the read-out's item.
    ReadoutBarLayerB(const ColourTheme* theme, SettingsItem* item);

    bool isVisible() const override { return visible(); }

protected:
    void paint(Point position) override;

private:
    const ColourTheme* theme_;
    uint8_t barAxis_ = 0;
    bool growsForward_ = true;
    const LevelScale* scale_;
    uint8_t tickAxis_ = 0;
};
