#include "gui/host/MeterBarLayout.h"

#include <gtest/gtest.h>

namespace {

struct Lane : MeterBarLane {
    bool on = true;
    int32_t width = 100;
    bool participates() const override { return on; }
    int32_t extent() const override { return width; }
};

struct Item : MeterBarItem {
    int32_t minimum;
    bool hidden = false;
    int32_t width = -1;
    int resized = 0;
    explicit Item(int32_t m) : minimum(m) {}
    bool invisible() const override { return hidden; }
    int32_t minimumWidth() const override { return hidden ? 0 : minimum; }
    int32_t fixedHeight() const override { return 20; }
    bool setFixedSize(int32_t w, int32_t) override
    {
        const bool changed = w != width;
        if (changed)
            ++resized;
        width = w;
        return changed;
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
