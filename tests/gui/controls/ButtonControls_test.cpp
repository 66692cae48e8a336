// The controls of button settings: a click runs the item's action once, a release outside
// cancels it, dimmed and disabled buttons refuse presses, the looks of the style codes, every
// form of button runs the action, and the factory builds the form the options ask for.

#include "ControlFixture.h"

#include "gui/controls/ControlMakers.h"
#include "gui/controls/IconItemButton.h"
#include "gui/controls/SideIconItemButton.h"
#include "gui/controls/SideItemButton.h"
#include "gui/controls/TextItemButton.h"
#include "gui/host/Utf8.h"
#include "gui/toolkit/ClickArea.h"
#include "gui/toolkit/DelegateButton.h"
#include "gui/toolkit/WidgetMakers.h"
#include "gui/toolkit/WidgetOptions.h"
#include "params/ButtonItem.h"
#include "params/WidgetKind.h"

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

// The smallest click area: it counts its clicks.
class CountingArea : public ClickArea {
public:
    explicit CountingArea(const GuiContext& context) : ClickArea(context, 0)
    {
        // A caption gives the pointer something to hit.
        caption_ = std::make_unique<TextLabel>(context, 2, utf8ToCodePoints("Area"), LABEL_ELIDED, true, 5, -1);
        addChild(caption_.get());
    }
    bool onClick(HostWindow*) override
    {
        ++clicks;
        return true;
    }
    int clicks = 0;
};

} // namespace

TEST_F(ButtonControlsTest, AClickAreaClicksOnAPressInsideOnly)
{
    CountingArea area(context());
    place(area, Size {100, 20});
    EXPECT_EQ(area.cursorShape(), CURSOR_HAND);
    const struct {
        const char* where;
        bool inside;
        bool clicks;
    } cases[] = {{"inside", true, true}, {"outside", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        area.clicks = 0;
        pointAt(area, c.inside ? inside(area) : Point {area.outerRect().right + 40, inside(area).y});
        EXPECT_EQ(area.onPress(&window_), c.clicks);
        endEvent();
        EXPECT_EQ(area.clicks, c.clicks ? 1 : 0);
    }
}

TEST_F(ButtonControlsTest, AClickAreaDimsItselfAndItsCaptionApart)
{
    CountingArea area(context());
    const struct {
        bool control, caption;
    } cases[] = {{true, false}, {true, true}, {false, true}, {false, false}};
    for (const auto& c : cases) {
        area.setDimmed(c.control, c.caption);
        EXPECT_EQ(area.dimmed(), c.control);
        EXPECT_EQ(area.hasState(2), c.control);
        EXPECT_EQ(area.caption()->hasState(2), c.caption);
        EXPECT_TRUE(area.isEnabled()) << "a dimmed click area still takes clicks";
    }
}

TEST_F(ButtonControlsTest, ALabelledAnswerButtonIsADelegateButtonFittedToItsCaption)
{
    std::unique_ptr<ItemButton> b = ItemButton::initLabelled(context(), &button_->action(), nullptr, 2);
    EXPECT_NE(dynamic_cast<DelegateButton*>(b.get()), nullptr);
    ASSERT_NE(b->caption(), nullptr);
    EXPECT_EQ(b->caption()->text(), "Visit our web site");
    EXPECT_EQ(b->caption()->sizePolicyX(), 3);
    EXPECT_EQ(b->caption()->sizePolicyY(), 3);
    EXPECT_EQ(b->icon(), nullptr);
}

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
    forms.push_back(std::make_unique<IconItemButton>(ctx, 14, 0xF0AC, button_.get(), nullptr, false, 2, nullptr));
    forms.push_back(std::make_unique<IconItemButton>(ctx, 14, 0xF0AC, button_.get(), nullptr, true, 3, nullptr));
    forms.push_back(std::make_unique<SideItemButton>(ctx, button_.get(), nullptr, 0, nullptr));
    forms.push_back(std::make_unique<SideIconItemButton>(ctx, 14, 0xF0AC, button_.get(), nullptr, false, 0, nullptr));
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

// The factory's choice by the options (compact flag, icon-only flag, glyph) and what each icon
// form builds: the compact icon form captions with the action's text, the wide one with the
// item's short label; an icon-only framed button stands in no region, and only the compact
// caption form fits its caption to the text.
TEST_F(ButtonControlsTest, FactoryBuildsTheIconFormsTheOptionsAskFor)
{
    button_->action().setText("Open the site");
    WidgetMakers makers;
    registerControls(makers);
    const WidgetMaker* maker = makers.find(TYPE_BUTTON);
    ASSERT_NE(maker, nullptr);
    struct Case {
        uint8_t compact;
        uint8_t iconOnly;
        int32_t glyph;
        int16_t style;
        const char* form;
        const char* caption; // nullptr: none
        bool inRegion;
    } cases[] = {
        {1, 0, -1, 2, "TextItemButton", "Open the site", true},
        {1, 0, 0xF0AC, 2, "IconItemButton", "Open the site", true},
        {1, 1, 0xF0AC, 2, "IconItemButton", nullptr, false},
        {1, 1, 0xF0AC, 3, "IconItemButton", nullptr, false},
        {0, 0, -1, 0, "SideItemButton", "Open the site", true},
        {0, 0, 0xF0AC, 0, "SideIconItemButton", "Visit our web site", true},
        {0, 1, 0xF0AC, 0, "SideIconItemButton", nullptr, true},
    };
    for (const Case& c : cases) {
        WidgetPlacement placement;
        placement.style = c.style;
        WidgetOptions options;
        options.plainButton = c.compact;
        options.hasIcon = c.iconOnly;
        options.iconCode = c.glyph;
        std::unique_ptr<Widget> made = (*maker)(context(), button_.get(), placement, options);
        const std::string what = std::string(c.form) + (c.iconOnly != 0 ? " icon only" : "") + " style " +
                                 std::to_string(c.style);
        auto* b = dynamic_cast<ItemButton*>(made.get());
        ASSERT_NE(b, nullptr) << what;
        std::string form = "?";
        if (dynamic_cast<IconItemButton*>(b) != nullptr)
            form = "IconItemButton";
        else if (dynamic_cast<TextItemButton*>(b) != nullptr)
            form = "TextItemButton";
        else if (dynamic_cast<SideIconItemButton*>(b) != nullptr)
            form = "SideIconItemButton";
        else if (dynamic_cast<SideItemButton*>(b) != nullptr)
            form = "SideItemButton";
        EXPECT_EQ(form, c.form) << what;
        const bool iconForm = form == "IconItemButton" || form == "SideIconItemButton";
        ASSERT_EQ(b->icon() != nullptr, iconForm) << what;
        if (iconForm) {
            EXPECT_EQ(b->icon()->codePoint(), c.glyph) << what;
        }
        if (c.caption == nullptr) {
            EXPECT_EQ(b->caption(), nullptr) << what;
        } else {
            ASSERT_NE(b->caption(), nullptr) << what;
            EXPECT_EQ(b->caption()->text(), c.caption) << what;
            const bool fitted = b->caption()->sizePolicyX() == 3 && b->caption()->sizePolicyY() == 3;
            EXPECT_EQ(fitted, form == "TextItemButton") << what;
        }
        EXPECT_EQ(b->region() != nullptr, c.inRegion) << what;
    }
}
