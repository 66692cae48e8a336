#pragma once

#include "gui/displays/WidgetRenderer.h"

#include <cstdint>

class ColourTheme;
class DualMeterItem;
struct LevelScale;

// The bars of a two-channel meter (TYPE_DISPLAYTWO: the input and output level meters): one bar
// per channel side by side with a grid line between them, or one bar for both channels in mono.
// Per channel, drawn afresh from filled rectangles at every paint: the level bar, the peak
// beyond it, an overlay bar, an edge strip at the full-scale end, the scale's ticks and a marker.
// The level bar takes the clip colour while the channel's hold state is 16 and the alert colour
// while it is 28; in the centred mode (state 27) only the deviation between level and peak shows.
// Each paint counts the item's hold timers down by one sixtieth of a second's worth (at frame
// rates up to 60). A vertical bar grows from the bottom, a horizontal one from the left; a
// negative scale range reverses them. GUI thread only.
class ValueBarLayer : public WidgetRenderer {
public:
    // orientation: 0 bars along the width, 1 along the height; item: the meter it draws, never
    // null (it is the base's item); mono: one bar for both channels.
    ValueBarLayer(const ColourTheme* theme, uint8_t orientation, DualMeterItem* item, bool mono);

    bool isVisible() const override { return visible(); }
    // The thickness unit of the marker, as the owning widget's layout gives it (1 at first); a
    // unit of 0 or less leaves the marker out.
    void setLineWidth(int32_t width) { lineWidth_ = width; }
    int32_t lineWidth() const { return lineWidth_; }
    bool mono() const { return mono_; }
    bool reversed() const { return reversed_; }
    bool fromFarEnd() const { return fromFarEnd_; }

protected:
    void paint(Point position) override;

private:
    // Where each part of one channel's bar lies: its axis (0 along the width, 1 along the height)
    // and whether it grows from the start of that axis. Both channels' layouts are built alike.
    struct BarElementLayout {
        uint8_t levelAxis;
        bool levelFromStart;
        uint8_t peakAxis;
        bool peakFromStart;
        uint8_t overlayAxis;
        bool overlayFromStart;
        uint8_t stripAxis;
        bool stripFromStart;
        const LevelScale* scale;
        uint8_t tickAxis;
    };
    struct Channel {
        float level, peak, overlay, strip, marker;
        bool hasLevel, hasPeak, hasOverlay, hasStrip, hasMarker;
        int32_t state;
    };
    void paintChannel(Point origin, Size s, const BarElementLayout& layout, const Channel& c, bool centred,
                      bool styleFlag);
    // The base's item, which the constructor took as a meter.
    DualMeterItem& meter() const;

    bool mono_;
    bool reversed_ = false;
    bool fromFarEnd_ = false;
    bool noScale_ = true;
    int32_t lineWidth_ = 1;
    const ColourTheme* theme_;
    BarElementLayout layouts_[2];
};
