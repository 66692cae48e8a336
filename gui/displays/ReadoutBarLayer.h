#pragma once

#include "gui/displays/WidgetRenderer.h"

#include <cstdint>

class ColourTheme;
class ResampleItem;
struct LevelScale;

// The common part of the two bars of the resampler read-out (ReadoutBarLayerA, the rate bar, and
// ReadoutBarLayerB, the buffer-filling bar): a horizontal bar drawn afresh from filled rectangles
// at every paint over the read-out's item, with the tick marks of a fixed scale. GUI thread only.
class ReadoutBarLayer : public WidgetRenderer {
public:
    // scale: the fixed scale whose divisions are marked (not owned).
    ReadoutBarLayer(const ColourTheme* theme, SettingsItem* item, const LevelScale* scale);

    bool isVisible() const override { return visible(); }
    bool growsForward() const { return growsForward_; }

protected:
    // Fills [start, start + length) along the bar's axis, full breadth.
    void fillBar(Point position, int32_t start, int32_t length, uint32_t colour);
    // The scale's inner division marks: major ones where the value is a multiple of the major
    // step, minor ones at the minor step; one pixel thick, at trunc(i x length / divisions + 0.5),
    // the last pixel at most.
    void paintTicks(Point position);
    // The bar's length in pixels along its axis.
    int32_t axisLength() const { return barAxis_ == 1 ? height() : width(); }

    ResampleItem* resample_;
    const ColourTheme* theme_;
    uint8_t barAxis_ = 0;
    bool growsForward_ = true;
    const LevelScale* scale_;
    uint8_t tickAxis_ = 0;
};
