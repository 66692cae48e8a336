// The split box: the sized child's length while pinned, dragging the divider to a limit and back
// with the movement the limit did not absorb, hiding a child, and the divider's cursor.

#include "gui/host/ColourTheme.h"
#include "gui/host/HostWindow.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/ScrollState.h"
#include "gui/toolkit/SplitBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A root that counts as shown, so its subtree has window rectangles to hit.
class ShownRoot : public BoxContainer {
public:
    ShownRoot() : BoxContainer(1) { effectivelyHidden_ = false; }
    bool isEffectivelyHidden() const override { return hidden_; }
};

// A child with a minimum and a preferred length along the box's axis.
class Pane : public Widget {
public:
    Pane(int axis, int32_t minimum, int32_t preferred) : axis_(axis), min_(minimum), pref_(preferred)
    {
        setSizePolicy(3, 3);
    }
    Size minimumSize() const override { return along(min_); }
    Size maximumSize() const override { return along(pref_); }

private:
    Size along(int32_t length) const { return axis_ == 0 ? Size {length, 10} : Size {10, length}; }
    int axis_;
    int32_t min_, pref_;
};

// A split box of 300 pixels along its axis with a 4-pixel divider: the column (minimum 20,
// preferred 100) and the page (minimum 30, preferred 500), the column first with packing 1 and
// last with packing 3, as the screen places its navigation column on either side.
class SplitBoxTest : public testing::Test {
protected:
    static constexpr int32_t kLength = 300;
    static constexpr int32_t kGap = 4;

    void build(int axis, int32_t packing)
    {
        regions_.region(static_cast<RegionId>(89)).setUniformSpacing(kGap);
        box_ = std::make_unique<SplitBox>(GuiContext {&regions_, &theme_, nullptr}, axis);
        column_ = std::make_unique<Pane>(axis, 20, 100);
        page_ = std::make_unique<Pane>(axis, 30, 500);
        box_->setPacking(packing);
        box_->addChild(packing == 1 ? column_.get() : page_.get());
        box_->addChild(packing == 1 ? page_.get() : column_.get());
        root_.addChild(box_.get());
        layOut();
    }
    void layOut() { root_.resize(axis() == 0 ? Size {kLength, 50} : Size {50, kLength}, false); }
    void TearDown() override { reset(); }
    // Takes the box apart and forgets the pointer's state.
    void reset()
    {
        if (box_) {
            box_->removeChild(column_.get());
            box_->removeChild(page_.get());
            root_.removeChild(box_.get());
        }
        InputState::process() = InputState {};
        ScrollState::process().reset();
        window_.input().forgetAllClients();
    }
    int axis() const { return box_->BoxContainer::axis(); }
    int32_t lengthOf(const Widget& w) const { return axis() == 0 ? w.size().width : w.size().height; }
    // A point in the middle of the divider's hit rectangle.
    Point onDivider() const
    {
        const Rect r = box_->handleRect;
        return Point {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void pointAt(Point p)
    {
        InputState::process().pointerPosition = p;
        window_.input().setHoveredWidget(box_.get());
    }
    // Moves the held pointer along the axis.
    void dragBy(int32_t d)
    {
        Point& p = InputState::process().pointerPosition;
        (axis() == 0 ? p.x : p.y) += d;
        box_->onDragMove(&window_);
    }

    HostWindow window_ {nullptr};
    ShownRoot root_;
    RegionSet regions_;
    ColourTheme theme_;
    std::unique_ptr<SplitBox> box_;
    std::unique_ptr<Pane> column_, page_;
};

} // namespace

TEST_F(SplitBoxTest, APinnedColumnTakesItsPreferredLengthAndTheDragStopsAtTheLimitUntilThePointerComesBack)
{
    struct Step {
        int32_t move;   // pointer movement along the axis (0: none yet)
        int32_t column; // the column's length after it
        bool pinned;
    };
    struct Case {
        int axis;
        int32_t packing; // 1: the column is first (left or top), 3: the column is last
        std::vector<Step> steps;
    };
    // The room beyond the minimums is 300 - 20 - 30 - 4 = 246, so the preferred 100 fits.
    const std::vector<Step> columnFirst {
        {0, 100, true},
        {-30, 70, false}, // toward the column: narrower
        {-20, 50, false}, // each move counts once
        {100, 100, true}, // 50 past the limit stays pending
        {-30, 100, true}, // still on the pending side of the point where the limit was reached
        {-30, 90, false}, // 10 past that point
    };
    // With the column last, moving toward the page widens it: the same steps mirrored.
    std::vector<Step> columnLast = columnFirst;
    for (Step& s : columnLast)
        s.move = -s.move;
    const Case cases[] = {{0, 1, columnFirst}, {0, 3, columnLast}, {1, 1, columnFirst}, {1, 3, columnLast}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "axis " << c.axis << ", packing " << c.packing);
        reset();
        build(c.axis, c.packing);
        EXPECT_EQ(box_->sizedIndex(), c.packing == 1 ? 0 : 1);
        pointAt(onDivider());
        ASSERT_TRUE(box_->onHover(&window_));
        ASSERT_TRUE(box_->onPress(&window_));
        for (const Step& s : c.steps) {
            SCOPED_TRACE(testing::Message() << "move " << s.move);
            if (s.move != 0)
                dragBy(s.move);
            EXPECT_EQ(lengthOf(*column_), s.column);
            EXPECT_EQ(lengthOf(*page_), kLength - kGap - s.column) << "the page takes the rest";
            EXPECT_EQ(box_->pinned(), s.pinned);
        }
        EXPECT_TRUE(box_->onRelease(&window_));
        EXPECT_EQ(box_->accumulatedDrag, 0);
    }
}

TEST_F(SplitBoxTest, HidingAChildGivesTheOtherTheWholeBoxAndRemovesTheDivider)
{
    for (bool hideColumn : {false, true}) {
        SCOPED_TRACE(hideColumn ? "column hidden" : "page hidden");
        reset();
        build(0, 1);
        ASSERT_FALSE(box_->handleRect.empty());
        Widget& gone = hideColumn ? static_cast<Widget&>(*column_) : *page_;
        Widget& kept = hideColumn ? static_cast<Widget&>(*page_) : *column_;
        gone.setHidden(true);
        layOut();
        EXPECT_EQ(box_->sizedIndex(), hideColumn ? 1 : 0);
        EXPECT_EQ(kept.size().width, kLength);
        EXPECT_EQ(box_->handleRect, Rect {}) << "all four sides 0";
        pointAt(Point {100 + kGap / 2, 25});
        EXPECT_FALSE(box_->onHover(&window_)) << "no divider to take the pointer";
        EXPECT_FALSE(box_->onPress(&window_));
        gone.setHidden(false);
    }
}

TEST_F(SplitBoxTest, TheResizeCursorOfTheAxisShowsOnlyOverTheDivider)
{
    const struct {
        int axis;
        int32_t cursor;
    } cases[] = {{1, 32645}, {0, 32644}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.axis);
        reset();
        build(c.axis, 1);
        pointAt(onDivider());
        EXPECT_TRUE(box_->onHover(&window_));
        EXPECT_EQ(window_.input().cursorOwner(), box_.get());
        EXPECT_EQ(window_.input().cursorId(), c.cursor);
        // Inside the page, away from the divider: the box leaves the cursor to the children.
        window_.input().setCursorOwner(nullptr);
        pointAt(c.axis == 0 ? Point {250, 25} : Point {25, 250});
        EXPECT_FALSE(box_->onHover(&window_));
        EXPECT_EQ(window_.input().cursorOwner(), nullptr);
        EXPECT_FALSE(box_->onPress(&window_));
    }
}
