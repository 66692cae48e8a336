// The line of a tree row: its styles by the row look, the indent that grows with the depth and
// carries the expander, and the collapsed state the row's router reads.

#include "gui/host/ColourTheme.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/TreeRowLine.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class TreeRowLineTest : public testing::Test {
protected:
    RegionSet regions_;
    ColourTheme theme_;
    GuiContext context_ {&regions_, &theme_, nullptr};
    const std::vector<int32_t> caption_ {'R', 'o', 'w'};
};

} // namespace

TEST_F(TreeRowLineTest, TheLineAndItsTextTakeTheStylesOfTheRowLook)
{
    const struct {
        bool rowFlag;
        int16_t lookKind;
        int lineStyle;
        int textStyle;
    } cases[] = {{false, 0, 96, 29}, {true, 0, 97, 28}, {false, 1, 101, 33}, {true, 3, 101, 33}};
    for (const auto& c : cases) {
        TreeRowLine line(context_, caption_, c.rowFlag, c.lookKind, nullptr);
        EXPECT_EQ(line.style(), context_.style(c.lineStyle)) << c.rowFlag << " " << c.lookKind;
        for (const Widget* text : {static_cast<const Widget*>(&line.expander().iconA()),
                                   static_cast<const Widget*>(&line.expander().iconB()),
                                   static_cast<const Widget*>(&line.caption())})
            EXPECT_EQ(text->style(), context_.style(c.textStyle)) << c.rowFlag << " " << c.lookKind;
    }
}

TEST_F(TreeRowLineTest, TheIndentIsOneExpanderWidthAndOneMorePlusSpacingPerLevel)
{
    context_.region(33)->setSpacing(Size {4, 0});
    TreeRowLine line(context_, caption_, false, 0, nullptr);
    const Size down = line.expander().iconA().drawableSize();
    const Size right = line.expander().iconB().drawableSize();
    const int32_t w = std::max(down.width, right.width);
    ASSERT_GT(w, 0) << "the chevrons need a width for this check";

    // A new line has no expander and no indenting: its indent is hidden from the start.
    EXPECT_TRUE(line.indentArea().hidden());
    EXPECT_EQ(line.indentRegion().size(), (Size {w, w}));

    const struct {
        bool expanderShown;
        bool indented;
        int32_t level;
        bool indentShown;
    } cases[] = {
        {false, false, 0, false}, {true, false, 0, true}, {true, false, 2, true},
        {false, true, 2, true},   {false, false, 2, false}, {false, true, 1, true},
    };
    for (const auto& c : cases) {
        line.showExpander(c.expanderShown);
        line.setIndented(c.indented);
        line.setLevel(c.level);
        EXPECT_EQ(line.indentArea().hidden(), !c.indentShown) << c.expanderShown << c.indented << c.level;
        EXPECT_EQ(line.indentRegion().size(), (Size {w + (w + 4) * c.level, w})) << c.level;
    }

    // The same level again still applies the indent, here to a new spacing, but answers false.
    context_.region(33)->setSpacing(Size {6, 0});
    EXPECT_FALSE(line.setLevel(1));
    EXPECT_EQ(line.indentRegion().size(), (Size {w + (w + 6), w}));
    EXPECT_TRUE(line.setLevel(0));
}

TEST_F(TreeRowLineTest, ALineIsCollapsedOnlyWhileItsExpanderIsShownWithTheRightChevron)
{
    TreeRowLine line(context_, caption_, false, 0, nullptr);
    EXPECT_EQ(line.expander().currentIndex(), 0);
    EXPECT_FALSE(line.isCollapsed()) << "the hidden expander counts as not collapsed";
    line.showExpander(true);
    EXPECT_TRUE(line.isCollapsed());
    EXPECT_TRUE(line.setCollapsedIcon(false));
    EXPECT_EQ(line.expander().currentIndex(), 1);
    EXPECT_FALSE(line.isCollapsed());
    EXPECT_FALSE(line.setCollapsedIcon(false)) << "a second call changes nothing";
}

TEST_F(TreeRowLineTest, TheThemeNamesTheRecordsOfTreesAndEntriesByTheirPlaceInItsTable)
{
    const struct {
        WidgetStyle& (ColourTheme::*record)();
        int number;  // in the screen's numbering, as context_.style takes it
    } cases[] = {
        {&ColourTheme::treeTextStyle, 29},        {&ColourTheme::treeTextStyleFlagged, 28},
        {&ColourTheme::treeTextStyleCoded, 33},   {&ColourTheme::treeLineStyle, 96},
        {&ColourTheme::treeLineStyleFlagged, 97}, {&ColourTheme::treeLineStyleCoded, 101},
        {&ColourTheme::treeListStyle, 0},         {&ColourTheme::entryStyle, 45},
        {&ColourTheme::entryStyleAlternate, 46},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(&(theme_.*c.record)(), context_.style(c.number)) << c.number;
        EXPECT_EQ(context_.themeStyle(c.record), context_.style(c.number)) << c.number;
    }
    // The alternate entry look is the neighbour of the normal one.
    EXPECT_EQ(&theme_.entryStyleAlternate(), &theme_.entryStyle() + 1);
    EXPECT_EQ(GuiContext {}.themeStyle(&ColourTheme::entryStyle), nullptr);
}
