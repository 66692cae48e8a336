// A widget's place in a layout region's member list: joining appends, and joining the region the
// widget is already in leaves it first, so the widget moves to the end and is told twice.

#include "gui/host/LayoutRegion.h"
#include "gui/toolkit/Widget.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Member : public Widget {
public:
    int regionChanges = 0;

protected:
    void onRegionChanged() override { ++regionChanges; }
};

TEST(RegionMembership, JoiningTheSameRegionAgainMovesTheWidgetToTheEnd)
{
    LayoutRegion region;
    Member a;
    Member b;
    a.attachToRegion(&region);
    b.attachToRegion(&region);
    ASSERT_EQ(region.members(), (std::vector<RegionMember*> {&a, &b}));
    a.regionChanges = 0;

    a.attachToRegion(&region);
    EXPECT_EQ(region.members(), (std::vector<RegionMember*> {&b, &a}));
    EXPECT_EQ(a.regionChanges, 2) << "told once on leaving and once on joining";
    EXPECT_EQ(a.region(), &region);

    a.detachFromRegion();
    b.detachFromRegion();
    EXPECT_TRUE(region.members().empty());
}

// A widget that counts the spacing reactions it is sent, and whose spacing is the region's.
class SpacingCounter : public Widget {
public:
    int spacingReactions = 0;
    bool spacingChanged() override
    {
        ++spacingReactions;
        return false;
    }
};

// The widget base tells a widget to take up its region's spacing whenever the region it sits in
// changes: on joining, on leaving, on both sides of a move, on the first placement under a
// parent and when the region is applied again.
TEST(RegionMembership, EveryChangeOfRegionSendsTheSpacingReaction)
{
    LayoutRegion r;
    LayoutRegion r2;
    SpacingCounter w;
    w.attachToRegion(&r);
    EXPECT_EQ(w.spacingReactions, 1) << "joining";
    w.detachFromRegion();
    EXPECT_EQ(w.spacingReactions, 2) << "leaving";
    w.detachFromRegion();
    EXPECT_EQ(w.spacingReactions, 2) << "leaving without a region changes nothing";

    SpacingCounter moved;
    moved.attachToRegion(&r);
    moved.attachToRegion(&r2);
    EXPECT_EQ(moved.spacingReactions, 3) << "a move leaves one region and joins the other";
    moved.reapplyRegion();
    EXPECT_EQ(moved.spacingReactions, 4) << "fitted to its region again";

    Widget parent;
    SpacingCounter child;
    parent.addChild(&child);
    EXPECT_EQ(child.spacingReactions, 1) << "first placement under a parent";
    parent.removeChild(&child);
    Widget other;
    other.addChild(&child);
    EXPECT_EQ(child.spacingReactions, 1) << "later moves between parents keep the region";
    other.removeChild(&child);
}

// A widget that counts how often its region's layout parameter reaches it as a width change.
class GapCounter : public Widget {
public:
    int widthReactions = 0;

protected:
    void regionWidthChanged() override { ++widthReactions; }
};

// The gap is the region's layout parameter: a change of it reaches every member once, setting
// the same gap again reaches none, and the layout parameter reads the new value.
TEST(RegionMembership, AChangeOfTheGapReachesEveryMemberOnce)
{
    LayoutRegion region;
    GapCounter a;
    GapCounter b;
    a.attachToRegion(&region);
    b.attachToRegion(&region);
    a.widthReactions = 0;
    b.widthReactions = 0;

    region.setGap(3);
    EXPECT_EQ(region.gap(), 3);
    EXPECT_EQ(region.layoutParam(), 3);
    EXPECT_EQ(a.widthReactions, 1);
    EXPECT_EQ(b.widthReactions, 1);
    region.setGap(3);
    EXPECT_EQ(a.widthReactions, 1) << "an unchanged gap tells nobody";
    region.setLayoutParam(5);
    EXPECT_EQ(region.gap(), 5);
    EXPECT_EQ(b.widthReactions, 2);

    a.detachFromRegion();
    b.detachFromRegion();
}

} // namespace
