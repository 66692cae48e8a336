#include "gui/host/Rect.h"

#include <gtest/gtest.h>

TEST(Rect, ContainsTakesTheLeftAndTopEdgesButNotTheRightAndBottom)
{
    const Rect r {0, 10, 0, 10};
    EXPECT_TRUE(r.contains(Point {0, 0}));
    EXPECT_TRUE(r.contains(Point {9, 9}));
    EXPECT_FALSE(r.contains(Point {10, 5}));
    EXPECT_FALSE(r.contains(Point {5, 10}));
    EXPECT_FALSE(r.contains(Point {-1, 5}));
}

TEST(Rect, ContainsRectHoldsAnyEmptyRectangleWhereverItLies)
{
    const Rect r {0, 10, 0, 10};
    EXPECT_TRUE(r.containsRect(Rect {500, 500, 7, 900}));
    EXPECT_TRUE(Rect {}.containsRect(Rect {-50, -60, 0, 1}));
    EXPECT_TRUE(r.containsRect(Rect {0, 10, 0, 10}));
    EXPECT_FALSE(r.containsRect(Rect {0, 11, 0, 10}));
    EXPECT_FALSE(r.containsRect(Rect {-1, 5, 2, 3}));
}

TEST(Rect, IntersectsNeedsAnOverlapNotATouch)
{
    const Rect r {0, 10, 0, 10};
    EXPECT_FALSE(r.intersects(Rect {10, 20, 0, 10}));
    EXPECT_FALSE(r.intersects(Rect {0, 10, 10, 20}));
    EXPECT_TRUE(r.intersects(Rect {9, 20, 9, 20}));
    EXPECT_FALSE(r.intersects(Rect {2, 2, 0, 10}));
    // The receiver's own emptiness is not looked at: only the four comparisons count.
    EXPECT_TRUE((Rect {5, 5, 0, 10}).intersects(Rect {0, 10, 0, 10}));
}

TEST(Rect, UniteCopiesIntoAnEmptyReceiverAndIgnoresAnEmptyOther)
{
    Rect r {4, 4, 1, 9};
    EXPECT_EQ(r.unite(Rect {7, 3, 2, 2}), (Rect {7, 3, 2, 2}));
    r = Rect {0, 10, 0, 10};
    EXPECT_EQ(r.unite(Rect {50, 40, 0, 10}), (Rect {0, 10, 0, 10}));
    EXPECT_EQ(r.unite(Rect {20, 30, 5, 6}), (Rect {0, 30, 0, 10}));
    EXPECT_EQ(r, (Rect {0, 30, 0, 10}));
}

TEST(Rect, IntersectGivesTheCommonPartOrZeroWithoutAnOverlap)
{
    struct Case {
        Rect other;
        Rect result;
    };
    const Case cases[] = {
        {{10, 20, 0, 10}, {0, 0, 0, 0}},  // touching edges
        {{5, 20, 5, 20}, {5, 10, 5, 10}}, // overlap
        {{30, 40, 0, 10}, {0, 0, 0, 0}},  // apart
        {{3, 3, 0, 10}, {0, 0, 0, 0}},    // other empty
        {{-5, 20, -5, 20}, {0, 10, 0, 10}},
    };
    for (const Case& c : cases) {
        Rect r {0, 10, 0, 10};
        EXPECT_EQ(r.intersect(c.other), c.result);
        EXPECT_EQ(r, c.result);
    }
}

TEST(Rect, IntersectKeepsAnEmptyReceiverAsItIs)
{
    const Rect receivers[] = {{5, 3, 0, 10}, {2, 2, 4, 9}, {0, 10, 7, 7}, {-4, -8, -2, -1}};
    for (const Rect& before : receivers) {
        Rect r = before;
        r.intersect(Rect {-100, 100, -100, 100});
        EXPECT_EQ(r, before);
        r.intersect(Rect {});
        EXPECT_EQ(r, before);
    }
}

TEST(Rect, TranslatedMovesAllFourSides)
{
    const Rect r {1, 4, 2, 8};
    EXPECT_EQ(r.translated(Point {10, -3}), (Rect {11, 14, -1, 5}));
    EXPECT_EQ(r, (Rect {1, 4, 2, 8}));
}
