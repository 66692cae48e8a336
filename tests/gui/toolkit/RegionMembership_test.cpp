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

} // namespace
