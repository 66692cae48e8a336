// A refusal said through the screen: its hint stands beside the control it answers, never over
// it (right of it where it fits, else left of it, else below it, else above it), keeps beside the
// control when the page beneath moves, stays while the pointer goes elsewhere, and the message
// line carries the refusal too.

#include "ScreenFixture.h"
#include "ScreenInput.h"
#include "gui/toolkit/HintLabel.h"

namespace {

// A control of a fixed size at a place of the hint overlay of its own choosing.
class PlacedControl : public Widget {
public:
    explicit PlacedControl(Size size) : size_(size)
    {
        setSizePolicy(0, 0);
        setFreePlacement(true);
        setPointerTransparent(true);
    }
    Size minimumSize() const override { return size_; }
    Size preferredSize() const override { return size_; }
    Size maximumSize() const override { return size_; }

private:
    Size size_;
};

class RefusalPlaceTest : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        screen_ = loadBuiltInScreen();
        ASSERT_NE(screen_, nullptr);
    }
    void TearDown() override
    {
        screen_.reset();
        ScreenFixture::TearDown();
    }
    static bool overlap(const Rect& a, const Rect& b)
    {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    }
    std::unique_ptr<Screen> screen_;
};

} // namespace

TEST_F(RefusalPlaceTest, TheHintStandsBesideItsControlWhereverThereIsRoom)
{
    constexpr Size kWindow {800, 600};
    const std::string reason = "Gain takes values from -24 dB to 0 dB.";
    const struct {
        const char* where;
        Point at;
        Size size;
        // Where the hint stands: 'r' right of the control, 'l' left of it, 'b' below, 'a' above.
        char side;
    } cases[] = {
        {"room on the right", {100, 200}, {200, 30}, 'r'},
        {"at the right edge", {560, 200}, {240, 30}, 'l'},
        {"across the window", {0, 200}, {800, 30}, 'b'},
        {"across the window's foot", {0, 560}, {800, 40}, 'a'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        PlacedControl control(c.size);
        screen_->hintOverlay()->addChild(&control);
        control.setPosition(c.at);
        drawFrame(*screen_, kWindow);
        screen_->showRefusal(control, reason);
        drawFrame(*screen_, kWindow);
        HintLabel& hint = *screen_->hintLabel();
        ASSERT_FALSE(hint.forcedHidden());
        const Rect h = hint.outerRect();
        const Rect box = control.outerRect();
        ASSERT_FALSE(h.empty());
        ASSERT_EQ(box.width(), c.size.width);
        EXPECT_FALSE(overlap(h, box)) << "the hint stands over its control";
        switch (c.side) {
        case 'r': EXPECT_GE(h.left, box.right); break;
        case 'l': EXPECT_LE(h.right, box.left); break;
        case 'b': EXPECT_GE(h.top, box.bottom); break;
        case 'a': EXPECT_LE(h.bottom, box.top); break;
        }
        if (c.side == 'r' || c.side == 'l') {
            EXPECT_TRUE(h.top < box.bottom && box.top < h.bottom) << "the hint is not on its control's row";
        }
        EXPECT_EQ(screen_->notice().text(), reason) << "the message line does not say it";
        screen_->hintOverlay()->removeChild(&control);
        hint.setOwner(nullptr);
        hint.forceHide();
    }
}

TEST_F(RefusalPlaceTest, TheHintFollowsItsControlAndStaysWhileThePointerGoesElsewhere)
{
    constexpr Size kWindow {800, 600};
    PlacedControl control(Size {200, 30});
    screen_->hintOverlay()->addChild(&control);
    control.setPosition(Point {100, 200});
    drawFrame(*screen_, kWindow);
    ScreenInput input(*screen_);
    input.moveTo(Point {150, 215});
    screen_->showRefusal(control, "Time takes a time of day such as \"mon 10:30\".");
    drawFrame(*screen_, kWindow);
    HintLabel& hint = *screen_->hintLabel();
    const Rect before = hint.outerRect();
    ASSERT_FALSE(before.empty());

    // The page beneath moves down (a notice came): the hint keeps its place beside the control.
    control.setPosition(Point {100, 240});
    drawFrame(*screen_, kWindow);
    EXPECT_EQ(hint.outerRect().top - before.top, 40);
    EXPECT_EQ(hint.outerRect().left, before.left);

    // The pointer goes off the control, across the window and out of it: the hint stays.
    for (const Point p : {Point {700, 500}, Point {5, 5}, Point {-20, 300}}) {
        input.moveTo(p);
        drawFrame(*screen_, kWindow);
        EXPECT_FALSE(hint.forcedHidden()) << "the hint went with the pointer at " << p.x << "," << p.y;
    }
    screen_->hintOverlay()->removeChild(&control);
    hint.setOwner(nullptr);
    hint.forceHide();
}
