// The history buttons of the top bar: after each change of the history, Back is active while an
// entry lies before the current one and Forward while one lies after it.

#include "ScreenFixture.h"
#include "ScreenInput.h"

#include "gui/toolkit/Page.h"
#include "gui/toolkit/PageNavigator.h"
#include "gui/toolkit/PageRegistry.h"

#include <memory>
#include <string>
#include <vector>

namespace {

class PageHistoryButtons : public ScreenFixture {
protected:
    // The built-in screen after its first frame, with its registry's start page current.
    std::unique_ptr<Screen> drawnScreen()
    {
        std::unique_ptr<Screen> screen = loadBuiltInScreen();
        if (screen != nullptr)
            drawFrame(*screen, Size {1280, 720});
        return screen;
    }
    // "B" and "F" for the active buttons, "-" for an inactive one.
    std::string buttons(Screen& screen)
    {
        PageNavigator* nav = screen.topBar()->leftNavigator();
        return std::string(nav->backButton()->inactive() ? "-" : "B") + (nav->forwardButton()->inactive() ? "-" : "F");
    }
    std::string current(Screen& screen)
    {
        auto* page = static_cast<Page*>(screen.pageRegistry().currentPage());
        return page != nullptr ? page->url() : "";
    }
};

} // namespace

TEST_F(PageHistoryButtons, BackAndForwardFollowTheHistoryIndex)
{
    std::unique_ptr<Screen> screen = drawnScreen();
    ASSERT_NE(screen, nullptr);
    PageRegistry& registry = screen->pageRegistry();
    const std::string start = current(*screen);
    ASSERT_NE(start, "");
    EXPECT_EQ(buttons(*screen), "--") << "at start there is nowhere to go";

    struct Step {
        const char* action; // a page address to open, "back" or "forward"
        const char* buttons;
    };
    const std::vector<Step> steps = {
        {"/rurez", "B-"},   {"/ioconfig", "B-"}, {"back", "BF"},    {"back", "-F"},  {"back", "-F"},
        {"forward", "BF"},  {"forward", "B-"},  {"forward", "B-"}, {"back", "BF"},  {"/presets", "B-"},
    };
    for (const Step& s : steps) {
        const std::string action = s.action;
        if (action == "back")
            registry.goBack();
        else if (action == "forward")
            registry.goForward();
        else
            ASSERT_TRUE(registry.openUrl(action)) << action;
        EXPECT_EQ(buttons(*screen), s.buttons) << "after " << action << " (on " << current(*screen) << ")";
    }

    // A click on an inactive button does nothing; an active one acts.
    ScreenInput input(*screen);
    PageNavigator* nav = screen->topBar()->leftNavigator();
    screen->updateLayout();
    input.click(*nav->forwardButton());
    EXPECT_EQ(current(*screen), "/presets");
    input.click(*nav->backButton());
    EXPECT_EQ(current(*screen), "/rurez");
}

// A page of the history that cannot be shown now leaves Back active, and no other page's coming
// or going changes that; the press walks past the page, drops it, and Back turns inactive.
TEST_F(PageHistoryButtons, APageThatCannotBeShownKeepsBackActiveUntilAPressDropsIt)
{
    std::unique_ptr<Screen> screen = drawnScreen();
    ASSERT_NE(screen, nullptr);
    PageRegistry& registry = screen->pageRegistry();
    const std::string start = current(*screen);
    ASSERT_NE(start, "/rurez");
    ASSERT_TRUE(registry.openUrl("/rurez"));
    ASSERT_EQ(buttons(*screen), "B-");
    Page* first = registry.pageByUrl(start);
    ASSERT_NE(first, nullptr);
    first->setFloating(true);
    Page* other = registry.pageByUrl("/presets");
    ASSERT_NE(other, nullptr);
    registry.onPageVisibility(other, false);
    EXPECT_EQ(buttons(*screen), "B-") << "no change of the history";
    EXPECT_FALSE(registry.goBack());
    EXPECT_EQ(current(*screen), "/rurez");
    EXPECT_EQ(buttons(*screen), "--");
    first->setFloating(false);
}
