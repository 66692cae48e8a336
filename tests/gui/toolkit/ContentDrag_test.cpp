// Dragging the content of a scroll panel through the window's input: a middle press anywhere on
// the content, or a left press that no control takes, grabs the content, which then follows the
// pointer until that button is released.

#include "ScrollingPageFixture.h"

namespace {

class ContentDrag : public ScrollingPageFixture {
protected:
    // The deepest shown widget under a point.
    static Widget* widgetAt(Widget* w, Point p)
    {
        for (auto it = w->children().rbegin(); it != w->children().rend(); ++it)
            if (!(*it)->hidden() && (*it)->shownInTree() && (*it)->outerRect().contains(p))
                return widgetAt(*it, p);
        return w;
    }
    Point panelPoint(int dy) const
    {
        const Rect r = panel_->outerRect();
        return Point {r.left + (r.right - r.left) / 3, (r.top + r.bottom) / 2 + dy};
    }
    void drag(WindowEventKind press, WindowEventKind release, Point from, Point to)
    {
        input_->moveTo(from);
        input_->window().input().dispatch(press);
        input_->moveTo(Point {from.x, (from.y + to.y) / 2});
        input_->moveTo(to);
        input_->window().input().dispatch(release);
    }

};

} // namespace

TEST_F(ContentDrag, MiddleDragMovesTheContentWithThePointerUntilReleased)
{
    ASSERT_EQ(panel_->offset().y, 0);
    drag(EVENT_MIDDLE_PRESS, EVENT_MIDDLE_RELEASE, panelPoint(60), panelPoint(20));
    EXPECT_EQ(panel_->offset().y, -40) << "the content follows the pointer up";
    EXPECT_EQ(input_->window().input().contentDragButton(), -1);
    EXPECT_EQ(input_->window().input().captureHolder(), nullptr) << "the release gives the pointer back";

    // Moves after the release scroll nothing; dragging down past the start stops there.
    input_->moveTo(panelPoint(-30));
    EXPECT_EQ(panel_->offset().y, -40);
    drag(EVENT_MIDDLE_PRESS, EVENT_MIDDLE_RELEASE, panelPoint(-30), panelPoint(60));
    EXPECT_EQ(panel_->offset().y, 0);
    EXPECT_EQ(panel_->bar(1).fraction(), 0.0f);
}

TEST_F(ContentDrag, LeftDragOnContentNoControlTakesScrollsAndOnAControlDoesNot)
{
    // A point on the page, away from the split handle beside it, where no control lies.
    Point free {-1, -1};
    const Rect r = panel_->outerRect();
    for (int y = (r.top + r.bottom) / 2; y > r.top + 20 && free.x < 0; y -= 4)
        for (int x = r.left + 40; x < r.right - 40 && free.x < 0; x += 8) {
            bool inPanel = false;
            bool pressable = false;
            for (Widget* w = widgetAt(screen_.get(), Point {x, y}); w != nullptr; w = w->parent()) {
                inPanel = inPanel || w == panel_;
                pressable = pressable || (!inPanel && w->subscribes(EVENT_LEFT_PRESS));
            }
            if (inPanel && !pressable)
                free = Point {x, y};
        }
    ASSERT_GE(free.x, 0) << "no plain content on the page";

    drag(EVENT_LEFT_PRESS, EVENT_LEFT_RELEASE, free, Point {free.x, free.y - 30});
    EXPECT_EQ(panel_->offset().y, -30);

    // On the panel's own bar the left press is the bar's: no content drag starts.
    const Rect bar = panel_->bar(1).outerRect();
    input_->moveTo(Point {(bar.left + bar.right) / 2, bar.bottom - 3});
    input_->window().input().dispatch(EVENT_LEFT_PRESS);
    EXPECT_EQ(input_->window().input().contentDragButton(), -1);
    input_->window().input().dispatch(EVENT_LEFT_RELEASE);
}
