#include "gui/editors/MultibandCurve.h"

#include "gui/host/LayoutRegion.h"
#include "gui/toolkit/Screen.h"
#include "params/ItemKinds.h"
#include "params/SettingsItem.h"

#include <algorithm>

MultibandCurve::MultibandCurve(const GuiContext& context, SettingsItem* item)
    : DisplayWidget(context, &renderer_), graph_(context, item), renderer_(context.theme, context.regions, item),
      binding_(item, this, nullptr, &isMbBandsItem)
{
    cursorDelegate_.bind(this, &MultibandCurve::onPointerMove);
    attachToRegion(context.region(RegionId::curveEditor));
    subscribeMessage(EVENT_POINTER_MOVE, &cursorDelegate_);
    setCursor(CURSOR_CROSS);
    if (context.screen != nullptr)
        context.screen->attachHelp(binding_, this);
    binding_.refresh();
}

MultibandCurve::~MultibandCurve() = default;

void MultibandCurve::refreshReadout()
{
    const bool shown = pointerOver() && isPointerInside() && renderer_.visible();
    // The read-out stands at the widget's own position and spans its content's width.
    const Point origin = absolutePosition();
    const Size s = contentSize();
    const int32_t x = std::clamp(getPointerPosition().x, origin.x, origin.x + s.width);
    graph_.updatePointerReadout(shown, s, origin, x);
}

bool MultibandCurve::onPointerMove(HostWindow* window)
{
    return applyCursor(window);
}

bool MultibandCurve::applyCursor(HostWindow* window)
{
    // Nothing is dragged on this display: it takes the cursor only as the hovered widget.
    setCursorIfHovered(window, cursorShape());
    refreshReadout();
    return pointerOver();
}

void MultibandCurve::update()
{
    refreshReadout();
    DisplayWidget::update();
}

void MultibandCurve::childrenChanged()
{
    DisplayWidget::childrenChanged();
    refreshReadout();
}

bool MultibandCurve::onSizeChanged()
{
    // Twice the region's size, not once.
    return fixTwiceTheRegion() || DisplayWidget::onSizeChanged();
}

bool MultibandCurve::isItemActive() const
{
    const SettingsItem* item = renderer_.item();
    return item != nullptr && item->enabled();
}

void MultibandCurve::updateVisibility()
{
    DisplayWidget::updateVisibility();
    if (effectivelyHidden())
        graph_.hideReadout();
}

void MultibandCurve::layoutChildren(bool force)
{
    DisplayWidget::layoutChildren(force);
    refreshReadout();
}
