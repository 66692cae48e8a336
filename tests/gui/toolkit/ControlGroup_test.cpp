// A control group as a user meets it: header buttons above menu columns that scroll sideways,
// and a complement column beside them.

#include "ScreenFixture.h"
#include "ScreenInput.h"

#include "gui/toolkit/ControlGroup.h"
#include "gui/toolkit/DisplayText.h"
#include "gui/toolkit/ListRow.h"
#include "gui/toolkit/ListWidget.h"
#include "gui/toolkit/PageRegistry.h"
#include "gui/toolkit/TooltipEntry.h"
#include "gui/toolkit/TooltipPopup.h"
#include "params/ItemBinding.h"
#include "params/SettingsItem.h"

#include <fstream>
#include <set>

namespace {

// Four menus of one area (the last one advanced, so it starts collapsed), a labels column and a
// complement.
constexpr const char* kLayout = R"({"pages": [
    {"page": 13218, "url": "/group", "pageContents": [{"section": 14104, "sectionContents": [
        {"controlGroup": 14105,
         "controlGroupLabels": {"header": 13045, "labels": [{"widget": -1}, {"widget": 8047}]},
         "controlGroupContents": [
            {"menu": 14106, "menuWidgets": [{"widget": 8047}, {"widget": 8523}, {"widget": 8525}]},
            {"menu": 14107, "menuWidgets": [{"widget": 8048}, {"widget": 8524}, {"widget": 8526}]},
            {"menu": 13045, "menuWidgets": [{"widget": 8090}, {"widget": 8091}]},
            {"menu": 10169, "advanced": true, "menuWidgets": [{"widget": 10389}, {"widget": 10390}]}],
         "controlGroupComplement": {"menuWidgets": [{"widget": 8092}]}}]}]}]})";

// The same group without the complement.
constexpr const char* kLayoutWithoutComplement = R"({"pages": [
    {"page": 13218, "url": "/group", "pageContents": [{"section": 14104, "sectionContents": [
        {"controlGroup": 14105,
         "controlGroupContents": [
            {"menu": 14106, "menuWidgets": [{"widget": 8047}, {"widget": 8523}, {"widget": 8525}]},
            {"menu": 14107, "menuWidgets": [{"widget": 8048}, {"widget": 8524}, {"widget": 8526}]},
            {"menu": 13045, "menuWidgets": [{"widget": 8090}, {"widget": 8091}]},
            {"menu": 10169, "advanced": true, "menuWidgets": [{"widget": 10389}, {"widget": 10390}]}]}]}]}]})";

class ControlGroupScreen : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        std::ofstream(dir_.file("layout.json")) << layout();
        ScreenLoader loader(loaderSetup({dir_.file("")}));
        screen_ = loader.load();
        ASSERT_NE(screen_, nullptr);
        ASSERT_EQ(loader.problem(), "");
        find(screen_.get());
        ASSERT_NE(group_, nullptr);
        ASSERT_TRUE(screen_->pageRegistry().openUrl("/group"));
        input_ = std::make_unique<ScreenInput>(*screen_);
    }
    virtual const char* layout() const { return kLayout; }
    void TearDown() override
    {
        input_.reset();
        screen_.reset();
        ScreenFixture::TearDown();
    }
    void find(Widget* w)
    {
        if (auto* g = dynamic_cast<ControlGroup*>(w))
            group_ = g;
        for (Widget* c : w->children())
            find(c);
    }
    void frame()
    {
        screen_->updateLayout();
        screen_->draw(surface_, false);
    }
    MenuHeaderButton& button(size_t i) { return *group_->headerButtons().at(i); }
    // The middle of a rectangle.
    static Point middle(const Rect& r) { return Point {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    void clickAt(Point p)
    {
        input_->moveTo(p);
        input_->window().dispatchPointerEvent(EVENT_LEFT_PRESS);
        input_->window().dispatchPointerEvent(EVENT_LEFT_RELEASE);
        frame();
    }
    // A click on the caption of a header button (left of its icon), or on its icon.
    void clickCaption(size_t i)
    {
        const Rect r = button(i).outerRect();
        clickAt(Point {(r.left + button(i).icons().outerRect().left) / 2, (r.top + r.bottom) / 2});
    }
    void clickIcon(size_t i) { clickAt(middle(button(i).icons().outerRect())); }
    std::vector<bool> expandedStates()
    {
        std::vector<bool> states;
        for (const auto& b : group_->headerButtons())
            states.push_back(b->expanded());
        return states;
    }
    // The scroll panel of the page around the group.
    ScrollPanel* pageScroller() const
    {
        for (Widget* p = group_->parent(); p != nullptr; p = p->parent())
            if (auto* panel = dynamic_cast<ScrollPanel*>(p))
                return panel;
        return nullptr;
    }

    std::unique_ptr<Screen> screen_;
    std::unique_ptr<ScreenInput> input_;
    ControlGroup* group_ = nullptr;
};

class NarrowControlGroupScreen : public ControlGroupScreen {
protected:
    const char* layout() const override { return kLayoutWithoutComplement; }
};

} // namespace

TEST_F(ControlGroupScreen, CaptionOfAColumnPartlyOutOfViewScrollsItsStartIntoViewThenChoosesIt)
{
    // Three columns in a group narrower than they are together: the second shows in part.
    drawFrame(*screen_, Size {860, 720});
    frame();
    const int32_t viewStart = button(0).list()->outerRect().left;
    ListWidget& second = *button(1).list();
    ASSERT_GT(second.outerRect().width(), 0);
    ASSERT_LT(second.outerRect().width(), second.size().width);

    clickCaption(1);
    frame();
    EXPECT_EQ(expandedStates(), (std::vector<bool> {true, true, true, false})) << "the click only scrolls";
    // The column's start stands at the start of the view, clear of the band that shades the
    // columns hidden before it.
    const int32_t band = group_->scroller().baseMargins().left;
    EXPECT_GT(band, 0);
    EXPECT_EQ(second.outerRect().left, viewStart + band);
    EXPECT_EQ(second.outerRect().width(), second.size().width);

    clickCaption(1);
    EXPECT_EQ(expandedStates(), (std::vector<bool> {false, true, false, false})) << "in view, the caption chooses it";
    EXPECT_EQ(second.outerRect().left, viewStart);
}

TEST_F(ControlGroupScreen, BandsShadeTheEdgesBeyondWhichColumnsAreHidden)
{
    drawFrame(*screen_, Size {900, 720});
    frame();
    const Insets atStart = group_->scroller().viewport().ownRegion().margins();
    EXPECT_EQ(atStart.left, 0);
    EXPECT_GT(atStart.right, 0) << "no band over the columns hidden at the right";

    clickCaption(2);
    frame();
    const Insets atEnd = group_->scroller().viewport().ownRegion().margins();
    EXPECT_GT(atEnd.left, 0) << "no band over the columns hidden at the left";
    EXPECT_EQ(atEnd.right, 0);
}

TEST_F(ControlGroupScreen, CaptionOfAColumnWiderThanTheViewChoosesItOnceItIsScrolledTo)
{
    // The group's view is narrower than one column: no column can ever show whole.
    drawFrame(*screen_, Size {660, 720});
    frame();
    ListWidget& first = *button(0).list();
    ASSERT_LT(group_->scroller().size().width, first.size().width);

    clickCaption(0);
    EXPECT_EQ(expandedStates(), (std::vector<bool> {true, true, true, false})) << "the first click only scrolls";
    clickCaption(0);
    EXPECT_EQ(expandedStates(), (std::vector<bool> {true, false, false, false}))
        << "the column kept in view counts as in view";
    // The caption of the only expanded column brings back the defaults.
    clickCaption(0);
    EXPECT_EQ(expandedStates(), (std::vector<bool> {true, true, true, false}));
}

TEST_F(ControlGroupScreen, ACollapsedColumnIsNoLongerKeptInView)
{
    drawFrame(*screen_, Size {900, 720});
    frame();
    ListWidget& second = *button(1).list();
    clickCaption(1);
    ASSERT_EQ(group_->scroller().scrollTarget(), &second);

    clickIcon(1);
    EXPECT_FALSE(button(1).expanded());
    EXPECT_NE(group_->scroller().scrollTarget(), &second) << "a hidden column still decides the scroll";
    ASSERT_NE(pageScroller(), nullptr);
    EXPECT_NE(pageScroller()->scrollTarget(), &second) << "the page still follows a hidden column";

    // Shown again by its icon, it is scrolled to once more.
    clickIcon(1);
    EXPECT_TRUE(button(1).expanded());
    EXPECT_EQ(group_->scroller().scrollTarget(), &second);
}

TEST_F(ControlGroupScreen, ExpandingEveryMenuShowsTheGroupFromItsFirstColumn)
{
    drawFrame(*screen_, Size {900, 720});
    frame();
    const int32_t viewStart = button(0).list()->outerRect().left;
    clickCaption(2);
    frame();
    ASSERT_LT(group_->scroller().offset().x, 0) << "the third column was scrolled to";

    // Ctrl+Shift+Plus over the page.
    HostWindow& window = input_->window();
    window.onKeyDown(OsKeyCtrl);
    input_->key(OsKeyPlus, true);
    window.onKeyUp(OsKeyCtrl);
    frame();
    EXPECT_EQ(expandedStates(), (std::vector<bool> {true, true, true, true}));
    EXPECT_EQ(group_->scroller().offset().x, 0);
    EXPECT_EQ(button(0).list()->outerRect().left, viewStart);
    // It stays there through the layouts that follow.
    frame();
    EXPECT_EQ(group_->scroller().offset().x, 0);
}

TEST_F(ControlGroupScreen, TheComplementIsOneColumnOfTheGroupsRegionWide)
{
    ListWidget* complement = group_->complement();
    ASSERT_NE(complement, nullptr);
    const LayoutRegion* region = group_->region();
    ASSERT_NE(region, nullptr);
    drawFrame(*screen_, Size {2400, 720});
    const int32_t before = region->layoutParam();
    ASSERT_GT(before, 0);
    EXPECT_EQ(complement->fixedSize().width, before);
    EXPECT_EQ(complement->size().width, before);

    // A screen of twice the resolution: the column width of the region grows and the
    // complement with it.
    regions_.setDpi(2 * regions_.dpi());
    frame();
    ASSERT_NE(region->layoutParam(), before);
    EXPECT_EQ(complement->fixedSize().width, region->layoutParam());
    // The right of the scrolled columns.
    EXPECT_GE(complement->outerRect().left, group_->scroller().outerRect().right);
}

TEST_F(ControlGroupScreen, ABlankLabelIsAnEmptyPanelInTheColumnSpacerRegionBeforeTheNamedLabel)
{
    ListRow* row = group_->labelsRow();
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(group_->labels().size(), 2u);
    Widget* blank = group_->labels()[0].get();
    // The labels row stacks its cells top to bottom, so the blank cell keeps a column's spacing.
    EXPECT_EQ(blank->region(), screen_->creationContext().region(13));
    EXPECT_TRUE(blank->pointerTransparent());
    EXPECT_TRUE(blank->floating());
    EXPECT_TRUE(blank->children().empty());
    EXPECT_NE(dynamic_cast<DisplayText*>(group_->labels()[1].get()), nullptr);
    for (const auto& label : group_->labels())
        EXPECT_EQ(label->parent(), row);
}

TEST_F(NarrowControlGroupScreen, AGroupWithoutLabelsOrHeaderHasNoLabelsRow)
{
    EXPECT_EQ(group_->labelsRow(), nullptr);
    EXPECT_TRUE(group_->labels().empty());
}

TEST_F(ControlGroupScreen, TheIconOfAHeaderButtonLooksHoveredWhileThePointerIsOnIt)
{
    drawFrame(*screen_, Size {1280, 720});
    frame();
    struct Case {
        const char* where;
        Point point;
        int hoveredIcon; // -1: none
    };
    const Rect first = button(0).outerRect();
    const Case cases[] = {
        {"icon of the first", middle(button(0).icons().outerRect()), 0},
        {"caption of the first", Point {first.left + 4, (first.top + first.bottom) / 2}, -1},
        {"icon of the second", middle(button(1).icons().outerRect()), 1},
        {"icon of the advanced one", middle(button(3).icons().outerRect()), 3},
        {"below the buttons", Point {first.left + 4, first.bottom + 40}, -1},
        {"outside the window", Point {Widget::kUnset, Widget::kUnset}, -1},
    };
    for (const Case& c : cases) {
        input_->moveTo(c.point);
        for (size_t i = 0; i < group_->headerButtons().size(); ++i)
            EXPECT_EQ(button(i).icons().hasState(1), static_cast<int>(i) == c.hoveredIcon)
                << c.where << ", button " << i;
        if (c.hoveredIcon >= 0) {
            EXPECT_EQ(input_->window().input().cursorOwner(), &button(static_cast<size_t>(c.hoveredIcon))) << c.where;
        }
    }
}

TEST_F(ControlGroupScreen, EveryHeaderButtonShowsItsCaption)
{
    drawFrame(*screen_, Size {1200, 800});
    frame();
    // Captions of the plain buttons take the look of a caption in a cell; the advanced one its own.
    for (size_t i = 0; i < group_->headerButtons().size(); ++i) {
        TextLabel* caption = button(i).caption();
        ASSERT_NE(caption, nullptr) << "button " << i;
        EXPECT_EQ(caption->style(), screen_->creationContext().style(button(i).advanced() ? 114 : 39)) << "button " << i;
        if (caption->text().empty())
            continue;
        // Glyphs are drawn: the caption's area holds more than one colour.
        const Rect r = caption->outerRect();
        ASSERT_FALSE(r.empty()) << "button " << i;
        std::set<uint32_t> colours;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                colours.insert(surface_.pixels()[static_cast<size_t>(y * surface_.width() + x)]);
        EXPECT_GT(colours.size(), 1u) << "the caption of button " << i << " is not drawn";
    }
}

TEST_F(ControlGroupScreen, ARightPressOnAHeaderButtonOffersTheHelpOfItsMenu)
{
    constexpr int32_t kHelpEntry = 5;
    drawFrame(*screen_, Size {1280, 720});
    frame();
    TooltipPopup& menu = screen_->tooltipPopup();
    int withHelp = 0;
    for (const auto& b : group_->headerButtons()) {
        const int32_t id = b->list()->item()->id();
        if (!model_->hasHelpText(id))
            continue;
        ++withHelp;
        input_->moveTo(middle(b->outerRect()));
        input_->window().dispatchPointerEvent(EVENT_RIGHT_PRESS);
        input_->window().dispatchPointerEvent(EVENT_RIGHT_RELEASE);
        bool offered = false;
        if (menu.isOpen())
            for (const auto& entry : menu.entries())
                offered = offered || (entry->key == kHelpEntry && !entry->forcedHidden());
        EXPECT_TRUE(offered) << "menu " << id;
        menu.close();
    }
    EXPECT_GT(withHelp, 0);
}

TEST_F(NarrowControlGroupScreen, HeaderButtonsWrapIntoLinesInANarrowWindow)
{
    for (const int32_t width : {1280, 550, 420}) {
        drawFrame(*screen_, Size {width, 720});
        frame();
        for (size_t i = 0; i < group_->headerButtons().size(); ++i) {
            const Rect r = button(i).outerRect();
            EXPECT_FALSE(r.empty()) << "window " << width << ", button " << i;
            EXPECT_EQ(r.width(), button(i).size().width) << "window " << width << ", button " << i << " is cut";
        }
    }
    // In the narrowest window the buttons stand on more than one line.
    EXPECT_GT(button(3).outerRect().top, button(0).outerRect().top);
}

// A menu's item keeps the base answer for whether its control takes input, its enabled state:
// the header button takes that answer as its own enabled state, so it stays enabled and opens and
// closes its menu, and it is dimmed only while the menu's item is disabled.
TEST_F(ControlGroupScreen, AHeaderButtonIsEnabledWhileItsMenusItemIsAndTogglesItsMenu)
{
    drawFrame(*screen_, Size {900, 720});
    frame();
    for (size_t i = 0; i < group_->headerButtons().size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(button(i).binding(), nullptr);
        SettingsItem* item = button(i).binding()->boundItem();
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isHighlightedInSlot(0));
        EXPECT_TRUE(button(i).isEnabled());
    }
    const bool before = button(1).expanded();
    clickIcon(1);
    EXPECT_NE(button(1).expanded(), before) << "the press opens or closes the menu";

    SettingsItem* item = button(0).binding()->boundItem();
    item->setEnabled(false);
    EXPECT_FALSE(item->isHighlightedInSlot(0));
    button(0).binding()->refresh();
    EXPECT_FALSE(button(0).isEnabled());
    item->setEnabled(true);
    button(0).binding()->refresh();
    EXPECT_TRUE(button(0).isEnabled());

    // The bypass alone, which holds the item off, leaves the header button and the group as they
    // are: they follow the item's own enabled state.
    bypass_ = true;
    item->refreshEnabled();
    ASSERT_TRUE(item->enabled());
    ASSERT_FALSE(item->effectiveEnabled()) << "the bypass holds the item off";
    button(0).childrenChanged();
    group_->childrenChanged();
    EXPECT_FALSE(button(0).inactive());
    EXPECT_FALSE(group_->hasState(2));
}

TEST_F(ControlGroupScreen, TheGroupHidesWhenEveryColumnIsHiddenOrFloatingButNotWhenTheyAreOnlyGreyedOut)
{
    struct Case {
        const char* what;
        bool floating;
        bool disabled;
        bool firstStaysPlain;
        bool hides;
    };
    const Case cases[] = {
        {"every column shown", false, false, false, false},
        {"every column floating", true, false, false, true},
        {"every column greyed out but shown", false, true, false, false},
        {"one shown column among floating ones", true, false, true, false},
    };
    const std::vector<Widget*> columns = group_->members();
    ASSERT_EQ(columns.size(), 4u);
    for (const Case& c : cases) {
        for (size_t i = 0; i < columns.size(); ++i) {
            const bool plain = c.firstStaysPlain && i == 0;
            columns[i]->setFloating(c.floating && !plain);
            columns[i]->setState(16, 0, c.disabled && !plain);
        }
        EXPECT_EQ(group_->isHideRequested(), c.hides) << c.what;
    }
}
