#pragma once

#include "gui/host/TextLayout.h"
#include "gui/toolkit/Widget.h"

#include <memory>

class RegionSet;

// One glyph of an icon font at one of the region set's font faces: check marks, chevrons,
// power buttons, close icons. It measures as large as its glyph and draws it at its content
// origin in its content colour (the style's text colour for its state, with the content alpha
// replacing the colour's own unless that is 255). keepSquare keeps the width equal to the
// height (plus one when their parities differ, so the glyph stays centred).
class IconWidget : public Widget {
public:
    IconWidget(RegionSet& regions, int32_t faceIndex, int32_t codePoint, bool keepSquare = false);
    ~IconWidget() override;

    int32_t codePoint() const { return glyph().codePoint(); }
    // The face the glyph comes from (whether the font has the glyph is asked there).
    FontFace* face() const { return face_; }
    void setContentAlpha(uint8_t alpha);
    uint8_t contentAlpha() const { return contentAlpha_; }

    Size minimumSize() const override { return glyph().size(); }
    Size maximumSize() const override { return glyph().size(); }
    Size drawableSize() const override { return glyph().size(); }
    void resize(Size proposed, bool defer) override;
    void draw(ImageSurface& surface) override;
    // Only the hide flags make an icon invisible. The widget base counts a widget whose look
    // paints no background and that has no shown child as having nothing to draw; an icon draws
    // its glyph all the same, so under that rule every icon on a see-through look (check marks,
    // chevrons, close icons) would vanish.
    bool isInvisible() override { return forcedHidden_ || hiddenApplied_; }
    void colourChanged(bool redraw) override;
    void fontChanged() override;

private:
    // The glyph is the widget's drawable, made with the icon.
    IconGlyph& glyph() const { return *static_cast<IconGlyph*>(drawable_.get()); }

    FontFace* face_;
    bool keepSquare_;
    uint8_t contentAlpha_ = 255;
};
