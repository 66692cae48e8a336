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

    int32_t codePoint() const { return glyph_->codePoint(); }
    // The face the glyph comes from (whether the font has the glyph is asked there).
    FontFace* face() const { return glyph_->face(); }
    // The glyph the icon draws; the icon owns it, from construction to destruction.
    IconGlyph& glyph() const { return *glyph_; }
    void setContentAlpha(uint8_t alpha);
    uint8_t contentAlpha() const { return contentAlpha_; }
    // The colour the glyph is drawn in now (ARGB): the style's text colour for the state, its
    // alpha replaced by the content alpha unless that is 255; 0 until the colours are first
    // resolved.
    uint32_t contentColour() const { return contentColour_; }
    // Whether the width follows the height (see resize).
    bool keepSquare() const { return keepSquare_; }

    Size minimumSize() const override { return glyph_->size(); }
    Size maximumSize() const override { return glyph_->size(); }
    Size drawableSize() const override { return glyph_->size(); }
    void resize(Size proposed, bool defer) override;
    void draw(ImageSurface& surface) override;
    // Mend of a fault: only the hide flags make an icon invisible. The widget base counts a
    // widget whose look paints no background and that has no shown child as having nothing to
    // draw, and caches that as hidden, so it measures as zero and is never drawn; an icon draws
    // its glyph all the same, and under that rule every icon on a see-through look (the tree
    // rows' check marks and chevrons, close icons) would vanish from the window.
    bool isInvisible() override { return forcedHidden_ || hiddenApplied_; }
    void colourChanged(bool redraw) override;
    void fontChanged() override;

private:
    // Made by the constructor, never null afterwards; deleted first by the destructor.
    std::unique_ptr<IconGlyph> glyph_;
    uint8_t contentAlpha_ = 255;
    uint32_t contentColour_ = 0;
    // The width follows the height (see resize).
    bool keepSquare_;
};
