// The value context menu's make-up: its entries and separators in the order of their groups,
// each kind in its own region, and the entries' icons at the face they were added with.

#include "gui/host/ColourTheme.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/TooltipEntry.h"
#include "gui/toolkit/TooltipPopup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TooltipPopupTest : public testing::Test {
protected:
    RegionSet regions_;
    ColourTheme theme_;
};

} // namespace

TEST_F(TooltipPopupTest, EntriesAndSeparatorsStandInTheirGroupsEachInItsOwnRegion)
{
    Screen screen(regions_, theme_, nullptr, nullptr);
    TooltipPopup& menu = screen.tooltipPopup();
    const GuiContext& context = screen.creationContext();
    EXPECT_EQ(menu.region(), context.region(RegionId::contextMenu));

    // Children in order: keys 3 and 4, separator 0, key 0, separator 1, keys 1 and 2,
    // separator 2, key 5 ("s" a separator).
    const std::vector<std::string> expected {"3", "4", "s0", "0", "s1", "1", "2", "s2", "5"};
    std::vector<std::string> seen;
    for (const Widget* child : menu.children()) {
        std::string name = "?";
        for (const auto& e : menu.entries())
            if (e.get() == child)
                name = std::to_string(e->key);
        for (size_t i = 0; i < menu.separators().size(); ++i)
            if (menu.separators()[i].get() == child)
                name = "s" + std::to_string(i);
        seen.push_back(name);
    }
    EXPECT_EQ(seen, expected);

    // The menu's popup, separator, entry and entry-row regions are four records of their own.
    const LayoutRegion* own[] = {context.region(RegionId::contextMenu), context.region(RegionId::menuSeparator),
                                 context.region(RegionId::menuEntry), context.region(RegionId::menuEntryRow)};
    for (size_t i = 0; i < std::size(own); ++i)
        for (size_t j = i + 1; j < std::size(own); ++j)
            EXPECT_NE(own[i], own[j]) << i << " and " << j;
    for (const auto& e : menu.entries()) {
        SCOPED_TRACE("key " + std::to_string(e->key));
        EXPECT_EQ(e->region(), context.region(RegionId::menuEntry));
        ASSERT_NE(e->actionLabel().parent(), nullptr);
        EXPECT_EQ(e->actionLabel().parent()->region(), context.region(RegionId::menuEntryRow));
        ASSERT_NE(e->icon(), nullptr);
        EXPECT_EQ(e->icon()->face(), context.font(14));
    }
    for (const auto& s : menu.separators()) {
        EXPECT_EQ(s->region(), context.region(RegionId::menuSeparator));
        EXPECT_EQ(s->style(), context.style(GuiContext::kMenuSeparatorStyle));
    }
}

// The menu's own regions keep the measures it had in the shared ones: an entry the item buttons'
// label cell, a row the wide spacing, a separator a one-pixel line; the numbered regions of the
// screen description keep their numbers.
TEST_F(TooltipPopupTest, TheMenusOwnRegionsKeepItsLook)
{
    const struct {
        RegionId own;
        RegionId like;
    } cases[] = {{RegionId::menuEntry, RegionId::labelCell}, {RegionId::menuEntryRow, RegionId::wideSpaced}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.own));
        const LayoutRegion& a = regions_.region(c.own);
        const LayoutRegion& b = regions_.region(c.like);
        EXPECT_EQ(a.sizeSet(), b.sizeSet());
        EXPECT_EQ(a.size(), b.size());
        EXPECT_EQ(a.paddingSet(), b.paddingSet());
        EXPECT_EQ(a.padding(), b.padding());
        EXPECT_EQ(a.marginsSet(), b.marginsSet());
        EXPECT_EQ(a.margins(), b.margins());
        EXPECT_EQ(a.sizeHintSet(), b.sizeHintSet());
        EXPECT_EQ(a.sizeHint(), b.sizeHint());
        EXPECT_EQ(a.spacingSet(), b.spacingSet());
        EXPECT_EQ(a.spacing(), b.spacing());
        EXPECT_EQ(a.layoutParamSet(), b.layoutParamSet());
        EXPECT_EQ(a.layoutParam(), b.layoutParam());
    }
    EXPECT_NE(regions_.region(RegionId::labelCell).padding(), Insets {});
    EXPECT_NE(regions_.region(RegionId::wideSpaced).spacing(), (Size {0, 0}));
    EXPECT_EQ(regions_.region(RegionId::menuSeparator).size(), (Size {1, 1}));
    EXPECT_FALSE(regions_.region(RegionId::menuSeparator).paddingSet());
    Screen screen(regions_, theme_, nullptr, nullptr);
    EXPECT_EQ(screen.creationContext().region(94), &regions_.region(RegionId::topBar));
    EXPECT_EQ(screen.creationContext().region(95), nullptr);
}

// An entry's icon comes from the face it was added with; code point 0 gives it none.
TEST_F(TooltipPopupTest, AnAddedEntryTakesItsIconFromTheFaceItWasGiven)
{
    Screen screen(regions_, theme_, nullptr, nullptr);
    TooltipPopup& menu = screen.tooltipPopup();
    const GuiContext& context = screen.creationContext();
    const struct {
        int32_t face;
        int32_t codePoint;
    } cases[] = {{12, 0xF059}, {17, 0xF0C5}, {14, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("face " + std::to_string(c.face));
        menu.addEntry(0, c.face, c.codePoint, "Type a value", true);
        TooltipEntry& added = *menu.entries().back();
        if (c.codePoint == 0) {
            EXPECT_EQ(added.icon(), nullptr);
        } else {
            ASSERT_NE(added.icon(), nullptr);
            EXPECT_EQ(added.icon()->face(), context.font(c.face));
        }
    }
}
