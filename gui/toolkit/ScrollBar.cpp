#include "gui/toolkit/ScrollBar.h"

#include "gui/toolkit/RectOps.h"
#include "gui/toolkit/ScrollPanel.h"

#include <cmath>

namespace {

// Looks (screen numbering: the theme's record plus 3).
constexpr int32_t kScrollTrackStyle = 104;
constexpr int32_t kScrollThumbStyle = 103;

} // namespace

ScrollBar::ScrollBar(const GuiContext& context, int axis, ScrollPanel* panel)
    : Scroller(this, axis), panel_(panel)
{
    attachToRegion(context.region(RegionId::scrollBar));
    setStyle(context.style(kScrollTrackStyle));
    thumb_.setStyle(context.style(kScrollThumbStyle));
    PanelWidget::addChild(&thumb_, true);
}

ScrollBar::~ScrollBar()
{
    removeChild(&thumb_);
}

int32_t ScrollBar::thumbLength() const
{
    if (thumb_.hidden())
        return 0;
    return Scroller::axis() == 0 ? thumb_.size().width : thumb_.size().height;
}

void ScrollBar::setThumbRatio(float ratio)
{
    if (ratio == ratio_)
        return;
    ratio_ = ratio;
    setLayoutLevel(2);
    resize(size(), true);
}

void ScrollBar::layoutChildren(bool force)
{
    (void)force;
    const Size inner = contentSize_;
    const int axis = Scroller::axis();
    const int32_t length = axis == 0 ? inner.width : inner.height;
    const int32_t t = roundHalfAway(static_cast<float>(length) * ratio_);
    thumb_.resize(axis == 0 ? Size {t, inner.height} : Size {inner.width, t}, false);
    const int32_t at = minimumLength() + updateExtent();
    thumb_.setPosition(axis == 0 ? Point {at, 0} : Point {0, at});
    updateHandle();
}

void ScrollBar::commitGeometry(bool notifyParent)
{
    PanelWidget::commitGeometry(notifyParent);
    updateHandle();
}

void ScrollBar::updateHoverState()
{
    // The bar and its thumb look hovered while the pointer is on the bar and while a drag of the
    // thumb holds the capture, also with the pointer off the bar.
    pointerOver_ = isHoveredIn(s_window) || holdsCapture(s_window);
    setState(1, 0, pointerOver_);
    thumb_.setState(1, 0, pointerOver_);
}

int32_t ScrollBar::currentLength()
{
    return Scroller::axis() == 0 ? thumb_.position().x : thumb_.position().y;
}

// Beyond the bar under the pointer or owning the cursor, the bar that holds the capture takes
// the pointer too, and a press takes the capture: otherwise a drag that leaves the bar stops
// as soon as another widget comes under the pointer and shows its cursor, and the thumb no
// longer follows the pointer until the pointer comes back.
bool ScrollBar::acceptsEvent(HostWindow* window)
{
    if (!isHoveredIn(window) && !holdsCapture(window))
        return false;
    tryCapturePointer(window);
    return true;
}

void ScrollBar::updateHandle()
{
    handleRect = thumb_.hidden() ? Rect {} : thumb_.outerRect();
}

void ScrollBar::applyDrag()
{
    const float old = Scroller::position;
    setFraction(old + pendingFraction);
    pendingFraction -= Scroller::position - old;
    accumulatedDrag = trackPixels(pendingFraction);
}

void ScrollBar::trackPressed()
{
    setFraction(pendingFraction);
    pendingFraction = 0.0f;
    accumulatedDrag = 0;
}

// The scroller's wheel step asks the bar for an update right after this, also when the step
// changed nothing.
void ScrollBar::applyWheel()
{
    setFraction(Scroller::position + pendingFraction * ratio_ * wheelStep());
    pendingFraction = 0.0f;
}

// The hovered test alone, as the pointer had it before the capture mend above: that mend is for
// a drag that leaves the bar, while a wheel turned over another widget during a drag is that
// widget's.
bool ScrollBar::acceptsWheel(HostWindow* window)
{
    return isHoveredIn(window);
}

bool ScrollBar::setFraction(float x)
{
    if (!Scroller::setFraction(x))
        return false;
    if (panel_ != nullptr) {
        panel_->clearScrollTarget();
        panel_->applyScrollOffsets();
    }
    return true;
}
