// An item button made inactive (the Back button with no page behind it, a preset dialog's
// buttons while nothing is chosen): it refuses clicks and its icon and caption show the disabled
// look; made active again it takes clicks and drops that look, whatever the enabled flag was told
// meanwhile.

#include "gui/host/ColourTheme.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/ItemButton.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kDisabledLook = 16;

struct Looks {
    bool takesClicks;
    bool iconDisabled;
    bool captionDisabled;
};

Looks looksOf(ItemButton& b)
{
    return Looks {b.isEnabled(), b.icon()->hasState(kDisabledLook),
                  b.caption()->hasState(kDisabledLook)};
}

} // namespace

TEST(ItemButtonTest, AnInactiveButtonRefusesClicksAndLooksDisabledUntilItIsActiveAgain)
{
    RegionSet regions;
    ColourTheme theme;
    const GuiContext context {&regions, &theme, nullptr};
    ItemButton button(context, nullptr);
    button.setIcon(1, 0xF060);
    button.setCaption("Back");
    button.setEnabled(true);

    const struct {
        const char* step;
        bool enabled;  // told before the inactive flag
        bool inactive;
        bool acts;
    } steps[] = {
        {"enabled and active", true, false, true},
        {"made inactive", true, true, false},
        {"enabled again while inactive", true, true, false},
        {"made active again", true, false, true},
        {"disabled", false, false, false},
        {"inactive while disabled", false, true, false},
        {"active while disabled", false, false, false},
        {"enabled again", true, false, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        button.setEnabled(s.enabled);
        button.setInactive(s.inactive, s.inactive);
        const Looks looks = looksOf(button);
        EXPECT_EQ(looks.takesClicks, s.acts);
        EXPECT_EQ(looks.iconDisabled, !s.acts) << "the icon's disabled look";
        EXPECT_EQ(looks.captionDisabled, !s.acts) << "the caption's disabled look";
    }
}

// After setInactive the cursor follows the enabled flag alone: an enabled button shows the hand
// whether it is inactive or not, a disabled one the no-entry cursor.
TEST(ItemButtonTest, AfterSetInactiveTheCursorFollowsTheEnabledFlagAlone)
{
    RegionSet regions;
    ColourTheme theme;
    const GuiContext context {&regions, &theme, nullptr};
    const struct {
        bool enabled;
        bool inactive;
        int32_t cursor;
    } cases[] = {
        {true, false, CURSOR_HAND},
        {true, true, CURSOR_HAND},
        {false, false, CURSOR_NO},
        {false, true, CURSOR_NO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "enabled " << c.enabled << ", inactive " << c.inactive);
        ItemButton button(context, nullptr);
        button.setIcon(1, 0xF060);
        button.setEnabled(c.enabled);
        button.setInactive(c.inactive, c.inactive);
        EXPECT_EQ(button.cursorShape(), c.cursor);
    }
}
