// The cursor claim a widget gives up when another widget shows its cursor, and where the right
// press opens the value context menu.

#include "gui/host/ColourTheme.h"
#include "gui/host/HostWindow.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/ScrollState.h"
#include "gui/toolkit/TooltipPopup.h"
#include "gui/toolkit/Widget.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class WidgetPointerRoles : public testing::Test {
protected:
    void TearDown() override
    {
        InputState::process() = InputState {};
        ScrollState::process() = ScrollState {};
        window_.input().forgetAllClients();
    }

    HostWindow window_ {nullptr};
    RegionSet regions_;
    ColourTheme theme_;
};

} // namespace

TEST_F(WidgetPointerRoles, ShowingTheCursorUnderThePointerEndsAnotherWidgetsClaim)
{
    Widget claimer, shower;
    enum class Claim { other, self };
    const struct {
        const char* what;
        Claim claim;
        bool target;
        bool kept;
    } cases[] = {
        {"another widget's claim, shower under the pointer", Claim::other, true, false},
        {"the shower's own claim", Claim::self, true, true},
        {"shower not under the pointer", Claim::other, false, true},
    };
    for (const auto& c : cases) {
        Widget* holder = c.claim == Claim::self ? &shower : &claimer;
        ScrollState::process().cursorClaimWidget = holder;
        window_.input().setHoveredWidget(c.target ? &shower : nullptr);
        EXPECT_EQ(shower.applyCursor(&window_), c.target) << c.what;
        EXPECT_EQ(ScrollState::process().cursorClaimWidget, c.kept ? holder : nullptr) << c.what;
        ScrollState::process().cursorClaimWidget = holder;
        EXPECT_EQ(shower.setCursorIfHovered(&window_, 0x7F89), c.target) << c.what;
        EXPECT_EQ(ScrollState::process().cursorClaimWidget, c.kept ? holder : nullptr) << c.what;
        window_.input().forgetAllClients();
    }
}

// The hover look follows the roles of the window that reports the change, whichever window the
// process counts as its own.
TEST_F(WidgetPointerRoles, TheHoverLookFollowsTheRolesOfTheWindowThatTellsIt)
{
    HostWindow other {nullptr};
    Widget::setHostWindow(&other);
    Widget w;
    const struct {
        const char* what;
        bool target, owner, look;
    } cases[] = {
        {"pointer target", true, false, true},
        {"cursor owner", false, true, true},
        {"both", true, true, true},
        {"neither", false, false, false},
    };
    for (const auto& c : cases) {
        window_.input().setHoveredWidget(c.target ? &w : nullptr);
        window_.input().setCursorOwner(c.owner ? &w : nullptr);
        EXPECT_EQ(w.hasState(1), c.look) << c.what;
        EXPECT_EQ(w.pointerOver(), c.look) << c.what;
    }
    Widget::setHostWindow(nullptr);
}

TEST_F(WidgetPointerRoles, ClaimOfAWidgetThatGoesAwayIsDropped)
{
    auto claimer = std::make_unique<Widget>();
    ScrollState::process().cursorClaimWidget = claimer.get();
    claimer.reset();
    EXPECT_EQ(ScrollState::process().cursorClaimWidget, nullptr);
}

TEST_F(WidgetPointerRoles, RightPressOpensTheMenuAtTheWindowsPointerEvenDuringAHiddenCursorDrag)
{
    Screen screen(regions_, theme_, nullptr, nullptr);
    TooltipPopup& menu = screen.tooltipPopup();
    Widget w;
    w.attachTooltipAction(&screen, 5, [] {}, nullptr, nullptr, 0);
    InputState& in = InputState::process();
    in.pointerPosition = Point {40, 30};
    in.dragAnchor = Point {5, 5};
    window_.input().setHoveredWidget(&w);
    ASSERT_TRUE(w.dispatchMessage(EVENT_RIGHT_PRESS, &window_));
    EXPECT_TRUE(menu.isOpen());
    EXPECT_EQ(menu.target(), &w);
    EXPECT_EQ(menu.position(), (Point {40, 30}));
}
