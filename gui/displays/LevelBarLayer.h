#pragma once

#include "gui/displays/WidgetRenderer.h"

#include <cstdint>

class ColourTheme;
class MeterReadout;
struct LevelScale;

// The bar of a one-value read-out (TYPE_DISPLAYONE): a horizontal or vertical meter of the
// read-out's values for the local screen, drawn afresh from filled rectangles at every paint.
// Back to front: the background, the second value where it exceeds the main value, the main bar,
// with the style flag a thin strip of the second value on the main bar, the third value (a
// translucent bar from the far end), the fourth value as a cell at the full-scale end, the scale's
// ticks and a marker. A status meter (mode -1) colours the bar by the status code in the second
// value (code -3 shows it full); a load meter (mode 34) colours it by its level. A vertical bar
// stands on the bottom, a horizontal one starts at the left; a negative scale span reverses it and
// shows 1 - value. GUI thread only; keeps no picture between paints.
class LevelBarLayer : public WidgetRenderer {
public:
    // orientation: 0 horizontal, 1 vertical. item: a MeterReadout (another item draws the
    // background only).
    LevelBarLayer(const ColourTheme* theme, uint8_t orientation, SettingsItem* item);

    // Paints only while the display is enabled (the visible field).
    bool isVisible() const override { return visible(); }
    // The colour of a status code: its own for 0, -1 .. -5, -7 and -8, the background for others.
    uint32_t statusColour(int32_t code) const;

    bool reversed() const { return reversed_; }
    bool anchorAtEnd() const { return anchorAtEnd_; }
    // The size unit of the bar's region, in pixels (0 until its bar hands one over). Kept with
    // the layer; the marker keeps the half size fixed at construction.
    void setSizeUnit(int32_t unit) { sizeUnit_ = unit; }
    int32_t sizeUnit() const { return sizeUnit_; }

protected:
    void paint(Point position) override;

private:
    // Set by the constructor and never changed. An axis is 0 along the width, 1 along the height;
    // a part that runs forward grows from offset 0 of its axis, else it ends at the axis's far end.
    bool reversed_ = false;
    bool anchorAtEnd_ = false;
    bool ticksOff_ = true;
    int32_t markerHalfSize_ = 1;
    const ColourTheme* theme_;
    uint8_t orientation_;
    uint8_t mainForward_;
    uint8_t secondAxis_;
    uint8_t secondForward_;
    uint8_t thirdAxis_;
    uint8_t thirdForward_;
    uint8_t fourthAcrossAxis_;
    uint8_t fourthForward_;
    const LevelScale* scale_;
    uint8_t tickAxis_;
    // Ours, after the layer's own fields: the base's item as the read-out it is (null for another
    // item), and the region's size unit its bar hands over.
    MeterReadout* readout_;
    int32_t sizeUnit_ = 0;
};
