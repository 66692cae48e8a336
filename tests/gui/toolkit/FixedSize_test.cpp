// Fixing a widget's size hands the change to the widget's own size-change step, so a widget that
// follows its size (a drop-down, a meter bar, a notice box) sees the size that someone else
// fixed, and the caller learns what that step answered.

#include "gui/toolkit/Widget.h"

#include <gtest/gtest.h>

namespace {

// Counts its size-change steps and answers with a chosen result.
class SizeFollower : public Widget {
public:
    bool onSizeChanged() override
    {
        ++calls;
        return answer;
    }
    int calls = 0;
    bool answer = false;
};

} // namespace

TEST(FixedSize, RunsTheWidgetsOwnSizeChangeAndAnswersWithItsResult)
{
    struct Case {
        const char* name;
        bool throughMeterBar; // the meter bar's width distribution fixes a width and a height as a pair
        Size size;
        bool answer;
        int calls;
        bool result;
    };
    const Case cases[] = {
        {"new size, handled", false, Size {40, 12}, true, 1, true},
        {"new size, not handled", false, Size {40, 12}, false, 1, false},
        {"new width only", false, Size {40, Widget::kUnset}, true, 1, true},
        {"the same size", false, Size {Widget::kUnset, Widget::kUnset}, true, 0, false},
        {"pair, new size", true, Size {40, 12}, true, 1, true},
        {"pair, new size, not handled", true, Size {40, 12}, false, 1, false},
        {"pair, the same size", true, Size {Widget::kUnset, Widget::kUnset}, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Widget parent;
        SizeFollower w;
        parent.addChild(&w);
        w.calls = 0; // joining the parent runs one of its own
        w.answer = c.answer;
        const bool result = c.throughMeterBar
            ? w.setFixedSize(Size {c.size.width, c.size.height})
            : w.setFixedSize(c.size);
        EXPECT_EQ(w.fixedSize(), c.size);
        EXPECT_EQ(w.calls, c.calls);
        EXPECT_EQ(result, c.result);
        parent.removeChild(&w);
    }
}

TEST(FixedSize, AWidgetWithoutAParentKeepsTheNewSizeAndAnswersFalse)
{
    Widget w;
    EXPECT_FALSE(w.setFixedSize(Size {40, 12}));
    EXPECT_EQ(w.fixedSize(), (Size {40, 12}));
}
