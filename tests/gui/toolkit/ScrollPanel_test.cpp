// The scroll bar's thumb and its pointer and wheel arithmetic, the scroll panel's offsets,
// overflow bands, bars and corner, keeping a target in view and where the wheel goes, and the
// viewport's bands.

#include "gui/host/ColourTheme.h"
#include "gui/host/HostWindow.h"
#include "gui/host/ImageSurface.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/RegionWidget.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/ScrollBar.h"
#include "gui/toolkit/ScrollPanel.h"
#include "gui/toolkit/ScrollState.h"
#include "tests/gui/toolkit/ScreenInput.h"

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

// Content with fixed minimum and preferred sizes.
class Block : public Widget {
public:
    Block(Size minimum, Size preferred) : min_(minimum), pref_(preferred) {}
    Size minimumSize() const override { return min_; }
    Size maximumSize() const override { return pref_; }
    // The content grows or shrinks: it needs and asks for the new size.
    void setExtent(Size extent)
    {
        min_ = pref_ = extent;
        remeasureAndPropagate(this);
    }

private:
    Size min_, pref_;
};

class ScrollTest : public testing::Test {
protected:
    void TearDown() override
    {
        InputState::process() = InputState {};
        ScrollState::process().reset();
        // The test's widgets are gone by now: their roles are dropped without asking them.
        window_.input().forgetAllClients();
    }
    void layOut(Widget& w, Size size)
    {
        if (w.parent() != &root_)
            root_.addChild(&w);
        root_.resize(size, false);
    }
    void pointAt(Widget& w, Point p)
    {
        InputState::process().pointerPosition = p;
        window_.input().setHoveredWidget(&w);
        window_.input().setCursorOwner(&w);
    }
    void notch(float x, float y)
    {
        ScrollState::process().scrollAmount[0] = x;
        ScrollState::process().scrollAmount[1] = y;
    }

    // The region of a panel that may get less room than its content needs: caps of 0 on both
    // axes let its minimum size go down to nothing, and what the content needs beyond its room
    // scrolls.
    static void cap(LayoutRegion& r, int32_t barThickness = 0)
    {
        r.setSizeHint(Size {0, 0});
        if (barThickness > 0)
            r.setLayoutParam(barThickness);
    }

    HostWindow window_ {nullptr};
    ShownRoot root_;
    RegionSet regions_;
    ColourTheme theme_;
};

} // namespace

TEST_F(ScrollTest, ThumbLengthAndPlaceFollowTheRatioAndFraction)
{
    ScrollBar bar(GuiContext {}, 1, nullptr);
    layOut(bar, Size {10, 200});
    bar.setThumbRatio(0.25f);
    EXPECT_EQ(bar.thumbLength(), 50);
    const struct {
        float fraction;
        int32_t top;
    } cases[] = {{0.0f, 0}, {0.5f, 75}, {1.0f, 150}, {1.7f, 150}, {-0.3f, 0}};
    for (const auto& c : cases) {
        bar.scroller().setFraction(c.fraction);
        EXPECT_EQ(bar.thumb().position().y, c.top) << c.fraction;
    }
    root_.removeChild(&bar);
}

// A placement pass without a layout (the bar keeps its size, its children are only resized)
// puts the thumb where the fraction says.
TEST_F(ScrollTest, APlacementPassPutsTheThumbAtTheFraction)
{
    ScrollBar bar(GuiContext {}, 1, nullptr);
    layOut(bar, Size {10, 200});
    bar.setThumbRatio(0.25f);
    ASSERT_EQ(bar.thumb().position().y, 0);
    bar.scroller().position = 0.5f;
    bar.setLayoutLevel(1);
    bar.thumb().setLayoutLevel(1);
    bar.resize(bar.size(), true);
    EXPECT_EQ(bar.thumb().position().y, 75) << "floor(150 x 0.5)";
    EXPECT_EQ(bar.scroller().handleRect, bar.thumb().outerRect()) << "the grab area follows the thumb";
    root_.removeChild(&bar);
}

TEST_F(ScrollTest, DragMovesByTheFreeLengthAndWhatIsPushedPastAnEndStaysPending)
{
    ScrollBar bar(GuiContext {}, 1, nullptr);
    layOut(bar, Size {10, 200});
    bar.setThumbRatio(0.25f);
    bar.scroller().setFraction(0.0f);
    const Rect thumb = bar.thumb().outerRect();
    pointAt(bar, Point {5, thumb.top + 10});
    ASSERT_TRUE(bar.scroller().onPress(&window_)) << "a press on the thumb takes it";
    InputState::process().pointerPosition.y += 30;
    bar.scroller().onDragMove(&window_);
    EXPECT_NEAR(bar.fraction(), 0.2f, 1e-6f) << "30 of 150 free pixels";
    InputState::process().pointerPosition.y += 160;
    bar.scroller().onDragMove(&window_);
    EXPECT_EQ(bar.fraction(), 1.0f);
    InputState::process().pointerPosition.y -= 20;
    bar.scroller().onDragMove(&window_);
    EXPECT_EQ(bar.fraction(), 1.0f) << "the pointer first comes back over what it pushed past the end";
    bar.scroller().onRelease(&window_);

    // A press on the track beside the thumb centres the thumb under the pointer.
    bar.scroller().setFraction(0.5f);
    pointAt(bar, Point {5, 10});
    ASSERT_TRUE(bar.scroller().onPress(&window_));
    EXPECT_EQ(bar.fraction(), 0.0f) << "(10 - 25) / 150 is held at 0";
    bar.scroller().onRelease(&window_);
    root_.removeChild(&bar);
}

TEST_F(ScrollTest, ThumbLooksHoveredWhileItsDragHoldsTheCaptureOffTheBar)
{
    ScrollBar bar(GuiContext {}, 1, nullptr);
    Block other(Size {10, 10}, Size {10, 10});
    Widget::setHostWindow(&window_);
    layOut(bar, Size {10, 200});
    bar.setThumbRatio(0.25f);
    bar.scroller().setFraction(0.0f);
    pointAt(bar, Point {5, bar.thumb().outerRect().top + 10});
    ASSERT_TRUE(bar.scroller().onPress(&window_));
    ASSERT_TRUE(bar.holdsCapture(&window_));
    // The drag leaves the bar: another widget is under the pointer and shows its cursor.
    pointAt(other, Point {300, InputState::process().pointerPosition.y});
    EXPECT_TRUE(bar.thumb().hasState(1)) << "the thumb keeps its hover look while the drag holds the capture";
    InputState::process().pointerPosition.y += 30;
    bar.scroller().onDragMove(&window_);
    EXPECT_NEAR(bar.fraction(), 0.2f, 1e-6f) << "the drag keeps moving the thumb off the bar";
    notch(0.0f, 1.0f);
    EXPECT_FALSE(bar.scroller().onWheel(&window_)) << "a wheel turned over the other widget is not the dragged bar's";
    EXPECT_NEAR(bar.fraction(), 0.2f, 1e-6f);
    bar.scroller().onRelease(&window_);
    window_.input().forgetAllClients();
    Widget::setHostWindow(nullptr);
    root_.removeChild(&bar);
}

TEST_F(ScrollTest, WheelNotchMovesAFifthOfTheVisibleShareAndStopsAtTheStart)
{
    ScrollBar bar(GuiContext {}, 1, nullptr);
    layOut(bar, Size {10, 200});
    bar.setThumbRatio(0.5f);
    bar.scroller().setFraction(0.25f);
    pointAt(bar, Point {5, 100});
    const float expected[] = {0.15f, 0.05f, 0.0f};
    for (float e : expected) {
        notch(0.0f, 1.0f);
        bar.scroller().onWheel(&window_);
        EXPECT_NEAR(bar.fraction(), e, 1e-6f);
    }
    notch(0.0f, 1.0f);
    bar.scroller().onWheel(&window_);
    EXPECT_EQ(bar.fraction(), 0.0f);
    EXPECT_EQ(bar.scroller().pendingFraction, 0.0f) << "a notch towards the end already reached leaves nothing pending";
    root_.removeChild(&bar);
}

TEST_F(ScrollTest, APressOnTheTrackCentresTheThumbUnderThePointerAndTheDragGoesOnFromThere)
{
    // Track 200, T = 50, free length 150: the target is (pointer - 25) / 150, held to 0..1.
    const struct {
        int32_t pressAt;
        float startFraction;
        float jumped;
    } cases[] = {{10, 0.5f, 0.0f}, {100, 0.0f, 0.5f}, {190, 0.0f, 1.0f}};
    for (const auto& c : cases) {
        ScrollBar bar(GuiContext {}, 1, nullptr);
        layOut(bar, Size {10, 200});
        bar.setThumbRatio(0.25f);
        bar.scroller().setFraction(c.startFraction);
        pointAt(bar, Point {5, c.pressAt});
        ASSERT_TRUE(bar.scroller().onPress(&window_)) << c.pressAt;
        EXPECT_NEAR(bar.fraction(), c.jumped, 1e-6f) << c.pressAt;
        EXPECT_EQ(bar.scroller().pendingFraction, 0.0f) << c.pressAt;
        EXPECT_EQ(bar.scroller().accumulatedDrag, 0) << c.pressAt;
        // No new press: moving the pointer drags the thumb on from where it landed.
        const float direction = c.jumped < 0.5f ? 1.0f : -1.0f;
        InputState::process().pointerPosition.y += static_cast<int32_t>(direction) * 30;
        bar.scroller().onDragMove(&window_);
        EXPECT_NEAR(bar.fraction(), c.jumped + direction * 0.2f, 1e-6f) << c.pressAt;
        bar.scroller().onRelease(&window_);
        root_.removeChild(&bar);
    }
}

TEST_F(ScrollTest, EveryWheelStepAsksForAnUpdateAlsoWhenItChangesNothing)
{
    class CountingBar : public ScrollBar {
    public:
        using ScrollBar::ScrollBar;
        void requestUpdate() override
        {
            ++updates;
            ScrollBar::requestUpdate();
        }
        int updates = 0;
    };
    const struct {
        const char* what;
        float fraction;
        float notch;
        float after;
    } cases[] = {
        {"a step that moves", 0.5f, 1.0f, 0.4f},
        {"a step towards the start already reached", 0.0f, 1.0f, 0.0f},
        {"a step towards the end already reached", 1.0f, -1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        CountingBar bar(GuiContext {}, 1, nullptr);
        layOut(bar, Size {10, 200});
        bar.setThumbRatio(0.5f);
        bar.scroller().setFraction(c.fraction);
        pointAt(bar, Point {5, 100});
        bar.updates = 0;
        notch(0.0f, c.notch);
        bar.scroller().onWheel(&window_);
        EXPECT_NEAR(bar.fraction(), c.after, 1e-6f) << c.what;
        EXPECT_GE(bar.updates, 1) << c.what;
        root_.removeChild(&bar);
        ScrollState::process().reset();
    }
}

TEST_F(ScrollTest, OffsetsAndOverflowBandsFollowTheFraction)
{
    Block content(Size {100, 300}, Size {100, 300});
    LayoutRegion panelRegion;
    cap(panelRegion);
    LayoutRegion host;
    host.setSpacing(Size {20, 20});
    ScrollPanel panel(GuiContext {&regions_, &theme_, nullptr}, &content);
    panel.attachToRegion(&panelRegion);
    panel.applyLayout(&host);
    layOut(panel, Size {100, 100});
    ASSERT_TRUE(panel.barShown(1));
    EXPECT_FALSE(panel.barShown(0));
    const struct {
        float fraction;
        int32_t offset, top, bottom;
    } cases[] = {{0.0f, 0, 0, 20}, {0.5f, -100, 20, 20}, {1.0f, -200, 20, 0}, {0.95f, -190, 20, 10}};
    for (const auto& c : cases) {
        panel.bar(1).scroller().setFraction(c.fraction);
        EXPECT_EQ(panel.offset().y, c.offset) << c.fraction;
        EXPECT_EQ(content.contentOffset().y, c.offset) << c.fraction;
        const Insets bands = panel.viewport().ownRegion().margins();
        EXPECT_EQ(bands.top, c.top) << c.fraction;
        EXPECT_EQ(bands.bottom, c.bottom) << c.fraction;
        EXPECT_EQ(bands.left, 0);
    }

    // Content that fits: no bars, no offsets, no bands.
    Block small(Size {50, 50}, Size {50, 50});
    ScrollPanel fits(GuiContext {&regions_, &theme_, nullptr}, &small);
    fits.applyLayout(&host);
    layOut(fits, Size {100, 100});
    EXPECT_FALSE(fits.barShown(0));
    EXPECT_FALSE(fits.barShown(1));
    EXPECT_TRUE(fits.corner().forcedHidden());
    EXPECT_EQ(fits.offset(), (Point {0, 0}));
    EXPECT_TRUE(fits.viewport().ownRegion().margins().allZero());
    root_.removeChild(&fits);
    root_.removeChild(&panel);
}

// The panel asks for its content's minimum, each axis cut only by its region's cap of that axis
// (a negative cap is none), and for the content's preferred size; the content then takes the
// inner size, at least its minimum, so that only what its minimum does not fit scrolls. Bars
// show on an overflowing axis with a theme or without.
TEST_F(ScrollTest, TheMinimumIsTheContentsCutByTheCapsAndOnlyTheContentsMinimumScrolls)
{
    const struct {
        const char* what;
        Size contentMinimum;
        Size caps; // {LayoutRegion::kUnset, ...}: no caps set
        Size minimum, maximum;
        bool vertical; // in a 100 x 100 panel
    } cases[] = {
        {"no caps", {100, 50}, {LayoutRegion::kUnset, LayoutRegion::kUnset}, {100, 50}, {100, 300}, false},
        {"negative caps", {100, 300}, {-1, -1}, {100, 300}, {100, 300}, false},
        {"a height cap", {100, 300}, {-1, 20}, {100, 20}, {100, 300}, true},
        {"a width cap", {300, 50}, {30, -1}, {30, 50}, {300, 300}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Block content(c.contentMinimum, Size {c.contentMinimum.width, 300});
        LayoutRegion panelRegion;
        if (c.caps.width != LayoutRegion::kUnset)
            panelRegion.setSizeHint(c.caps);
        ScrollPanel panel(GuiContext {}, &content);
        panel.attachToRegion(&panelRegion);
        layOut(panel, Size {100, 100});
        EXPECT_EQ(panel.minimumSize(), c.minimum);
        EXPECT_EQ(panel.maximumSize(), c.maximum);
        EXPECT_EQ(panel.barShown(1), c.vertical);
        EXPECT_EQ(panel.bar(1).forcedHidden(), !c.vertical) << "shown without a theme too";
        EXPECT_EQ(&panel.bar(0), panel.children()[2]);
        EXPECT_EQ(&panel.bar(1), panel.children()[3]);
        root_.removeChild(&panel);
    }
}

TEST_F(ScrollTest, ResizeKeepsThePixelOffsetAndAPlainRelayoutKeepsTheFraction)
{
    Block content(Size {100, 300}, Size {100, 300});
    LayoutRegion panelRegion;
    cap(panelRegion);
    ScrollPanel panel(GuiContext {&regions_, &theme_, nullptr}, &content);
    panel.attachToRegion(&panelRegion);
    layOut(panel, Size {100, 100});
    panel.bar(1).scroller().setFraction(0.5f);
    ASSERT_EQ(panel.offset().y, -100);
    // The window's re-layout after a size change: the content stays where the user scrolled it;
    // an overflow that shrank below the offset ends the content at the panel's end.
    const struct {
        int32_t height, offset;
        float fraction;
    } resized[] = {{150, -100, 100.0f / 150.0f}, {250, -50, 1.0f}, {100, -50, 0.25f}, {400, 0, 0.0f}};
    for (const auto& c : resized) {
        layOut(panel, Size {100, c.height});
        EXPECT_EQ(panel.offset().y, c.offset) << c.height;
        EXPECT_EQ(content.contentOffset().y, c.offset) << c.height;
        EXPECT_NEAR(panel.bar(1).fraction(), c.fraction, 1e-6f) << c.height;
    }

    // Without the flag the fraction stays and the offset follows the new overflow.
    layOut(panel, Size {100, 100});
    panel.bar(1).scroller().setFraction(0.25f);
    ASSERT_EQ(panel.offset().y, -50);
    content.setExtent(Size {100, 400});
    panel.layoutChildren(false);
    EXPECT_EQ(panel.offset().y, -75);
    EXPECT_FLOAT_EQ(panel.bar(1).fraction(), 0.25f);
    content.setExtent(Size {100, 300});
    panel.layoutChildren(true);
    EXPECT_EQ(panel.offset().y, -75);
    EXPECT_NEAR(panel.bar(1).fraction(), 75.0f / 200.0f, 1e-6f);
    root_.removeChild(&panel);
}

// A bar hidden while the content fits keeps its fraction: the offset is 0 meanwhile, and content
// that overflows again stands where it was scrolled to.
TEST_F(ScrollTest, AHiddenBarKeepsItsFractionForWhenTheContentOverflowsAgain)
{
    Block content(Size {100, 300}, Size {100, 300});
    LayoutRegion panelRegion;
    cap(panelRegion);
    ScrollPanel panel(GuiContext {&regions_, &theme_, nullptr}, &content);
    panel.attachToRegion(&panelRegion);
    layOut(panel, Size {100, 100});
    panel.bar(1).scroller().setFraction(0.5f);
    ASSERT_EQ(panel.offset().y, -100);
    content.setExtent(Size {100, 80});
    panel.layoutChildren(false);
    ASSERT_FALSE(panel.barShown(1));
    EXPECT_EQ(panel.offset().y, 0);
    EXPECT_FLOAT_EQ(panel.bar(1).fraction(), 0.5f);
    content.setExtent(Size {100, 300});
    panel.layoutChildren(false);
    EXPECT_EQ(panel.offset().y, -100);
    root_.removeChild(&panel);
}

TEST_F(ScrollTest, BothBarsLeaveTheCornerToTheCornerSquare)
{
    Block content(Size {300, 300}, Size {300, 300});
    LayoutRegion panelRegion;
    cap(panelRegion, 10);
    ScrollPanel panel(GuiContext {&regions_, &theme_, nullptr}, &content);
    panel.attachToRegion(&panelRegion);
    layOut(panel, Size {100, 100});
    ASSERT_TRUE(panel.barShown(0) && panel.barShown(1));
    EXPECT_EQ(panel.bar(0).size(), (Size {90, 10}));
    EXPECT_EQ(panel.bar(0).Widget::position(), (Point {0, 90}));
    EXPECT_EQ(panel.bar(1).size(), (Size {10, 90}));
    EXPECT_EQ(panel.bar(1).Widget::position(), (Point {90, 0}));
    EXPECT_FALSE(panel.corner().forcedHidden());
    EXPECT_EQ(panel.corner().size(), (Size {10, 10}));
    EXPECT_EQ(panel.corner().position(), (Point {90, 90}));
    EXPECT_NEAR(panel.bar(0).thumbRatio(), 1.0f / 3.0f, 1e-6f);
    root_.removeChild(&panel);
}

TEST_F(ScrollTest, RedrawOfContentDamagedBeyondThePanelsDamageBlendsBandsAndBarsOnce)
{
    // The content is damaged whole (a re-layout) while the panel itself is damaged over a part
    // only (a translucent row beneath it changed): the overflow band and the bar, blended over
    // the content, must come out as in a whole redraw, not blended twice where both damages meet.
    const GuiContext context {&regions_, &theme_, nullptr};
    Block content(Size {100, 300}, Size {100, 300});
    content.setStyle(context.style(GuiContext::kPanelStyle));
    LayoutRegion panelRegion;
    cap(panelRegion, 8);
    LayoutRegion host;
    host.setSpacing(Size {20, 20});
    ScrollPanel panel(context, &content);
    panel.attachToRegion(&panelRegion);
    panel.applyLayout(&host);
    root_.setStyle(context.style(GuiContext::kPageStyle));
    layOut(panel, Size {100, 100});
    ASSERT_TRUE(panel.barShown(1));
    ASSERT_EQ(panel.viewport().ownRegion().margins().bottom, 20);
    root_.setForcedShown(true);
    root_.refreshCoveredAreas();
    ImageSurface surface;
    surface.resize(Size {100, 100});
    surface.setClip(Rect {0, 100, 0, 100});
    root_.drawAt(surface, root_.outerRect(), 3, true);
    root_.clearDamage();
    const std::vector<uint32_t> whole(surface.pixels(), surface.pixels() + 100 * 100);

    content.invalidateRect(content.outerRect(), 3);
    panel.invalidateRect(Rect {10, 95, 0, 100}, 3);
    root_.drawDamage(surface);
    const std::vector<uint32_t> redrawn(surface.pixels(), surface.pixels() + 100 * 100);
    int differing = 0;
    for (size_t i = 0; i < whole.size(); ++i)
        differing += redrawn[i] != whole[i];
    EXPECT_EQ(differing, 0);
    root_.removeChild(&panel);
    root_.clearStyle();
}

TEST_F(ScrollTest, TargetIsKeptInViewByItsMode)
{
    BoxContainer column(1);
    std::vector<std::unique_ptr<Block>> rows;
    for (int i = 0; i < 10; ++i) {
        rows.push_back(std::make_unique<Block>(Size {100, 30}, Size {100, 30}));
        column.addChild(rows.back().get());
    }
    LayoutRegion panelRegion;
    cap(panelRegion);
    ScrollPanel panel(GuiContext {&regions_, &theme_, nullptr}, &column);
    panel.attachToRegion(&panelRegion);
    layOut(panel, Size {100, 100});
    ASSERT_TRUE(panel.barShown(1));
    const struct {
        const char* what;
        float from;
        size_t row;
        int32_t mode;
        int32_t offset;
    } cases[] = {
        {"below the view: flush with its end", 0.0f, 4, 1, -50},
        {"already in view: no scrolling", 0.0f, 1, 1, 0},
        {"above the view: flush with its start", 1.0f, 2, 1, -60},
        {"mode 0: its start at the start", 0.0f, 4, 0, -120},
    };
    for (const auto& c : cases) {
        panel.bar(1).scroller().setFraction(c.from);
        panel.setScrollTarget(rows[c.row].get(), c.mode);
        root_.resize(Size {100, 100}, false);
        EXPECT_EQ(panel.offset().y, c.offset) << c.what;
        EXPECT_EQ(panel.scrollTarget(), rows[c.row].get()) << "the target stays: " << c.what;
        panel.bar(1).scroller().setFraction(0.77f);
        EXPECT_EQ(panel.scrollTarget(), nullptr) << "a user's scroll drops it: " << c.what;
    }
    // A control that asks to be revealed is scrolled in as little as needed.
    panel.bar(1).scroller().setFraction(0.0f);
    rows[8]->reveal();
    root_.resize(Size {100, 100}, false);
    EXPECT_EQ(panel.offset().y, -(9 * 30 - 100));
    root_.removeChild(&panel);
    for (auto& r : rows)
        column.removeChild(r.get());
}

// The target's place comes from the positions along its parent chain, which hold also while
// nothing of the panel is shown yet and no window place has been worked out.
TEST_F(ScrollTest, ATargetIsBroughtIntoViewBeforeThePanelIsShown)
{
    BoxContainer column(1);
    std::vector<std::unique_ptr<Block>> rows;
    for (int i = 0; i < 10; ++i) {
        rows.push_back(std::make_unique<Block>(Size {100, 30}, Size {100, 30}));
        column.addChild(rows.back().get());
    }
    LayoutRegion panelRegion;
    cap(panelRegion);
    ScrollPanel panel(GuiContext {&regions_, &theme_, nullptr}, &column);
    panel.attachToRegion(&panelRegion);
    BoxContainer unshown(1);
    unshown.addChild(&panel);
    panel.setScrollTarget(rows[4].get(), 0);
    unshown.resize(Size {100, 100}, false);
    ASSERT_TRUE(panel.barShown(1));
    EXPECT_EQ(panel.offset().y, -120);
    EXPECT_EQ(panel.scrollTarget(), rows[4].get());
    unshown.removeChild(&panel);
    for (auto& r : rows)
        column.removeChild(r.get());
}

// The re-layout after a size change keeps the pixel offset also while a target is set: one
// outside the panel moves nothing, so the fraction follows the new overflow (and, changed, drops
// the target like any change of a fraction).
TEST_F(ScrollTest, ResizeKeepsThePixelOffsetWhenTheTargetMovesNothing)
{
    Block content(Size {100, 300}, Size {100, 300});
    LayoutRegion panelRegion;
    cap(panelRegion);
    ScrollPanel panel(GuiContext {&regions_, &theme_, nullptr}, &content);
    panel.attachToRegion(&panelRegion);
    layOut(panel, Size {100, 100});
    panel.bar(1).scroller().setFraction(0.5f);
    ASSERT_EQ(panel.offset().y, -100);
    Block elsewhere(Size {10, 10}, Size {10, 10});
    panel.setScrollTarget(&elsewhere, 0);
    layOut(panel, Size {100, 150});
    EXPECT_EQ(panel.offset().y, -100);
    EXPECT_NEAR(panel.bar(1).fraction(), 100.0f / 150.0f, 1e-6f);
    EXPECT_EQ(panel.scrollTarget(), nullptr);
    root_.removeChild(&panel);
}

// Placing the children is a step of its own: a placement pass puts the bars and the corner back
// along the inner area's edges.
TEST_F(ScrollTest, APlacementPassPutsTheBarsAndTheCornerAlongTheEdges)
{
    Block content(Size {300, 300}, Size {300, 300});
    LayoutRegion panelRegion;
    cap(panelRegion, 10);
    ScrollPanel panel(GuiContext {&regions_, &theme_, nullptr}, &content);
    panel.attachToRegion(&panelRegion);
    layOut(panel, Size {100, 100});
    ASSERT_TRUE(panel.barShown(0) && panel.barShown(1));
    for (Widget* w : {static_cast<Widget*>(&panel.bar(0)), static_cast<Widget*>(&panel.bar(1)), &panel.corner()})
        w->setPosition(Point {5, 5});
    panel.placeChildren();
    EXPECT_EQ(panel.bar(0).Widget::position(), (Point {0, 90}));
    EXPECT_EQ(panel.bar(1).Widget::position(), (Point {90, 0}));
    EXPECT_EQ(panel.corner().position(), (Point {90, 90}));
    root_.removeChild(&panel);
}

// A panel made for hidden content is hidden from its construction on.
TEST_F(ScrollTest, APanelOverHiddenContentStartsHidden)
{
    for (const bool contentHidden : {false, true}) {
        Block content(Size {10, 10}, Size {10, 10});
        content.setHidden(contentHidden);
        ASSERT_EQ(content.hidden(), contentHidden);
        ScrollPanel panel(GuiContext {&regions_, &theme_, nullptr}, &content);
        EXPECT_EQ(panel.hidden(), contentHidden) << contentHidden;
    }
}

TEST_F(ScrollTest, WheelGoesToTheBarsOfTheHoveredPanelOnly)
{
    Block wide(Size {300, 50}, Size {300, 50});
    LayoutRegion sidewaysRegion;
    cap(sidewaysRegion);
    ScrollPanel sideways(GuiContext {}, &wide);
    sideways.attachToRegion(&sidewaysRegion);
    layOut(sideways, Size {100, 100});
    ASSERT_TRUE(sideways.barShown(0));
    ASSERT_FALSE(sideways.barShown(1));
    pointAt(sideways, Point {50, 50});
    notch(0.0f, -1.0f);
    EXPECT_TRUE(sideways.handleWheel(&window_)) << "the vertical wheel moves a panel that only scrolls sideways";
    EXPECT_GT(sideways.bar(0).fraction(), 0.0f);

    // Not hovered: not handled, and the panel's bars give up the wheel.
    window_.input().setHoveredWidget(nullptr);
    window_.input().setCursorOwner(nullptr);
    ScrollState::process().scrollOwnerY = &sideways.bar(0);
    notch(0.0f, -1.0f);
    EXPECT_FALSE(sideways.handleWheel(&window_));
    EXPECT_EQ(ScrollState::process().scrollOwnerY, nullptr);
    root_.removeChild(&sideways);

    Block big(Size {300, 300}, Size {300, 300});
    LayoutRegion bothRegion;
    cap(bothRegion);
    ScrollPanel both(GuiContext {}, &big);
    both.attachToRegion(&bothRegion);
    layOut(both, Size {100, 100});
    ScrollState::process().reset();
    pointAt(both, Point {50, 50});
    notch(0.0f, -1.0f);
    EXPECT_TRUE(both.handleWheel(&window_));
    EXPECT_GT(both.bar(1).fraction(), 0.0f);
    EXPECT_EQ(both.bar(0).fraction(), 0.0f) << "with both bars the vertical wheel moves the vertical one";
    root_.removeChild(&both);
}

// Every event the screen gets bears on the wheel gesture under way: a button going down or up
// ends it, and any other event lets a scroller that has taken no wheel turn for half a second give
// the gesture up, so that the next turn goes to the scroller under the pointer.
TEST_F(ScrollTest, EveryEventOfTheScreenBearsOnTheWheelGesture)
{
    Screen screen(regions_, theme_, nullptr, nullptr);
    ScreenInput input(screen);
    Block scroller(Size {10, 10}, Size {10, 10});
    const struct {
        WindowEventKind kind;
        int idleMs;
        bool ownerKept, anchorKept;
    } cases[] = {
        {EVENT_ARROW_UP, 100, true, true},       {EVENT_ARROW_UP, 600, false, true},
        {EVENT_SCROLL, 600, false, true},        {EVENT_LEFT_RELEASE, 100, false, false},
        {EVENT_RIGHT_RELEASE, 100, false, false}, {EVENT_LEFT_PRESS, 100, false, false},
    };
    for (const auto& c : cases) {
        ScrollState& state = ScrollState::process();
        state.reset();
        state.scrollOwnerY = &scroller;
        state.lastEventNs[1] = scrollClockNs() - int64_t {c.idleMs} * 1'000'000;
        state.scrollAnchor = Point {5, 5};
        InputState::process().pointerPosition = Point {5, 5};
        screen.deliver(c.kind);
        EXPECT_EQ(state.scrollOwnerY == &scroller, c.ownerKept) << c.kind << " after " << c.idleMs << " ms";
        EXPECT_EQ(state.scrollAnchor == (Point {5, 5}), c.anchorKept) << c.kind;
    }
    ScrollState::process().reset();
}

// What happens to the window itself (moved, resized, shown or hidden, activated or deactivated,
// the pointer leaving it, any button of the pointer) ends the wheel gesture under way at once, as a
// button of the screen does; a window that only needs painting leaves it running.
TEST_F(ScrollTest, WindowEventsEndTheWheelGesture)
{
    Screen screen(regions_, theme_, nullptr, nullptr);
    ScreenInput input(screen);
    Block scroller(Size {10, 10}, Size {10, 10});
    using T = OsEvent::Type;
    const struct {
        T type;
        int32_t button;
        bool ended;
    } cases[] = {
        {T::Resized, 0, true},     {T::Moved, 0, true},      {T::FocusGained, 0, true}, {T::FocusLost, 0, true},
        {T::Minimized, 0, true},   {T::Maximized, 0, true},  {T::Restored, 0, true},    {T::Shown, 0, true},
        {T::Hidden, 0, true},      {T::PointerLeft, 0, true}, {T::ButtonDown, 4, true}, {T::ButtonUp, 5, true},
        {T::Exposed, 0, false},
    };
    for (const auto& c : cases) {
        ScrollState& state = ScrollState::process();
        state.reset();
        state.scrollAmount[1] = 1.0f;
        state.scrollOwnerX = &scroller;
        state.scrollOwnerY = &scroller;
        state.lastEventNs[0] = state.lastEventNs[1] = scrollClockNs();
        state.scrollAnchor = Point {100, 100};
        OsEvent e;
        e.type = c.type;
        e.button = c.button;
        e.x = 400;
        e.y = 300;
        input.window().handleEvent(e);
        const int kind = static_cast<int>(c.type);
        if (c.ended) {
            EXPECT_EQ(state.scrollAmount[0], 0.0f) << kind;
            EXPECT_EQ(state.scrollAmount[1], 0.0f) << kind;
            EXPECT_EQ(state.scrollOwnerX, nullptr) << kind;
            EXPECT_EQ(state.scrollOwnerY, nullptr) << kind;
            EXPECT_EQ(state.scrollAnchor, (Point {-1000, -1000})) << kind;
        } else {
            EXPECT_EQ(state.scrollOwnerY, &scroller) << kind;
            EXPECT_EQ(state.scrollAnchor, (Point {100, 100})) << kind;
        }
    }
    ScrollState::process().reset();
}

TEST(RegionWidget, DrawsAndDamagesOnlyItsBandsAndFollowsItsHostOnce)
{
    LayoutRegion host;
    WidgetStyle style;
    RegionWidget viewport(&style);
    EXPECT_FALSE(viewport.isOpaque());
    RegionWidget plain(nullptr);
    EXPECT_TRUE(plain.isOpaque()) << "without a style";

    Rect bands[4];
    RegionWidget::bands(Rect {0, 100, 0, 50}, Insets {5, 6, 7, 8}, bands);
    EXPECT_EQ(bands[0], (Rect {0, 100, 0, 7}));
    EXPECT_EQ(bands[1], (Rect {0, 5, 0, 50}));
    EXPECT_EQ(bands[2], (Rect {94, 100, 0, 50}));
    EXPECT_EQ(bands[3], (Rect {0, 100, 42, 50}));

    // Without a host a region's spacing does not reach the own region.
    viewport.spacingChanged();
    host.setSpacing(Size {9, 9});
    EXPECT_EQ(viewport.ownRegion().spacing(), (Size {0, 0}));
    viewport.attachHostRegion(&host);
    viewport.attachHostRegion(&host);
    const std::vector<RegionMember*> members = host.members();
    EXPECT_EQ(std::count(members.begin(), members.end(), static_cast<RegionMember*>(&viewport)), 1)
        << "attached twice, listed once";
    host.setSpacing(Size {11, 12});
    EXPECT_EQ(viewport.ownRegion().spacing(), (Size {11, 12}));
}
