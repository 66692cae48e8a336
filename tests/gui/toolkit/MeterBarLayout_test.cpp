#include "gui/toolkit/MeterBarLayout.h"
#include "gui/toolkit/Widget.h"

#include <gtest/gtest.h>

namespace {

struct Lane : MeterBarLane {
    bool on = true;
    int32_t width = 100;
    bool participates() const override { return on; }
    int32_t extent() const override { return width; }
};

// A control with a chosen minimum width that notes the widths the distribution fixes.
struct Item : Widget {
    int32_t minimum;
    int32_t width = -1;
    int resized = 0;
    explicit Item(int32_t m) : minimum(m) { measure(); }
    Size minimumSize() const override { return Size {minimum, 0}; }
    bool onSizeChanged() override
    {
        ++resized;
        width = fixedSize().width;
        return true;
    }
};

} // namespace

TEST(MeterBarLayout, WeightedControlsShareTheUnit)
{
    MeterBarLayout layout;
    Lane lane;
    Item x(30), y(20), z(10);
    layout.addLane(&lane);
    layout.addItem(&lane, &x, 1.0f, 0);
    layout.addItem(&lane, &y, 2.0f, 0);
    layout.addItem(&lane, &z, 0.0f, 0);
    EXPECT_EQ(layout.minimumUnit(), 30);
    EXPECT_EQ(layout.overhead(), 40);
    EXPECT_EQ(x.width, -1) << "an available width of 0 resizes nothing";

    layout.update(400);
    EXPECT_EQ(x.width, 120);
    EXPECT_EQ(y.width, 240);
    EXPECT_EQ(z.width, -1);
    const int before = x.resized + y.resized;
    layout.update(400);
    EXPECT_EQ(x.resized + y.resized, before) << "the same width touches nothing";

    layout.update(100);
    EXPECT_EQ(x.width, 30) << "the unit never falls below the minimum unit";
    EXPECT_EQ(y.width, 60);
}

TEST(MeterBarLayout, LanesOutOfPlayAndLeftoverPixels)
{
    MeterBarLayout layout;
    Lane shown, folded;
    folded.on = false;
    folded.width = 50;
    Item a(1), b(1), c(1);
    layout.addLane(&shown);
    layout.addLane(&folded);
    layout.addItem(&folded, &c, 5.0f, 0);
    shown.width = 2;
    layout.addItem(&shown, &a, 1.0f, 0);
    layout.addItem(&shown, &b, 1.0f, 0);
    // Overhead: the folded lane's 50 and nothing of the shown one (2 - 2 minimum).
    layout.update(50 + 101);
    EXPECT_EQ(a.width, 50);
    EXPECT_EQ(b.width, 50) << "the last pixel is not handed out";
    EXPECT_EQ(c.width, -1);
    EXPECT_FLOAT_EQ(layout.totalWeight(), 2.0f);

    MeterBarLayout fraction;
    Lane l;
    l.width = 0;
    Item d(0);
    fraction.addItem(&l, &d, 1.5f, 0);
    fraction.update(33); // the unit 22 gives 33 for weight 1.5
    EXPECT_EQ(d.width, 33);
}

// The bar hands the layout its least lane unit; the layout keeps it, and its widths stay those of
// its own minimum unit: a least unit above it neither raises the unit nor starts a distribution.
TEST(MeterBarLayout, TheBarsLeastUnitLeavesTheDistributionItsOwn)
{
    for (int32_t least : {0, 50, 500}) {
        SCOPED_TRACE(least);
        MeterBarLayout layout;
        Lane lane;
        Item x(30), y(20), z(10);
        layout.setLeastUnit(least);
        layout.addLane(&lane);
        layout.addItem(&lane, &x, 1.0f, 0);
        layout.addItem(&lane, &y, 2.0f, 0);
        layout.addItem(&lane, &z, 0.0f, 0);
        EXPECT_EQ(layout.leastUnit(), least);
        EXPECT_EQ(layout.minimumUnit(), 30);
        layout.update(400);
        EXPECT_EQ(x.width, 120);
        EXPECT_EQ(y.width, 240);
        layout.update(100);
        EXPECT_EQ(x.width, 30) << "raised to the minimum unit alone";
        EXPECT_EQ(y.width, 60);
        EXPECT_EQ(z.width, -1);
        const int before = x.resized + y.resized;
        layout.setLeastUnit(least + 40);
        layout.update(100);
        EXPECT_EQ(x.resized + y.resized, before) << "a new least unit alone touches nothing";
        EXPECT_EQ(x.width, 30);
    }
}

// The lanes are visited in the lane map's order, which follows their addresses; the total weight
// comes out the same in any order, also where a single-precision running sum would drop the small
// weights behind a large one.
TEST(MeterBarLayout, TheTotalWeightDoesNotDependOnTheLaneOrder)
{
    const float large = 16777216.0f; // 2^24: a running float sum of large + 1 + 1 stays at large
    for (bool largeFirst : {true, false}) {
        SCOPED_TRACE(largeFirst);
        MeterBarLayout layout;
        Lane lanes[3];
        Item items[3] = {Item(0), Item(0), Item(0)};
        const float weights[3] = {largeFirst ? large : 1.0f, 1.0f, largeFirst ? 1.0f : large};
        for (int i = 0; i < 3; ++i) {
            lanes[i].width = 0;
            layout.addLane(&lanes[i]);
            layout.addItem(&lanes[i], &items[i], weights[i], 0);
        }
        layout.update(100);
        EXPECT_EQ(layout.totalWeight(), large + 2.0f);
    }
}
