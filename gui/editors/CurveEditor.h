#pragma once

#include "gui/host/LayoutRegion.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/TextLabel.h"

#include <cstdint>
#include <string_view>

class SettingsItem;

// The pointer read-out of the curve widgets (the equaliser editor and the multiband display):
// while the pointer is over the curve area, a frequency label "%.0f Hz" centred on the pointer
// just above the area and a vertical marker at the pointer over the area's height; the equaliser
// adds its two value read-outs (PeqCurveGraph). The object is itself the frequency label. Its
// widgets live in the screen's overlay layer, placed in screen coordinates, not in the curve
// widget. The frequency axis runs logarithmically from 10 Hz at the left edge to 24000 Hz at the
// right. GUI thread only.
class CurveEditor : public TextLabel {
public:
    // Style of the frequency label (the hint look).
    static constexpr int kLabelStyle = GuiContext::kHintStyle;
    // Style of the marker: the theme's read-out marker look, a fill in the background's ink
    // (white on a dark background, black on a light one).
    static constexpr int kMarkerStyle = 140;

    CurveEditor(const GuiContext& context, SettingsItem* item);
    ~CurveEditor() override;

    // The owning widget's report, on every pointer move over it, every frame, after a size or
    // children change and (in the equaliser) when a drag ends: shown, its content size and
    // screen position, and the pointer's x held to its horizontal extent.
    void updatePointerReadout(bool shown, Size size, Point position, int32_t pointerX);

    // Shows or hides the label and the marker (and the equaliser's value read-outs).
    void setForcedShown(bool shown) override;
    // Also runs when the label's region changes its margins: the marker's width follows them.
    void refresh(bool updateVisibility) override;
    // Hides the read-out until the next update that shows it: the label received the escape
    // message (a widget about to be hidden gets it), or the owning widget was hidden. Leaves the
    // message to others.
    bool hideReadout();

    std::string_view frequencyText() const { return frequencyText_; }
    float fraction() const { return fraction_; }
    float frequency() const { return frequency_; }
    Widget& marker() { return marker_; }
    // The region that holds only the marker: its size is the marker's.
    const LayoutRegion& markerRegion() const { return markerRegion_; }
    SettingsItem* item() const { return item_; }

protected:
    virtual void applyReadoutColours() = 0;
    virtual void updateValueReadout() = 0;

    Size areaSize() const { return areaSize_; }
    Point areaPosition() const { return areaPosition_; }
    int32_t pointerX() const { return pointerX_; }

private:
    // Gives the marker's region the width of the label region's first margin (at least one
    // pixel), keeping its height.
    void fitMarkerWidth();

    SettingsItem* item_;
    // The formatted frequency, at most 31 characters and its end.
    char frequencyText_[32] = {};
    // Declared before the marker, which leaves it when it goes.
    LayoutRegion markerRegion_;
    Widget marker_;
    Size areaSize_ {0, 0};
    Point areaPosition_ {0, 0};
    int32_t pointerX_ = 0;
    float fraction_ = 0.0f;
    float frequency_ = 0.0f;
    MemberDelegate<CurveEditor> hideDelegate_;
};
