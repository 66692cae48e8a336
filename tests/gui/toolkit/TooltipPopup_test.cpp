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

    // The menu stands in three of the shared regions: the popup, the one-pixel region of its
    // entries and separators, and the wide spacing of the entry rows.
    for (const auto& e : menu.entries()) {
        SCOPED_TRACE("key " + std::to_string(e->key));
        EXPECT_EQ(e->region(), context.region(RegionId::menuEntry));
        ASSERT_NE(e->actionLabel().parent(), nullptr);
        EXPECT_EQ(e->actionLabel().parent()->region(), context.region(RegionId::wideSpaced));
        ASSERT_NE(e->icon(), nullptr);
        EXPECT_EQ(e->icon()->face(), context.font(14));
    }
    for (const auto& s : menu.separators()) {
        EXPECT_EQ(s->region(), context.region(RegionId::menuEntry));
        EXPECT_EQ(s->style(), context.style(GuiContext::kMenuSeparatorStyle));
    }
}

// The entries' region is shared region 83 (position 82), a minimum size of one pixel and nothing
// else, so a separator in it is a visible one-pixel line; the set holds the 94 numbered regions
// and no more.
TEST_F(TooltipPopupTest, TheEntriesStandInTheSharedOnePixelRegion)
{
    const LayoutRegion& entry = regions_.region(RegionId::menuEntry);
    EXPECT_EQ(static_cast<int>(RegionId::menuEntry), 82);
    EXPECT_TRUE(entry.sizeSet());
    EXPECT_EQ(entry.size(), (Size {1, 1}));
    EXPECT_FALSE(entry.paddingSet());
    EXPECT_FALSE(entry.marginsSet());
    EXPECT_FALSE(entry.sizeHintSet());
    EXPECT_FALSE(entry.spacingSet());
    EXPECT_FALSE(entry.layoutParamSet());
    EXPECT_EQ(RegionSet::kRegionCount, 94);
    Screen screen(regions_, theme_, nullptr, nullptr);
    for (const auto& s : screen.tooltipPopup().separators()) {
        s->unforceHide();
        s->measure();
        EXPECT_EQ(s->measuredMinimum().height, 1);
    }
    EXPECT_EQ(screen.creationContext().region(83), &entry);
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
