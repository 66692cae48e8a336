// The four-state check mark of tree rows: its pages, their glyphs and faces by the row look, and
// the two switches the tree row reads and writes.

#include "gui/host/ColourTheme.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/CheckMarkIcons.h"

#include <gtest/gtest.h>

TEST(CheckMarkIconsTest, PagesTakeTheirGlyphsFacesAndStylesByTheRowLook)
{
    RegionSet regions;
    ColourTheme theme;
    const GuiContext context {&regions, &theme, nullptr};
    const struct {
        int16_t styleCode;
        int boxFace;  // the empty square and the minus
        int markFace; // the tick and the arrow
        int boxStyle;
        int arrowStyle;
    } cases[] = {
        {0, 12, 13, 28, 110}, {1, 14, 14, 34, 111}, {2, 20, 20, 34, 111},
        {3, 17, 17, 34, 111}, {4, 18, 18, 34, 111}, {7, 14, 14, 34, 111},
    };
    for (const auto& c : cases) {
        CheckMarkIcons marks(context, c.styleCode);
        const IconWidget* pages[] = {&marks.squareIcon(), &marks.squareMinusIcon(), &marks.squareCheckIcon(),
                                     &marks.rotateLeftIcon()};
        const int32_t glyphs[] = {0xF0C8, 0xF146, 0xF14A, 0xF0E2};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(pages[i]->codePoint(), glyphs[i]) << c.styleCode << " page " << i;
            EXPECT_EQ(pages[i]->face(), regions.font(i < 2 ? c.boxFace : c.markFace)) << c.styleCode << " page " << i;
            EXPECT_EQ(pages[i]->style(), context.style(i < 3 ? c.boxStyle : c.arrowStyle)) << c.styleCode << " page " << i;
        }
        EXPECT_EQ(marks.state(), 0) << "the empty square shows first";
        EXPECT_FALSE(marks.lockedTick);
        EXPECT_TRUE(marks.checkable);
        EXPECT_EQ(marks.tickState(), 2);
        marks.lockedTick = true;
        EXPECT_EQ(marks.tickState(), 3);
    }
}
