#include "gui/toolkit/BarScroller.h"

#include "gui/toolkit/ScrollBar.h"
#include "gui/toolkit/ScrollPanel.h"

BarScroller::BarScroller(ScrollBar& bar, int axis) : Scroller(&bar, axis), bar_(bar) {}

// Beyond the bar under the pointer or owning the cursor, the bar that holds the capture takes
// the pointer too, and a press takes the capture: otherwise a drag that leaves the bar stops
// as soon as another widget comes under the pointer and shows its cursor, and the thumb no
// longer follows the pointer until the pointer comes back.
bool BarScroller::acceptsEvent(HostWindow* window)
{
    if (!bar_.isHoveredIn(window) && !bar_.holdsCapture(window))
        return false;
    bar_.tryCapturePointer(window);
    return true;
}

void BarScroller::updateHandle()
{
    Widget& thumb = bar_.thumb();
    handleRect = thumb.hidden() ? Rect {} : thumb.outerRect();
}

int32_t BarScroller::currentLength()
{
    const Widget& thumb = bar_.thumb();
    return axis() == 0 ? thumb.position().x : thumb.position().y;
}

int32_t BarScroller::gapLength()
{
    return bar_.thumbLength();
}

void BarScroller::applyDrag()
{
    const float old = position;
    setFraction(old + pendingFraction);
    pendingFraction -= position - old;
    accumulatedDrag = trackPixels(pendingFraction);
}

void BarScroller::trackPressed()
{
    setFraction(pendingFraction);
    pendingFraction = 0.0f;
    accumulatedDrag = 0;
}

// The scroller's wheel step asks the bar for an update right after this, also when the step
// changed nothing.
void BarScroller::applyWheel()
{
    setFraction(position + pendingFraction * bar_.thumbRatio() * wheelStep());
    pendingFraction = 0.0f;
}

// The hovered test alone, as the pointer had it before the capture mend above: that mend is for
// a drag that leaves the bar, while a wheel turned over another widget during a drag is that
// widget's.
bool BarScroller::acceptsWheel(HostWindow* window)
{
    return bar_.isHoveredIn(window);
}

float BarScroller::wheelScale()
{
    return bar_.thumbRatio();
}

bool BarScroller::setFraction(float x)
{
    if (!Scroller::setFraction(x))
        return false;
    if (ScrollPanel* panel = bar_.panel()) {
        panel->clearScrollTarget();
        panel->applyScrollOffsets();
    }
    return true;
}
