#pragma once

#include "gui/displays/WidgetRenderer.h"
#include "params/LevelScale.h"

#include <cstdint>
#include <cstdlib>

class RegionSet;

// The numbers beside a level meter: the integers of a scale's range at evenly spaced places along
// the meter's axis, every labelStep-th value, the two ends never labelled. A horizontal scale
// (axis 0) runs from its smallest value at the left, a vertical one (axis 1) from its largest at
// the top, whatever the sign of the span. The label texts come from the region set's number
// label cache. The layer reads the scale at every paint; its size hint is measured only on
// construction and font changes. It never asks for a per-frame repaint. GUI thread only.
class ScaleLabelLayer : public WidgetRenderer {
public:
    // range: the scale labelled (not owned; null labels nothing); labels: the label source.
    ScaleLabelLayer(RegionSet* labels, SettingsItem* item, uint8_t axis, int16_t styleValue, const LevelScale* range);

    bool invalidate() override { return false; }
    // Works out the labels' extent: the largest label in each dimension, and along the axis the
    // last label's length plus the largest (so the ends have room); {0, 0} without labels.
    void measure();

    Size labelExtent() const { return labelExtent_; }
    uint8_t axis() const { return axis_; }
    int16_t styleValue() const { return styleValue_; }
    const LevelScale* range() const { return range_; }

    // Calls f(i, value) for every labelled tick i = 1 .. |span| - 1 in order. Nothing for a span
    // of 0 or +-1 or a label step of 0.
    template <class F>
    static void forEachLabel(const LevelScale& scale, uint8_t axis, F f);
    // Where a label of length labelLength along the axis starts for tick i: centred on
    // round(i x spacing), kept inside 0 .. layerLength - labelLength.
    static int32_t labelOffset(int32_t i, float spacing, int32_t labelLength, int32_t layerLength);
    // One step of the measure: extent grows to the label, last becomes label + extent.
    static void accumulate(Size label, Size& extent, Size& last);

protected:
    void paint(Point position) override;

private:
    int16_t styleValue_;
    Size labelExtent_ {};
    uint8_t axis_;
    const LevelScale* range_;
    RegionSet* labels_;
};

template <class F>
inline void ScaleLabelLayer::forEachLabel(const LevelScale& scale, uint8_t axis, F f)
{
    const int64_t n = std::llabs(static_cast<int64_t>(scale.span));
    if (n <= 1 || scale.labelStep == 0)
        return;
    const bool vertical = axis == 1;
    const int64_t d = vertical ? -1 : 1;
    const int64_t base = vertical == (scale.span >= 0) ? int64_t {scale.start} + scale.span : int64_t {scale.start};
    for (int64_t i = 1; i < n; ++i) {
        const int64_t value = base + i * d;
        if (value % scale.labelStep == 0)
            f(static_cast<int32_t>(i), static_cast<int32_t>(value));
    }
}
