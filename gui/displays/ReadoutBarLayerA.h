#pragma once

#include "gui/displays/WidgetRenderer.h"

#include <cstdint>

class ColourTheme;
struct LevelScale;

// The rate bar of the resampler read-out: how far the resampler's rate ratio deviates from 1, as
// a bar from the middle, to the right for a ratio above 1 and to the left below it; a deviation of
// 2 % or more reaches the edge and takes the peak colour. In turbo mode the whole bar shows the
// alarm colour. Marks at -1, 0 and +1 %. Drawn afresh from filled rectangles at every paint over
// the read-out's item. GUI thread only.
class ReadoutBarLayerA : public WidgetRenderer {
public:
    // theme: the theme of every colour (not owned); item: the read-out's item.
    ReadoutBarLayerA(const ColourTheme* theme, SettingsItem* item);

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
