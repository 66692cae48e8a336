// An icon that keeps square: its fixed width follows the height it has when a new size is
// proposed, one more where that height and the glyph's width differ in parity.

#include "gui/host/FontFace.h"
#include "gui/host/RegionSet.h"
#include "gui/host/WidgetStyle.h"
#include "gui/toolkit/IconWidget.h"

#include <gtest/gtest.h>

TEST(IconWidgetTest, AKeptSquareTakesItsWidthFromTheHeightItHasBeforeTheNewSize)
{
    RegionSet regions;
    // Glyphs of both width parities: chevrons, squares and a tick of the icon faces.
    const struct {
        int32_t face;
        int32_t codePoint;
    } glyphs[] = {{14, 0xF078}, {14, 0xF054}, {12, 0xF0C8}, {13, 0xF14A}, {20, 0xF0E2}, {17, 0xF146}};
    bool seen[2] = {false, false};
    for (const auto& g : glyphs) {
        IconWidget icon(regions, g.face, g.codePoint, true);
        const int32_t glyphWidth = icon.drawableSize().width;
        seen[glyphWidth & 1] = true;
        const int32_t height = std::max(15, icon.drawableSize().height + 1);
        icon.resize(Size {40, height}, false);
        ASSERT_EQ(icon.size().height, height) << std::hex << g.codePoint;
        // The next proposal is taller; the width comes from the height the icon has until the
        // base takes the proposal.
        icon.resize(Size {40, height + 2}, false);
        const int32_t expected = height + ((height & 1) != (glyphWidth & 1) ? 1 : 0);
        EXPECT_EQ(icon.fixedSize().width, expected) << std::hex << g.codePoint << " glyph width " << glyphWidth;
        EXPECT_EQ(icon.size().height, height + 2) << std::hex << g.codePoint;
    }
    EXPECT_TRUE(seen[0] && seen[1]) << "the glyphs must give both width parities";

    // Without keepSquare the fixed size is left alone.
    IconWidget plain(regions, 14, 0xF078, false);
    const Size fixed = plain.fixedSize();
    plain.resize(Size {40, 15}, false);
    plain.resize(Size {40, 17}, false);
    EXPECT_EQ(plain.fixedSize(), fixed);
}

// The icon owns its glyph and keeps its content colour itself: the style's text colour for its
// state, the content alpha in place of the colour's own unless that is 255. The widget base's
// drawable slot, the text label's, stays empty.
TEST(IconWidgetTest, TheIconOwnsItsGlyphAndItsContentColour)
{
    RegionSet regions;
    IconWidget icon(regions, 13, 0xF14A);
    EXPECT_EQ(icon.glyph().codePoint(), 0xF14A);
    EXPECT_EQ(icon.glyph().face(), regions.font(13));
    EXPECT_EQ(static_cast<const Widget&>(icon).drawable(), nullptr);
    EXPECT_EQ(icon.contentAlpha(), 255);
    EXPECT_EQ(icon.contentColour(), 0u);

    WidgetStyle style;
    style.setTextColour(0xFF336699u, 0, 0, false);
    icon.setStyle(&style);
    EXPECT_EQ(icon.contentColour(), 0xFF336699u);
    icon.setContentAlpha(0x80);
    EXPECT_EQ(icon.contentColour(), 0x80336699u);
    icon.setContentAlpha(255);
    EXPECT_EQ(icon.contentColour(), 0xFF336699u);
    icon.clearStyle();

    // Destroying the icon destroys its glyph: the glyph leaves its face's drawables.
    const size_t drawables = regions.font(20)->drawableCount();
    {
        IconWidget other(regions, 20, 0xF0E2);
        EXPECT_EQ(regions.font(20)->drawableCount(), drawables + 1);
    }
    EXPECT_EQ(regions.font(20)->drawableCount(), drawables);
}

// An icon on a look that paints no background still has its glyph to draw: it stays shown,
// where the widget base's rule would hide every such childless widget.
TEST(IconWidgetTest, AnIconOnASeeThroughLookStaysShown)
{
    RegionSet regions;
    WidgetStyle seeThrough;
    seeThrough.setColour(0xFF808080u, 0, 0, false);
    seeThrough.setAlpha(0.0f);
    const struct {
        bool forceHidden;
        bool hidden;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        IconWidget icon(regions, 14, 0xF078);
        icon.setStyle(&seeThrough);
        ASSERT_TRUE(icon.hasTransparentFill());
        if (c.forceHidden)
            icon.forceHide();
        EXPECT_EQ(icon.isInvisible(), c.hidden) << c.forceHidden;
        icon.clearStyle();
    }
}
