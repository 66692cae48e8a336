// One line of the value context menu on the built-in screen: how it is built (a plain item button
// whose icon keeps its look), what choosing it does with either button, and whose hover its
// labels follow.

#include "ScreenFixture.h"
#include "ScreenInput.h"

#include "gui/toolkit/TooltipEntry.h"
#include "gui/toolkit/TooltipPopup.h"

namespace {

constexpr uint32_t kHoverLook = 1;
const Size kWindow {1280, 720};

class TooltipEntryOnScreen : public ScreenFixture {
protected:
    static TooltipEntry& entryOf(TooltipPopup& menu, int32_t key)
    {
        for (const auto& e : menu.entries())
            if (e->key == key)
                return *e;
        ADD_FAILURE() << "no entry for key " << key;
        return *menu.entries().front();
    }
    static Point middle(const Rect& r) { return Point {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
};

} // namespace

// Every entry is a plain item button (style code 0): its icon has the plain icon look and region,
// and both labels keep at least no characters (limit 0) when they are cut.
TEST_F(TooltipEntryOnScreen, EntriesAreBuiltAsPlainItemButtons)
{
    std::unique_ptr<Screen> screen = loadBuiltInScreen();
    ASSERT_NE(screen, nullptr);
    const GuiContext& context = screen->creationContext();
    for (const auto& e : screen->tooltipPopup().entries()) {
        SCOPED_TRACE("key " + std::to_string(e->key));
        EXPECT_EQ(e->styleCode(), 0);
        EXPECT_NE(e->click(), nullptr);
        EXPECT_EQ(e->style(), context.style(GuiContext::kMenuEntryStyle));
        ASSERT_NE(e->icon(), nullptr);
        EXPECT_EQ(e->icon()->style(), context.style(ItemButton::iconStyleFor(0)));
        EXPECT_EQ(e->icon()->region(), context.region(RegionId::innerCell));
        EXPECT_EQ(e->actionLabel().minimumCharacters(), 0);
        EXPECT_EQ(e->valueLabel().minimumCharacters(), 0);
        // The two labels stand in the wide-spaced row region, whose spacing keeps them apart.
        ASSERT_NE(e->actionLabel().parent(), nullptr);
        EXPECT_EQ(e->actionLabel().parent(), e->valueLabel().parent());
        EXPECT_EQ(e->actionLabel().parent()->region(), context.region(RegionId::wideSpaced));
    }
}

// Choosing an entry runs what the widget registered (an entry without one still closes the menu),
// with the right button as with the left; the pointer over an entry that takes clicks gives its two
// labels the hover look, never its icon.
TEST_F(TooltipEntryOnScreen, ChoosingAndHoverFollowTheEntry)
{
    std::unique_ptr<Screen> screen = loadBuiltInScreen();
    ASSERT_NE(screen, nullptr);
    TooltipPopup& menu = screen->tooltipPopup();
    drawFrame(*screen, kWindow);
    ScreenInput input(*screen);
    int ran = 0;
    // Goes before the window of the input: a widget leaves the window's pointer roles as it goes.
    Widget target;
    target.attachTooltip(screen.get(), 0, nullptr, nullptr, nullptr, 0);
    target.attachTooltipAction(screen.get(), 1, [&ran] { ++ran; }, nullptr, nullptr, 0);
    target.attachTooltipAction(screen.get(), 2, [&ran] { ++ran; }, nullptr, nullptr, 0);

    enum class Gesture { leftClick, rightClick, hover };
    const struct {
        const char* what;
        int32_t key;
        Gesture gesture;
        bool inactive;
        int ran;
        bool open;
        bool labelsHovered; // looked at while the pointer stays over the open menu
    } cases[] = {
        {"an entry without an action, clicked", 0, Gesture::leftClick, false, 0, false, false},
        {"a right press and release", 1, Gesture::rightClick, false, 1, false, false},
        {"a left click", 2, Gesture::leftClick, false, 1, false, false},
        {"the pointer over an entry", 1, Gesture::hover, false, 0, true, true},
        {"the pointer over an inactive entry", 2, Gesture::hover, true, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ran = 0;
        input.moveTo(Point {1, 1});
        menu.showFor(&target, Point {40, 40});
        screen->updateLayout();
        screen->draw(surface_, false);
        ASSERT_TRUE(menu.isOpen());
        TooltipEntry& entry = entryOf(menu, c.key);
        ASSERT_FALSE(entry.forcedHidden());
        entry.setInactive(c.inactive, false);
        input.moveTo(middle(entry.outerRect()));
        if (c.gesture == Gesture::leftClick) {
            input.window().dispatchPointerEvent(EVENT_LEFT_PRESS);
            input.window().dispatchPointerEvent(EVENT_LEFT_RELEASE);
        } else if (c.gesture == Gesture::rightClick) {
            input.window().dispatchPointerEvent(EVENT_RIGHT_PRESS);
            input.window().dispatchPointerEvent(EVENT_RIGHT_RELEASE);
        }
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(menu.isOpen(), c.open);
        if (c.gesture == Gesture::hover) {
            EXPECT_EQ(entry.actionLabel().hasState(kHoverLook), c.labelsHovered);
            EXPECT_EQ(entry.valueLabel().hasState(kHoverLook), c.labelsHovered);
        }
        EXPECT_FALSE(entry.icon()->hasState(kHoverLook)) << "the icon keeps its look";
        entry.setInactive(false, false);
        menu.close();
    }
    input.moveTo(Point {1, 1});
}
