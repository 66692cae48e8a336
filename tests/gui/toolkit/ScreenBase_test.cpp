// The root's shared base: what it answers and does before a screen gives it parts (no parts, no
// keypad, the meter-bar flag from the option step, the layout-changed flag an update sets), and
// the order in which its assemble step adds a screen's parts.

#include "gui/host/ColourTheme.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/ScreenBase.h"
#include "gui/toolkit/ScreenReaderOptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ScreenBaseTest : public testing::Test {
protected:
    RegionSet regions_;
    ColourTheme theme_;
};

} // namespace

TEST_F(ScreenBaseTest, WithoutAScreenItHasNoPartsAndAddsNone)
{
    ScreenBase base(regions_, theme_, nullptr, nullptr);
    EXPECT_EQ(base.mainColumn(), nullptr);
    EXPECT_EQ(base.topBar(), nullptr);
    EXPECT_EQ(base.popupFrame(), nullptr);
    EXPECT_EQ(base.noticePanel(), nullptr);
    EXPECT_EQ(base.questionPanel(), nullptr);
    EXPECT_EQ(base.popupOverlay(), nullptr);
    EXPECT_EQ(base.hintOverlay(), nullptr);
    EXPECT_EQ(base.hintLabel(), nullptr);
    EXPECT_EQ(base.lastLoadedLegend(), nullptr);
    EXPECT_FALSE(base.isPointerOverKeypad());
    base.showNavigation(false);
    base.assemble();
    EXPECT_TRUE(base.children().empty());
    EXPECT_FALSE(base.isEffectivelyHidden()) << "a root without a parent is shown";
    EXPECT_EQ(base.style(), base.creationContext().style(GuiContext::kScreenStyle));
    EXPECT_EQ(base.creationContext().regions, &regions_);
    EXPECT_EQ(base.creationContext().theme, &theme_);
}

TEST_F(ScreenBaseTest, TheMeterBarFlagStartsSetAndCountsOnlyAOne)
{
    ScreenBase base(regions_, theme_, nullptr, nullptr);
    EXPECT_TRUE(base.meterBarFlag());
    struct Case {
        int32_t flag;
        bool set;
    };
    for (const Case c : {Case {0, false}, Case {1, true}, Case {2, false}, Case {-1, false}}) {
        ScreenReaderOptions options;
        options.switches[ScreenReaderOptions::kMeterBarSwitch] = c.flag;
        base.applyOptions(options);
        EXPECT_EQ(base.meterBarFlag(), c.set) << c.flag;
    }
}

TEST_F(ScreenBaseTest, AnUpdateRequestMarksTheLayoutChangedUntilItIsRead)
{
    ScreenBase base(regions_, theme_, nullptr, nullptr);
    EXPECT_FALSE(base.takeLayoutChangedFlag());
    base.requestUpdate();
    EXPECT_TRUE(base.takeLayoutChangedFlag());
    EXPECT_FALSE(base.takeLayoutChangedFlag());
}

// A root placed under another widget follows that parent: shown under a shown root, hidden
// under a hidden one, and hidden whenever it is hidden itself.
TEST_F(ScreenBaseTest, UnderAParentTheRootIsHiddenWhenTheParentIs)
{
    struct Case {
        const char* name;
        bool parentShown; // the parent is a shown root; else a widget without a parent (hidden)
        bool hiddenItself;
        bool hidden;
    };
    const Case cases[] = {
        {"under a shown root", true, false, false},
        {"under a hidden widget", false, false, true},
        {"hidden itself, under a shown root", true, true, true},
        {"hidden itself, under a hidden widget", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenBase shownParent(regions_, theme_, nullptr, nullptr);
        Widget hiddenParent;
        ASSERT_FALSE(shownParent.effectivelyHidden());
        ASSERT_TRUE(hiddenParent.effectivelyHidden());
        Widget& parent = c.parentShown ? static_cast<Widget&>(shownParent) : hiddenParent;
        ScreenBase root(regions_, theme_, nullptr, nullptr);
        if (c.hiddenItself)
            root.forceHide();
        parent.addChild(&root);
        EXPECT_EQ(root.isEffectivelyHidden(), c.hidden);
        parent.removeChild(&root);
    }
}

// The screen is a user of the region set's first face: a size change of that face (here through
// a new DPI) lays the whole tree out again at the next frame and marks the layout changed.
TEST_F(ScreenBaseTest, AFontChangeLaysTheScreenOutAgain)
{
    Screen screen(regions_, theme_, nullptr, nullptr);
    screen.layout(Size {640, 480});
    screen.updateLayout();
    (void)screen.takeLayoutChangedFlag();
    ASSERT_EQ(screen.layoutLevel(), 0);
    regions_.setDpi(144);
    EXPECT_EQ(screen.layoutLevel(), 2);
    EXPECT_TRUE(screen.takeLayoutChangedFlag());
    screen.updateLayout();
    EXPECT_EQ(screen.layoutLevel(), 0);
}

// The shared parts go first, in the base's order, the hint overlay (the screen's own) last; the
// popup overlay lets the pointer through and holds the value context menu.
TEST_F(ScreenBaseTest, AScreensPartsAreAddedInTheBasesOrder)
{
    Screen screen(regions_, theme_, nullptr, nullptr);
    screen.assemble();
    const std::vector<Widget*> expected {screen.mainColumn(),   screen.noticePanel(),  screen.popupFrame(),
                                         screen.questionPanel(), screen.popupOverlay(), screen.hintOverlay()};
    EXPECT_EQ(screen.children(), expected);
    ASSERT_FALSE(screen.mainColumn()->children().empty());
    EXPECT_EQ(screen.mainColumn()->children().front(), screen.topBar());
    EXPECT_TRUE(screen.popupOverlay()->pointerTransparent());
    EXPECT_EQ(screen.popupOverlay()->style(), screen.creationContext().style(GuiContext::kPlainStyle));
    ASSERT_EQ(screen.popupOverlay()->children().size(), 1u);
    EXPECT_EQ(screen.popupOverlay()->children().front(), &screen.tooltipPopup());
    EXPECT_EQ(screen.creationContext().screen, &screen);
    // Through the base, the screen's own parts and steps answer.
    ScreenBase& base = screen;
    EXPECT_EQ(base.hintLabel(), screen.hintLabel());
    EXPECT_EQ(base.lastLoadedLegend(), screen.lastLoadedLegend());
}
