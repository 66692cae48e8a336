// A meter bar on its own: the lanes are laid out for the width its region's insets leave it, as
// they are now.

#include "gui/host/ColourTheme.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/ItemRow.h"
#include "gui/toolkit/ListRow.h"
#include "gui/toolkit/ListWidget.h"
#include "gui/toolkit/MeterBar.h"
#include "gui/toolkit/PopupDialog.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A control that needs 10 x 10.
struct Meter : Widget {
    Size minimumSize() const override { return Size {10, 10}; }
};

class LoneMeterBar : public ::testing::Test {
protected:
    LoneMeterBar()
    {
        row_ = bar_.addMenu(nullptr, false, "")->addRow(false, false);
        row_->addToRow(&meter_, false, 1.0f, nullptr);
    }

    RegionSet regions_;
    ColourTheme theme_;
    GuiContext context_ {&regions_, &theme_, nullptr};
    PopupDialog popup_ {context_};
    // The meter outlives the bar, whose lanes name it until the bar is gone.
    Meter meter_;
    MeterBar bar_ {&popup_};
    ListRow* row_ = nullptr;
};

} // namespace

TEST_F(LoneMeterBar, TheLanesFollowTheInsetsOfTheBarsRegionWhileItKeepsItsSize)
{
    bar_.propagateLayoutChange();
    bar_.resize(Size {400, 40}, false);
    bar_.arrangeChildren();
    const Insets before = bar_.regionInsets();
    const int32_t width = meter_.fixedSize().width;
    ASSERT_GT(width, 0);

    // A zoom step widens the region's margins; the bar keeps its size.
    LayoutRegion* region = context_.region(RegionId::meterBar);
    Insets margins = region->margins();
    margins.left += 50;
    margins.right += 50;
    region->setMargins(margins);
    const Insets after = bar_.regionInsets();
    ASSERT_EQ(after.left + after.right, before.left + before.right + 100);
    bar_.arrangeChildren();
    EXPECT_EQ(meter_.fixedSize().width, width - 100) << "the lanes keep the old insets";
}

TEST_F(LoneMeterBar, TheInnerBoxGrowsItsMenusByTheirPreferredWidths)
{
    EXPECT_EQ(bar_.inner().packing(), 0);
}

TEST_F(LoneMeterBar, AFreshSectionRowHasTheExpandedRowsPolicy)
{
    ItemRow row(&popup_, nullptr, false);
    EXPECT_EQ(row.sizePolicyY(), 4) << "a fresh row is expanded";
    EXPECT_EQ(row.packing(), 3);
}

// A row without item hides while it has no member or every member is hidden or disabled; any
// other member keeps it shown, a floating one too.
TEST_F(LoneMeterBar, ASectionRowWithoutItemHidesOnlyWhileNoMemberIsShownAndEnabled)
{
    const struct {
        const char* what;
        bool floating, hidden, disabled, rowHides;
    } cases[] = {
        {"a plain member", false, false, false, false},
        {"a floating member", true, false, false, false},
        {"a hidden member", false, true, false, true},
        {"a disabled member", false, false, true, true},
    };
    {
        ItemRow empty(&popup_, nullptr, false);
        EXPECT_TRUE(empty.isHideRequested()) << "no member";
    }
    for (const auto& c : cases) {
        ItemRow row(&popup_, nullptr, false);
        Meter member;
        member.setFloating(c.floating);
        member.setHidden(c.hidden);
        member.applyHidden(false);
        member.setState(16, 0, c.disabled);
        row.rowBox().addChild(&member);
        EXPECT_EQ(row.isHideRequested(), c.rowHides) << c.what;
        row.rowBox().removeChild(&member);
    }
}

// Whatever is added to a row after it is built becomes a cell of its grid, beside its menus and
// groups, and leaves the grid when it is taken out again; the title and the grid stay where the
// row put them.
TEST_F(LoneMeterBar, ALaterChildOfASectionRowGoesIntoItsGrid)
{
    ItemRow row(&popup_, nullptr, false);
    Meter member;
    row.addChild(&member);
    const std::vector<Widget*> cells = row.rowBox().cells();
    EXPECT_NE(std::find(cells.begin(), cells.end(), &member), cells.end());
    const std::vector<Widget*> members = row.members();
    EXPECT_NE(std::find(members.begin(), members.end(), &member), members.end());
    ASSERT_EQ(row.children().size(), 1u) << "the row holds its grid alone";
    EXPECT_EQ(row.children()[0], &row.rowBox());

    EXPECT_TRUE(row.removeChild(&member));
    EXPECT_EQ(member.parent(), nullptr);
    EXPECT_TRUE(row.rowBox().cells().empty());
    EXPECT_EQ(row.children().size(), 1u);
}

// A resize sets the least lane unit and sends a layout change up when the bar is marked for a new
// layout or the size is new, and only when the preferred size takes the proposal in.
TEST_F(LoneMeterBar, AResizeSetsTheLeastUnitWhenMarkedOrNewAndThePreferredSizeTakesIt)
{
    const Size size {400, 700};
    const struct {
        const char* name;
        bool sameSize;      // the bar stands at the proposal already
        bool marked;        // marked for a new layout
        bool preferredHeld; // the preferred size holds the proposal already
        bool sets;
    } cases[] = {
        {"a new size", false, false, false, true},
        {"the same size, marked", true, true, false, true},
        {"the same size, unmarked", true, false, false, false},
        {"a new size the preferred size holds", false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The meter outlives the bar, whose lanes name it until the bar is gone.
        Meter meter;
        BoxContainer parent(1);
        MeterBar bar(&popup_);
        bar.addMenu(nullptr, false, "")->addRow(false, false)->addToRow(&meter, false, 1.0f, nullptr);
        parent.addChild(&bar);
        ASSERT_FALSE(bar.hidden());
        Size proposal = size;
        if (c.sameSize) {
            bar.ScrollPanel::resize(size, false);
            proposal = bar.size(); // as the size policy leaves it
        }
        if (c.preferredHeld)
            bar.setPreferredSize(proposal, false);
        bar.setLayoutLevel(c.marked ? 2 : 0);
        parent.setLayoutLevel(0);
        bar.laneLayout().setLeastUnit(-5);
        bar.resize(proposal, false);
        EXPECT_EQ(bar.laneLayout().leastUnit() != -5, c.sets);
        if (c.sets) {
            EXPECT_GE(bar.laneLayout().leastUnit(), 0);
            EXPECT_GE(parent.layoutLevel(), 1) << "the layout change reaches the parent";
        }
        parent.removeChild(&bar);
    }
}
