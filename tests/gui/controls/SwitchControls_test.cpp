// The controls of on/off settings: the check box switches the stored value on a press, an item
// shown inverted, a press while disabled, the hand cursor of icon-only boxes, and the indicator,
// which follows its item's enabled state, looks hovered, shows the hand and takes the pointer
// capture on a press but never switches.

#include "ControlFixture.h"

#include "gui/controls/CheckBoxControl.h"
#include "gui/controls/ToggleControl.h"
#include "gui/toolkit/WidgetOptions.h"
#include "params/PopupButtonItem.h"

namespace {

class SwitchControlsTest : public ControlFixture {
protected:
    void SetUp() override { Widget::setHostWindow(&window_); }
    void TearDown() override
    {
        ControlFixture::TearDown();
        Widget::setHostWindow(nullptr);
    }

    std::unique_ptr<PopupButtonItem> item(bool initial, int32_t look, bool inverted = false)
    {
        return opened(std::make_unique<PopupButtonItem>(&host_, data_.get(), 600, initial, look, SettingsKey("Switch"),
                                                        LabelPair("Section"), LabelPair("Switch"),
                                                        ItemLabels("Keep it running|%s"), inverted));
    }
    static WidgetOptions glyphs()
    {
        WidgetOptions options;
        options.iconCode = 0xF14A;
        options.secondIconCode = 0xF0C8;
        return options;
    }
    Point centre(Widget& w)
    {
        const Rect r = w.outerRect();
        return Point {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // A left press at a window point, delivered as the window delivers it.
    bool press(Widget& w, Point at)
    {
        pointAt(w, at);
        const bool taken = w.dispatchMessage(EVENT_LEFT_PRESS, &window_);
        endEvent();
        return taken;
    }
};

} // namespace

TEST_F(SwitchControlsTest, CheckBoxShowsTheInvertedValueAndAPressFlipsTheStoredOne)
{
    auto on = item(false, 0, true);
    CheckBoxControl box(context(), on.get(), WidgetPlacement {}, glyphs());
    place(box, Size {200, 30});
    EXPECT_EQ(box.iconSwitch().currentIndex(), 1) << "stored 0 shown inverted: the ticked square";
    EXPECT_TRUE(box.hasState(8));
    ASSERT_NE(box.caption(), nullptr);
    EXPECT_EQ(box.caption()->text(), "Keep it running");

    EXPECT_TRUE(press(box, centre(box)));
    EXPECT_TRUE(on->current()) << "the press stores the negation of the stored value";

    box.setEnabled(false);
    EXPECT_TRUE(box.caption()->hasState(16));
    EXPECT_EQ(box.cursorShape(), CURSOR_ARROW);
    EXPECT_TRUE(press(box, centre(box))) << "a press on a disabled box is swallowed";
    EXPECT_TRUE(on->current());
    unplace(box);
}

// Both switches are click areas: the area's own press, click and dimming reach them.
TEST_F(SwitchControlsTest, SwitchesActThroughTheirClickArea)
{
    auto on = item(false, 0);
    CheckBoxControl box(context(), on.get(), WidgetPlacement {}, glyphs());
    ToggleControl indicator(context(), on.get(), WidgetPlacement {});
    const struct {
        const char* name;
        ClickArea* area;
        bool answers;
        bool switches;
    } cases[] = {{"check box", &box, true, true}, {"indicator", &indicator, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool before = on->current();
        EXPECT_EQ(c.area->onClick(&window_), c.answers);
        EXPECT_EQ(on->current() != before, c.switches);
        EXPECT_EQ(c.area->cursorShape(), CURSOR_HAND);
    }
    ClickArea& area = box;
    area.setDimmed(true, false);
    EXPECT_TRUE(box.hasState(2));
    EXPECT_TRUE(box.iconSwitch().hasState(2)) << "the icon switch follows the control";
    EXPECT_FALSE(box.caption()->hasState(2));
    EXPECT_EQ(box.cursorShape(), CURSOR_ARROW) << "a dimmed box takes no input";
}

TEST_F(SwitchControlsTest, IconOnlyCheckBoxShowsTheHandOverItsIconAlone)
{
    auto on = item(false, 0);
    WidgetPlacement placement;
    placement.compact = 1;
    WidgetOptions options = glyphs();
    options.hasIcon = 1;
    CheckBoxControl box(context(), on.get(), placement, options);
    place(box, Size {200, 30});
    ASSERT_TRUE(box.iconOnly());
    EXPECT_EQ(box.caption(), nullptr);
    const Rect icon = box.iconSwitch().outerRect();
    ASSERT_LT(icon.right + 5, box.outerRect().right) << "the box is wider than its icon";

    pointAt(box, Point {icon.right + 5, centre(box.iconSwitch()).y});
    EXPECT_FALSE(box.applyCursor(&window_));
    pointAt(box, centre(box.iconSwitch()));
    EXPECT_TRUE(box.applyCursor(&window_));
    endEvent();
    unplace(box);
}

TEST_F(SwitchControlsTest, IndicatorFollowsItsItemLooksHoveredAndShowsTheHandButNeverSwitches)
{
    auto on = item(true, 2);
    ToggleControl indicator(context(), on.get(), WidgetPlacement {});
    place(indicator, Size {200, 30});
    EXPECT_EQ(indicator.iconSwitch().currentIndex(), 3) << "on and enabled";
    on->setEnabled(false);
    indicator.childrenChanged();
    EXPECT_EQ(indicator.iconSwitch().currentIndex(), 1) << "on, not enabled";
    EXPECT_TRUE(indicator.iconSwitch().hasState(2));
    // The dimmed look is the click area's: its dimmed byte is stored with the control's bit.
    EXPECT_TRUE(indicator.dimmed());
    EXPECT_TRUE(indicator.hasState(2));
    EXPECT_TRUE(indicator.caption()->hasState(2));
    on->setEnabled(true);
    indicator.childrenChanged();
    EXPECT_EQ(indicator.iconSwitch().currentIndex(), 3);
    EXPECT_FALSE(indicator.dimmed());

    // An indicator's item takes no input: the hand shows, the hover look does not.
    EXPECT_EQ(indicator.cursorShape(), CURSOR_HAND);
    pointAt(indicator, centre(indicator));
    EXPECT_TRUE(indicator.applyCursor(&window_)) << "the indicator owns the cursor while hovered";
    indicator.updateHoverState(&window_);
    EXPECT_FALSE(indicator.hasState(1));
    ASSERT_NE(indicator.caption(), nullptr);
    EXPECT_FALSE(indicator.caption()->hasState(1));
    // Editable, it looks hovered, caption included.
    indicator.setEnabled(true);
    indicator.updateHoverState(&window_);
    EXPECT_TRUE(indicator.hasState(1));
    EXPECT_TRUE(indicator.caption()->hasState(1));
    indicator.setEnabled(false);
    endEvent();

    EXPECT_FALSE(press(indicator, centre(indicator)));
    EXPECT_TRUE(on->current()) << "a click never changes the item";
    unplace(indicator);
}

// The indicator takes the left press as the check box does (inside, it takes the pointer
// capture) but its click changes nothing and leaves the press unanswered; outside it takes
// nothing.
TEST_F(SwitchControlsTest, IndicatorTakesThePointerCaptureOnAPressInsideButNeverSwitches)
{
    auto on = item(false, 2);
    ToggleControl indicator(context(), on.get(), WidgetPlacement {});
    place(indicator, Size {200, 30});
    const Rect r = indicator.outerRect();

    pointAt(indicator, Point {r.right + 20, centre(indicator).y});
    EXPECT_FALSE(indicator.dispatchMessage(EVENT_LEFT_PRESS, &window_));
    EXPECT_EQ(window_.input().captureHolder(), nullptr) << "a press outside takes no capture";
    endEvent();

    pointAt(indicator, centre(indicator));
    EXPECT_FALSE(indicator.dispatchMessage(EVENT_LEFT_PRESS, &window_)) << "the click answers 0";
    EXPECT_EQ(window_.input().captureHolder(), &indicator) << "a press inside takes the capture";
    EXPECT_FALSE(on->current()) << "a click never changes the item";
    endEvent();
    unplace(indicator);
}

// The layout regions of the check box by its look (plain: style code 0 with its caption) and of
// the indicator, as the region set numbers them.
TEST_F(SwitchControlsTest, CheckBoxAndIndicatorJoinTheRegionsOfTheirLook)
{
    auto on = item(false, 0);
    const GuiContext ctx = context();
    const struct {
        int16_t style;
        bool iconOnly;
        LayoutRegion* box;
        LayoutRegion* icons;
        LayoutRegion* caption;
    } cases[] = {
        {0, false, ctx.region(RegionId::controlSpacedPlus), ctx.region(RegionId::framedCell),
         ctx.region(RegionId::controlInset)},
        {2, false, ctx.region(RegionId::textButton), nullptr, nullptr},
        {3, false, ctx.region(RegionId::labelCell), nullptr, nullptr},
        {0, true, nullptr, ctx.region(RegionId::framedCell), nullptr},
        {3, true, nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        WidgetPlacement placement;
        placement.style = c.style;
        placement.compact = c.iconOnly ? 1 : 0;
        WidgetOptions options = glyphs();
        options.hasIcon = c.iconOnly ? 1 : 0;
        CheckBoxControl box(ctx, on.get(), placement, options);
        EXPECT_EQ(box.region(), c.box) << "style code " << c.style << (c.iconOnly ? ", icon only" : "");
        EXPECT_EQ(box.iconSwitch().region(), c.icons) << "style code " << c.style;
        if (box.caption() != nullptr) {
            EXPECT_EQ(box.caption()->region(), c.caption) << "style code " << c.style;
        }
    }

    auto shown = item(true, 2);
    ToggleControl indicator(ctx, shown.get(), WidgetPlacement {});
    EXPECT_EQ(indicator.region(), ctx.region(RegionId::framedControl));
    EXPECT_EQ(indicator.iconSwitch().region(), ctx.region(RegionId::innerCell));
    ASSERT_NE(indicator.caption(), nullptr);
    EXPECT_EQ(indicator.caption()->region(), ctx.region(RegionId::controlInset));
}
