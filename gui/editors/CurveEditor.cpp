#include "gui/editors/CurveEditor.h"

#include "gui/displays/CurveAxis.h"
#include "gui/host/RegionSet.h"
#include "gui/host/WindowEvents.h"
#include "gui/toolkit/Screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

CurveEditor::CurveEditor(const GuiContext& context, SettingsItem* item)
    : TextLabel(context, 2, std::string(), LABEL_PLAIN, true, -1, 32), item_(item),
      hideDelegate_(this, &CurveEditor::hideReadout)
{
    // The read-out floats over the curve on the hint overlay: it lets the pointer through to the
    // curve it labels (a read-out that took the pointer would end the hover that shows it) and
    // takes the size its text gives it, as the marker does.
    setFreePlacement(true);
    setPointerTransparent(true);
    attachToRegion(context.region(RegionId::readout));
    setStyle(context.style(kLabelStyle));
    setSizePolicy(0, 0);

    marker_.attachToRegion(&markerRegion_);
    fitMarkerWidth();
    marker_.setStyle(context.style(kMarkerStyle));
    marker_.setFreePlacement(true);
    marker_.setPointerTransparent(true);
    marker_.setSizePolicy(0, 0);
    if (context.screen != nullptr) {
        context.screen->hintOverlay()->addChild(&marker_);
        context.screen->hintOverlay()->addChild(this);
    }
    subscribeMessage(EVENT_ESCAPE, &hideDelegate_);
    // Nothing shows before the pointer comes over the curve.
    marker_.forceHide();
    forceHide();
}

CurveEditor::~CurveEditor()
{
    if (marker_.parent() != nullptr)
        marker_.parent()->removeChild(&marker_);
    if (parent() != nullptr)
        parent()->removeChild(this);
    marker_.clearStyle();
}

// Run when the label receives the escape message, and by the owning curve widget when it is hidden
// (its visibility pass). The second is needed as well: the label and the marker live in the
// screen's overlay, not under the owner, so hiding the owner's page neither hides them nor sends
// them the page's escape message, and a hidden owner reports no more pointer moves; without it the
// read-out of the last pointer position would stay on screen over the next page.
bool CurveEditor::hideReadout()
{
    setForcedShown(false);
    return false;
}

void CurveEditor::refresh(bool updateVisibility)
{
    fitMarkerWidth();
    TextLabel::refresh(updateVisibility);
}

// The marker is as wide as the first margin of the label's region, but never less than one pixel:
// the read-out region the label joins draws no frame, so its margins are all 0, and a marker of no
// width would not show (the overlay would even give a free widget that prefers no width all the
// room right of it).
void CurveEditor::fitMarkerWidth()
{
    const LayoutRegion* labelRegion = region();
    const int32_t margin = labelRegion != nullptr ? labelRegion->margins().left : 0;
    markerRegion_.setSize(Size {std::max(margin, 1), markerRegion_.size().height});
}

void CurveEditor::setForcedShown(bool shown)
{
    TextLabel::setForcedShown(shown);
    marker_.setForcedShown(shown);
}

void CurveEditor::updatePointerReadout(bool shown, Size size, Point position, int32_t pointerX)
{
    if (shown) {
        if (pointerX != pointerX_ || size != areaSize_ || position != areaPosition_) {
            pointerX_ = pointerX;
            areaSize_ = size;
            areaPosition_ = position;
            fraction_ = size.width == 0 ? 1.0f
                                        : static_cast<float>(pointerX - position.x) / static_cast<float>(size.width);
            // The label's frequency: 10 raised to the log10 of the axis position.
            frequency_ = std::pow(10.0f, (CurveAxis::kLn10 + fraction_ * (CurveAxis::ln24000() - CurveAxis::kLn10))
                                             * 0.4342945f);
        }
        markerRegion_.setSize(Size {markerRegion_.size().width, areaSize_.height});
        marker_.setPosition(Point {pointerX_, areaPosition_.y});
        applyReadoutColours();
        std::snprintf(frequencyText_, sizeof frequencyText_, "%.0f Hz", static_cast<double>(frequency_));
        setText(frequencyText_);
        const Size label = this->size();
        setPosition(Point {pointerX_ - label.width / 2, areaPosition_.y - label.height});
        updateValueReadout();
    }
    setForcedShown(shown);
}
