#include "gui/toolkit/IconWidget.h"

#include "gui/host/ClipScope.h"
#include "gui/host/FontFace.h"
#include "gui/host/ImageSurface.h"
#include "gui/host/RegionSet.h"

IconWidget::IconWidget(RegionSet& regions, int32_t faceIndex, int32_t codePoint, bool keepSquare)
    : keepSquare_(keepSquare)
{
    setSizePolicy(3, 3);
    glyph_ = std::make_unique<IconGlyph>(regions, faceIndex, codePoint);
    glyph_->face()->addUser(this);
}

IconWidget::~IconWidget()
{
    // The glyph goes first, then the widget leaves its face's users; the widget base goes last.
    FontFace* face = glyph_->face();
    glyph_.reset();
    face->removeUser(this);
}

void IconWidget::setContentAlpha(uint8_t alpha)
{
    contentAlpha_ = alpha;
    colourChanged(true);
}

void IconWidget::resize(Size proposed, bool defer)
{
    if (hidden_)
        return;
    if (keepSquare_ && (layoutLevel_ == 2 || proposed != size_) && setPreferredSize(proposed, true)) {
        // The width follows the height the icon has now, before the base takes the proposal; one
        // more when the parities differ, so the glyph sits in the middle to the pixel.
        const int32_t height = size_.height;
        int32_t width = height;
        if ((height & 1) != (glyph_->width() & 1))
            width += 1;
        setFixedSize(Size {width, fixedSize_.height});
    }
    Widget::resize(proposed, defer);
}

void IconWidget::draw(ImageSurface& surface)
{
    const ClipScope clip(surface, childClipRect_);
    if (!clip.empty())
        glyph_->drawAt(surface, contentOrigin_, contentColour_);
}

void IconWidget::colourChanged(bool redraw)
{
    uint32_t colour = textColour();
    if (contentAlpha_ != 255)
        colour = (colour & 0x00FFFFFFu) | (static_cast<uint32_t>(contentAlpha_) << 24);
    if (colour == contentColour_)
        return;
    contentColour_ = colour;
    if (redraw)
        invalidateRect(paintedRect(), 3);
}

void IconWidget::fontChanged()
{
    propagateLayoutChange(this);
}
