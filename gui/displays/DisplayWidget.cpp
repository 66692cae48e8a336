#include "gui/displays/DisplayWidget.h"

#include "gui/displays/WidgetRenderer.h"
#include "gui/host/ClipScope.h"
#include "gui/host/ImageSurface.h"
#include "gui/host/LayoutRegion.h"
#include "params/SettingsItem.h"

DisplayWidget::DisplayWidget(const GuiContext& context, WidgetRenderer* renderer) : renderer_(renderer)
{
    attachToRegion(context.region(RegionId::framed));
    setStyle(context.style(kDisplayStyle));
}

// The pointer may name a renderer that is gone already; nothing from here on reads it (the widget
// base's own destructor runs as a plain widget's).
DisplayWidget::~DisplayWidget() = default;

void DisplayWidget::setAlphaOverride(uint8_t alpha)
{
    if (alpha == alphaOverride_)
        return;
    alphaOverride_ = alpha;
    colourChanged(true);
}

void DisplayWidget::update()
{
    if (renderer_ == nullptr || !renderer_->invalidate())
        return;
    if (!renderer_->isVisible())
        return;
    invalidateRect(paintedRect(), 2);
}

void DisplayWidget::childrenChanged()
{
    if (renderer_ == nullptr || !renderer_->setVisible(isItemActive()))
        return;
    invalidateRect(paintedRect(), 3);
    setState(2, 0, !renderer_->visible());
}

bool DisplayWidget::isItemActive() const
{
    const SettingsItem* item = renderer_ != nullptr ? renderer_->item() : nullptr;
    return item != nullptr && item->effectiveEnabled();
}

void DisplayWidget::commitGeometry(bool notifyParent)
{
    // A leaf: what it covers is its own laid-out rectangle, not a union of children.
    const Rect cover = effectivelyHidden_ ? Rect {} : outerRect_;
    if (cover == coverRect_)
        return;
    coverRect_ = cover;
    if (notifyParent && parent_ != nullptr)
        parent_->commitGeometry(true);
}

bool DisplayWidget::isInvisible()
{
    if (forcedHidden_ || hiddenApplied_)
        return true;
    if (style_ == nullptr || style_->fillAlpha() != 0 || (style_->contentAlpha() != 0 && regionHasBorder()))
        return false;
    // An empty rectangle is not taken as nothing to show: the answer is kept as the hidden flag,
    // and a hidden widget is not laid out, so a display not laid out yet (or laid out while its
    // page was hidden) would never get a rectangle again. An empty rectangle draws nothing anyway.
    if (alphaOverride_ == 0)
        return true;
    return renderer_ == nullptr || !renderer_->isVisible();
}

void DisplayWidget::layoutChildren(bool force)
{
    (void)force;
    if (renderer_ == nullptr)
        return;
    renderer_->resize(contentSize_);
    // A plot's resize claims its canvas whatever its shown state, so a widget laid out while
    // hidden (on a page not in view) gives the canvas back at once: a hidden display keeps no
    // pixel memory.
    if (effectivelyHidden_)
        renderer_->setActive(false);
}

void DisplayWidget::resolveChildColours()
{
    // No children to pass new colours to: the content itself is drawn again.
    invalidateRect(paintedRect(), 3);
}

void DisplayWidget::colourChanged(bool redraw)
{
    uint32_t colour = style_ != nullptr ? textColour() : 0;
    if (alphaOverride_ != 255)
        colour = (colour & 0x00FFFFFFu) | (static_cast<uint32_t>(alphaOverride_) << 24);
    if (colour == contentColour_)
        return;
    contentColour_ = colour;
    if (redraw)
        invalidateRect(paintedRect(), 3);
}

void DisplayWidget::updateVisibility()
{
    Widget::updateVisibility();
    // The renderer hears the state at every pass, so a shown plot that has lost its canvas (laid
    // out while hidden, or its claim not granted) asks for one again; told a state it is in, it
    // does nothing.
    if (renderer_ != nullptr)
        renderer_->setActive(!effectivelyHidden_);
}

void DisplayWidget::draw(ImageSurface& surface)
{
    // The renderer was sized to the content box, so it is drawn at the content's corner (the
    // display drawing entry's content origin). Mend of a fault: clipped to the whole widget, a
    // renderer that paints past its size (a scale label wider than its scale) runs over the frame
    // that the style draws in the region's margins; the clip is the content box instead, which
    // for a renderer that keeps to its size draws the same.
    const ClipScope clip(surface, childClipRect_);
    if (!clip.empty() && renderer_ != nullptr)
        renderer_->drawAt(surface, contentOrigin_, contentColour_);
}

bool DisplayWidget::fixTwiceTheRegion()
{
    if (region() == nullptr)
        return false;
    const Size r = region()->size();
    const Size fixed {2 * r.width, 2 * r.height};
    if (fixed == fixedSize())
        return false;
    setFixedSize(fixed);
    return true;
}
