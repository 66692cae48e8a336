// On a screen smaller than the window's content the window still opens inside the screen, so a
// user can reach its title bar and its close button.

#include "WindowDriver.h"

namespace {

using namespace windowtest;

class SmallScreenTest : public WindowTestBase {
protected:
    const char* homePrefix() const override { return "zr_small_screen_"; }
};

} // namespace

TEST_F(SmallScreenTest, TheWindowOpensNoLargerThanAScreenOf320By240)
{
    ASSERT_NO_FATAL_FAILURE(openDisplay("320x240x24"));
    ASSERT_EQ(DisplayWidth(display_, DefaultScreen(display_)), 320);

    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->started());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();
    // Give the window system time to apply the placement and the minimum size.
    sleepMs(1000);
    const XWindowAttributes a = geometry(window);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    EXPECT_LE(a.width, 320);
    EXPECT_LE(a.height, 240);
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_LE(x + a.width, 320);
    EXPECT_LE(y + a.height, 240);
}
