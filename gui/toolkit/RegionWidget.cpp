#include "gui/toolkit/RegionWidget.h"

#include "gui/host/ImageSurface.h"

RegionWidget::RegionWidget(WidgetStyle* style)
{
    attachToRegion(&own_);
    setStyle(style);
    setPointerTransparent(true);
}

RegionWidget::~RegionWidget()
{
    if (host_ != nullptr)
        host_->removeWidget(this);
    detachFromRegion();
}

void RegionWidget::attachHostRegion(LayoutRegion* region)
{
    if (region == host_)
        return;
    if (host_ != nullptr)
        host_->removeWidget(this);
    host_ = region;
    // The widget is in a region's list only as its host or as the region it is attached to: it
    // joins once without a search through the list, which holds every page of a big screen.
    if (host_ != nullptr && host_ != Widget::region())
        host_->addWidget(this);
}

void RegionWidget::refresh(bool updateVisibility)
{
    invalidateRect(outerRect_, 3);
    Widget::refresh(updateVisibility);
}

bool RegionWidget::spacingChanged()
{
    if (host_ != nullptr)
        own_.setSpacing(host_->spacing());
    return false;
}

void RegionWidget::bands(const Rect& box, const Insets& m, Rect out[4])
{
    out[0] = Rect {box.left, box.right, box.top, box.top + m.top};
    out[1] = Rect {box.left, box.left + m.left, box.top, box.bottom};
    out[2] = Rect {box.right - m.right, box.right, box.top, box.bottom};
    out[3] = Rect {box.left, box.right, box.bottom - m.bottom, box.bottom};
}

void RegionWidget::drawBackground(ImageSurface& surface)
{
    // The bands are shaded in the viewport's own fill colour (the first of its two effective
    // colours: the scroll viewport's look fills in a fixed white, its content colour is the
    // theme's light colour). The shaded fill's account of its one caller speaks of the content
    // colour instead; the viewport's own account of its drawing is the one followed. With all
    // four margins 0 the shaded fill draws nothing.
    const Insets m = own_.margins();
    surface.fillFrameShaded(boxRect(), Rect {m.left, m.right, m.top, m.bottom}, fillColour_);
}

void RegionWidget::addDamageRect(const Rect& r)
{
    Rect parts[4];
    bands(boxRect(), own_.margins(), parts);
    for (Rect& band : parts) {
        band.intersect(r);
        if (!band.empty())
            damageRect_.unite(band);
    }
}
