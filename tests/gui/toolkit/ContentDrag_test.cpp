// Dragging the content of a scroll panel: an input source that drags the content itself sends
// the start, the moves and the end, and the content follows the pointer in between. The
// window's own presses and drags are the controls' and never drag the content.

#include "ScrollingPageFixture.h"

namespace {

class ContentDrag : public ScrollingPageFixture {
protected:
    Point panelPoint(int dy) const
    {
        const Rect r = panel_->outerRect();
        return Point {r.left + (r.right - r.left) / 3, (r.top + r.bottom) / 2 + dy};
    }
    // The source's drag, handed to the window's dispatch as it would hand it: start at from,
    // two moves to to, end.
    void sourceDrag(Point from, Point to)
    {
        input_->moveTo(from);
        input_->window().dispatchPointerEvent(EVENT_CONTENT_DRAG_START);
        for (Point p : {Point {from.x, (from.y + to.y) / 2}, to}) {
            input_->moveTo(p);
            input_->window().dispatchPointerEvent(EVENT_CONTENT_DRAG_MOVE);
        }
        input_->window().dispatchPointerEvent(EVENT_CONTENT_DRAG_END);
    }
    void windowDrag(WindowEventKind press, WindowEventKind release, Point from, Point to)
    {
        input_->moveTo(from);
        input_->window().dispatchPointerEvent(press);
        input_->moveTo(Point {from.x, (from.y + to.y) / 2});
        input_->moveTo(to);
        input_->window().dispatchPointerEvent(release);
    }
};

} // namespace

TEST_F(ContentDrag, ASourceDragMovesTheContentWithThePointerUntilItEnds)
{
    ASSERT_EQ(panel_->offset().y, 0);
    sourceDrag(panelPoint(60), panelPoint(20));
    EXPECT_EQ(panel_->offset().y, -40) << "the content follows the pointer up";
    EXPECT_EQ(input_->window().input().captureHolder(), nullptr) << "the end gives the pointer back";

    // Moves after the end scroll nothing; dragging down past the start stops there.
    input_->moveTo(panelPoint(-30));
    input_->window().dispatchPointerEvent(EVENT_CONTENT_DRAG_MOVE);
    EXPECT_EQ(panel_->offset().y, -40);
    sourceDrag(panelPoint(-30), panelPoint(60));
    EXPECT_EQ(panel_->offset().y, 0);
    EXPECT_EQ(panel_->bar(1).fraction(), 0.0f);
}

TEST_F(ContentDrag, TheWindowsOwnPressesAndDragsLeaveTheContentWhereItIs)
{
    const struct {
        WindowEventKind press, release;
    } buttons[] = {{EVENT_MIDDLE_PRESS, EVENT_MIDDLE_RELEASE}, {EVENT_LEFT_PRESS, EVENT_LEFT_RELEASE}};
    for (const auto& b : buttons) {
        windowDrag(b.press, b.release, panelPoint(60), panelPoint(20));
        EXPECT_EQ(panel_->offset().y, 0) << b.press;
        EXPECT_EQ(panel_->bar(1).fraction(), 0.0f) << b.press;
    }
}
