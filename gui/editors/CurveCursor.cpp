#include "gui/editors/CurveCursor.h"

#include "gui/displays/PlotRenderer.h"
#include "gui/host/ClipScope.h"
#include "gui/host/HostWindow.h"
#include "gui/host/ImageSurface.h"
#include "gui/toolkit/Widget.h"

#include <algorithm>

bool takeCursor(Widget& curve, HostWindow* window)
{
    if (curve.setCursorIfHovered(window, curve.cursorShape()))
        return true;
    if (window == nullptr || !curve.isPointerInside())
        return false;
    window->setCursorOwner(&curve);
    window->input().setCursorShape(curve.cursorShape());
    return true;
}

namespace {

// Whether the fill leaves the content area to the plot's canvas.
bool plotTakesContent(const Widget& curve, const PlotRenderer& plot)
{
    const Size s = curve.contentSize();
    return plot.canvas() != nullptr && plot.size() == s && s.width > 0 && s.height > 0;
}

} // namespace

void fillAroundPlot(Widget& curve, const PlotRenderer& plot, ImageSurface& surface)
{
    const Point o = curve.contentOrigin();
    const Size s = curve.contentSize();
    if (!plotTakesContent(curve, plot)) {
        curve.Widget::fillBackground(surface);
        return;
    }
    const Rect clip = surface.clip();
    const Rect content {o.x, o.x + s.width, o.y, o.y + s.height};
    // The bands of the clip above, below, left and right of the content.
    const Rect bands[] = {{clip.left, clip.right, clip.top, std::min(clip.bottom, content.top)},
                          {clip.left, clip.right, std::max(clip.top, content.bottom), clip.bottom},
                          {clip.left, std::min(clip.right, content.left), std::max(clip.top, content.top),
                           std::min(clip.bottom, content.bottom)},
                          {std::max(clip.left, content.right), clip.right, std::max(clip.top, content.top),
                           std::min(clip.bottom, content.bottom)}};
    for (const Rect& band : bands) {
        if (band.empty())
            continue;
        const ClipScope bandClip(surface, band);
        if (!bandClip.empty())
            curve.Widget::fillBackground(surface);
    }
}

bool curvePaintsOverItsArea(const Widget& curve, const PlotRenderer& plot)
{
    if (!curve.isOpaque())
        return false;
    if (!plotTakesContent(curve, plot))
        return true;
    const Point o = curve.contentOrigin();
    const Size s = curve.contentSize();
    Rect content {o.x, o.x + s.width, o.y, o.y + s.height};
    content.intersect(curve.outerRect());
    return plot.isVisible() && curve.childClipRect().containsRect(content);
}
