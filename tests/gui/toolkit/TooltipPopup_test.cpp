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

    for (const auto& e : menu.entries()) {
        SCOPED_TRACE("key " + std::to_string(e->key));
        EXPECT_EQ(e->region(), context.region(RegionId::labelCell));
        ASSERT_NE(e->icon(), nullptr);
        EXPECT_EQ(e->icon()->face(), context.font(14));
    }
    for (const auto& s : menu.separators()) {
        EXPECT_EQ(s->region(), context.region(RegionId::menuEntry));
        EXPECT_EQ(s->style(), context.style(GuiContext::kMenuSeparatorStyle));
        EXPECT_NE(s->region(), menu.entries().front()->region());
    }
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
