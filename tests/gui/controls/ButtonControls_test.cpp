// The controls of button settings: a click runs the item's action once, a release outside
// cancels it, dimmed and disabled buttons refuse presses, the looks of the style codes, and every
// form of button runs the action.

#include "ControlFixture.h"

#include "gui/controls/SideItemButton.h"
#include "gui/controls/TextItemButton.h"
#include "params/ButtonItem.h"

namespace {

class ButtonControlsTest : public ControlFixture {
protected:
    void SetUp() override
    {
        Widget::setHostWindow(&window_);
        button_ = std::make_unique<ButtonItem>(&host_, data_.get(), 14172, [this](int32_t) { ++runs_; },
                                               ItemLabels("Visit our web site|"));
    }
    void TearDown() override
    {
        ControlFixture::TearDown();
        Widget::setHostWindow(nullptr);
    }

    // A press and a release at window points (the release point outside cancels).
    void click(ItemButton& b, Point pressAt, Point releaseAt)
    {
        pointAt(b, pressAt);
        b.onPress(&window_);
        endEvent();
        InputState::process().pointerPosition = releaseAt;
        if (b.outerRect().contains(releaseAt))
            window_.input().setHoveredWidget(&b);
        b.onRelease(&window_);
        endEvent();
    }
    Point inside(Widget& w) { return Point {(w.outerRect().left + w.outerRect().right) / 2, (w.outerRect().top + w.outerRect().bottom) / 2}; }

    std::unique_ptr<ButtonItem> button_;
    int runs_ = 0;
};

} // namespace

TEST_F(ButtonControlsTest, ClickRunsTheActionOnceAndAReleaseOutsideCancels)
{
    TextItemButton b(context(), button_.get(), nullptr, 0, nullptr);
    place(b, Size {200, 30});
    EXPECT_EQ(b.caption()->text(), "Visit our web site");
    click(b, inside(b), inside(b));
    EXPECT_EQ(runs_, 1);
    EXPECT_FALSE(b.hasState(8)) << "the pressed look ends with the release";
    click(b, inside(b), Point {b.outerRect().right + 50, inside(b).y});
    EXPECT_EQ(runs_, 1) << "released outside";
    EXPECT_FALSE(b.hasState(8));
}

TEST_F(ButtonControlsTest, DimmedOrDisabledButtonRefusesPresses)
{
    auto second = std::make_unique<ButtonItem>(&host_, data_.get(), 14173, [](int32_t) {}, ItemLabels("Other|"));
    TextItemButton b(context(), button_.get(), nullptr, 0, second.get());
    place(b, Size {200, 30});

    second->setEnabled(false);
    b.childrenChanged();
    EXPECT_TRUE(b.caption()->hasState(2)) << "a second item that is not enabled dims the caption";
    EXPECT_FALSE(b.hasState(2));
    click(b, inside(b), inside(b));
    EXPECT_EQ(runs_, 1) << "the button itself is not dimmed";

    button_->setEnabled(false);
    b.childrenChanged();
    EXPECT_TRUE(b.hasState(2));
    click(b, inside(b), inside(b));
    EXPECT_EQ(runs_, 1) << "a dimmed item button takes no press";
    button_->setEnabled(true);
    b.childrenChanged();

    b.setEnabled(false);
    EXPECT_TRUE(b.caption()->hasState(16));
    EXPECT_FALSE(b.hasState(16)) << "the button keeps its colours";
    EXPECT_EQ(b.cursorShape(), CURSOR_NO);
    click(b, inside(b), inside(b));
    EXPECT_EQ(runs_, 1);
    b.setEnabled(true);
    EXPECT_EQ(b.cursorShape(), CURSOR_HAND);
}

TEST_F(ButtonControlsTest, EveryFormRunsTheActionWithTheLookOfItsStyleCode)
{
    auto ctx = context();
    std::vector<std::unique_ptr<ItemButton>> forms;
    forms.push_back(std::make_unique<TextItemButton>(ctx, button_.get(), nullptr, 2, nullptr));
    forms.push_back(std::make_unique<TextItemButton>(ctx, 14, 0xF0AC, button_.get(), nullptr, false, 2, nullptr));
    forms.push_back(std::make_unique<TextItemButton>(ctx, 14, 0xF0AC, button_.get(), nullptr, true, 3, nullptr));
    forms.push_back(std::make_unique<SideItemButton>(ctx, button_.get(), nullptr, 0, nullptr));
    forms.push_back(std::make_unique<SideItemButton>(ctx, 14, 0xF0AC, button_.get(), nullptr, false, 0, nullptr));
    int expected = 0;
    for (auto& b : forms) {
        place(*b, Size {200, 30});
        click(*b, inside(*b), inside(*b));
        EXPECT_EQ(runs_, ++expected) << "form " << expected;
        unplace(*b);
    }
    // An icon-only framed button takes the framed look but no region; with its caption it
    // stands in the region of its style code.
    EXPECT_EQ(forms[1]->region(), nullptr);
    EXPECT_EQ(forms[1]->caption(), nullptr);
    EXPECT_EQ(forms[1]->style(), ctx.style(24));
    EXPECT_EQ(forms[0]->region(), ctx.region(RegionId::textButton));
    EXPECT_EQ(forms[2]->region(), ctx.region(RegionId::labelCell));
    // The wide form's icon and caption stand in its inner box.
    auto* wide = static_cast<SideItemButton*>(forms[3].get());
    EXPECT_EQ(wide->caption()->parent(), &wide->innerBox());
    EXPECT_EQ(wide->children().size(), 1u);
}
