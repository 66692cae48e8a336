#include "gui/toolkit/ScrollBar.h"

#include "gui/toolkit/RectOps.h"

#include <cmath>

namespace {

// Looks (screen numbering: the theme's record plus 3).
constexpr int32_t kScrollTrackStyle = 104;
constexpr int32_t kScrollThumbStyle = 103;

} // namespace

ScrollBar::ScrollBar(const GuiContext& context, int axis, ScrollPanel* panel)
    : scroller_(*this, axis), panel_(panel)
{
    attachToRegion(context.region(RegionId::scrollBar));
    setStyle(context.style(kScrollTrackStyle));
    thumb_.setStyle(context.style(kScrollThumbStyle));
    PanelWidget::addChild(&thumb_, true);
}

// The thumb goes first, then the scroller's delegates, then the widget base.
ScrollBar::~ScrollBar()
{
    removeChild(&thumb_);
}

int32_t ScrollBar::thumbLength() const
{
    if (thumb_.hidden())
        return 0;
    return scroller_.axis() == 0 ? thumb_.size().width : thumb_.size().height;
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
    const int axis = scroller_.axis();
    const int32_t length = axis == 0 ? inner.width : inner.height;
    const int32_t t = roundHalfAway(static_cast<float>(length) * ratio_);
    thumb_.resize(axis == 0 ? Size {t, inner.height} : Size {inner.width, t}, false);
    scroller_.updateHandle();
}

void ScrollBar::placeChildren()
{
    const int32_t at = scroller_.minimumLength() + scroller_.updateExtent();
    thumb_.setPosition(scroller_.axis() == 0 ? Point {at, 0} : Point {0, at});
    scroller_.updateHandle();
}

void ScrollBar::commitGeometry(bool notifyParent)
{
    PanelWidget::commitGeometry(notifyParent);
    scroller_.updateHandle();
}

void ScrollBar::updateHoverState(HostWindow* window)
{
    // The bar and its thumb look hovered while the pointer is on the bar and while a drag of the
    // thumb holds the capture, also with the pointer off the bar.
    pointerOver_ = isHoveredIn(window) || holdsCapture(window);
    setState(1, 0, pointerOver_);
    thumb_.setState(1, 0, pointerOver_);
}
