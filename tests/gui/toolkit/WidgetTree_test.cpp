// The child-list operations and when the parent hears of a change of its children.

#include "gui/toolkit/Widget.h"

#include <gtest/gtest.h>

namespace {

// Counts how often it is told that its children changed.
class ChildCounter : public Widget {
public:
    void childrenChanged() override { ++calls; }
    int calls = 0;
};

} // namespace

TEST(WidgetTree, AParentHearsOfAChildAddedOrMovedInButNotOfOneRemoved)
{
    enum class Step { add, remove, bringFirstToFront, bringLastToFront };
    const struct {
        const char* what;
        Step step;
        int calls;
    } cases[] = {
        // Re-parenting tells the new parent once, and the addition tells it again.
        {"a child added", Step::add, 2},
        {"a child removed", Step::remove, 0},
        {"the first child brought to the front", Step::bringFirstToFront, 2},
        {"the last child brought to the front", Step::bringLastToFront, 0},
    };
    for (const auto& c : cases) {
        ChildCounter parent;
        Widget a, b, extra;
        parent.addChild(&a);
        parent.addChild(&b);
        parent.calls = 0;
        switch (c.step) {
        case Step::add:
            parent.addChild(&extra);
            break;
        case Step::remove:
            EXPECT_TRUE(parent.removeChild(&a)) << c.what;
            break;
        case Step::bringFirstToFront:
            EXPECT_TRUE(Widget::bringToFront(&a, &parent)) << c.what;
            EXPECT_EQ(parent.children().back(), &a) << c.what;
            break;
        case Step::bringLastToFront:
            EXPECT_TRUE(Widget::bringToFront(&b, &parent)) << c.what;
            break;
        }
        EXPECT_EQ(parent.calls, c.calls) << c.what;
        parent.removeAllChildren();
    }
}
