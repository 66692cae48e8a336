// The Scheduler page in the real window, as a user on a small screen sees it: every column of the
// time schedule (Time, File, Test, Active) comes wholly into view inside the list's panel, at
// once where the columns fit, or under the wheel and Shift+wheel over the list where they do not.
// The list's title takes the schedule's state as the settings group above it does: dimmed while
// the schedule is off, bright once it is on.

#include "WindowDriver.h"

namespace {

using namespace windowtest;

constexpr int kConfigurationPage = 10178;
constexpr int kSchedulerPage = 10183;
constexpr int kScheduleSwitch = 6681;
constexpr int kScheduleList = 8140;
// The first row's cells, one per column.
constexpr int kColumns[] = {11500, 11550, 11600, 11650};

class SchedulerLooksWindowTest : public WindowTestBase {
protected:
    const char* homePrefix() const override { return "zr_scheduler_looks_"; }

    // Starts the program on a screen of the size, opens the Scheduler page and switches the
    // schedule on, with the message line closed (the page has the window's height).
    void openSchedule(const std::string& size)
    {
        // The DPI given, so that the display's missing DPI is not said; each start from the
        // defaults (the schedule off).
        extraEnvironment_ = {"ZORVIKRUREZ_DPI=96"};
        fs::remove_all(home_ / ".config");
        ASSERT_NO_FATAL_FAILURE(openDisplay(size));
        program_ = startProgram(screen_->name());
        ASSERT_TRUE(program_->waitForOutput("is running with its window", kStartMs)) << program_->output();
        window_ = findWindow(kStartMs);
        ASSERT_NE(window_, 0u) << program_->output();
        closeMessageLine(window_, program_->output().find("No sound device found") != std::string::npos);
        ASSERT_NO_FATAL_FAILURE(openPage(window_, {kConfigurationPage, kSchedulerPage}));
        ASSERT_TRUE(clickWidget(window_, std::to_string(kScheduleSwitch))) << widgetMap();
        // The page stands taller than the window: the wheel beside the list brings its first row
        // into view.
        ASSERT_TRUE(wheelUntilShown(window_, geometry(window_).width - 10, geometry(window_).height / 2,
                                    "remove:" + std::to_string(kScheduleList) + ":0", 30))
            << widgetMap();
    }

    void stop()
    {
        ::kill(program_->pid(), SIGTERM);
        EXPECT_EQ(program_->waitExit(kStartMs), 0) << program_->output();
    }

    MapEntry entryOf(const std::string& key)
    {
        for (const MapEntry& e : readMap())
            if (e.key == key)
                return e;
        return {};
    }

    // Turns the wheel over a point, with Shift held when asked (down: button 5, up: button 4).
    void wheel(int x, int y, bool down, bool shift, int notches)
    {
        const KeyCode shiftCode = XKeysymToKeycode(display_, XK_Shift_L);
        moveTo(window_, x, y);
        sleepMs(100);
        if (shift)
            XTestFakeKeyEvent(display_, shiftCode, True, CurrentTime);
        for (int i = 0; i < notches; ++i) {
            XTestFakeButtonEvent(display_, down ? 5 : 4, True, CurrentTime);
            XTestFakeButtonEvent(display_, down ? 5 : 4, False, CurrentTime);
            XSync(display_, False);
            sleepMs(60);
        }
        if (shift)
            XTestFakeKeyEvent(display_, shiftCode, False, CurrentTime);
        XSync(display_, False);
        sleepMs(300);
    }

    // Wheels the page until the list's rows stand wholly in the window.
    MapEntry bringListIntoView()
    {
        const int height = geometry(window_).height;
        const std::string panel = "listpanel:" + std::to_string(kScheduleList);
        MapEntry p = entryOf(panel);
        for (int i = 0; i < 30 && (p.height == 0 || p.top + p.height > height); ++i) {
            wheel(geometry(window_).width - 20, height / 2, true, false, 2);
            p = entryOf(panel);
        }
        return p;
    }

    // A cell stands wholly in view: inside the list's panel, clear of its edges (where the panel
    // cuts what reaches past them), and at least as wide as it is high (a switch's glyph).
    static bool wholly(const MapEntry& cell, const MapEntry& panel)
    {
        return cell.width >= cell.height && cell.height > 0 && cell.left > panel.left
               && cell.left + cell.width < panel.left + panel.width;
    }

    // The brightest channel in a band of the window, once the look has stayed the same over a
    // few frames, the pointer away from the page.
    int brightest(int left, int top, int width, int height)
    {
        const auto measure = [&] {
            const Capture c = capture(window_);
            int most = 0;
            for (int y = std::max(top, 0); y < std::min(top + height, c.height); ++y)
                for (int x = std::max(left, 0); x < std::min(left + width, c.width); ++x) {
                    const uint32_t p = c.pixels[static_cast<size_t>(y * c.width + x)];
                    most = std::max({most, int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)});
                }
            return most;
        };
        moveTo(window_, 5, geometry(window_).height - 5);
        int last = measure();
        const auto end = Clock::now() + std::chrono::seconds(20);
        for (int same = 0; same < 3 && Clock::now() < end;) {
            sleepMs(300);
            const int now = measure();
            same = now == last ? same + 1 : 0;
            last = now;
        }
        return last;
    }

    std::unique_ptr<Child> program_;
    Window window_ = 0;
};

} // namespace

TEST_F(SchedulerLooksWindowTest, EveryColumnOfTheScheduleComesWhollyIntoViewOnASmallScreen)
{
    // 640 pixels: the columns fit beside one another. 520: they do not, and the wheel over the
    // list, then Shift+wheel back, moves them sideways.
    for (const char* size : {"640x480x24", "520x480x24"}) {
        SCOPED_TRACE(size);
        ASSERT_NO_FATAL_FAILURE(openSchedule(size));
        const MapEntry panel = bringListIntoView();
        ASSERT_GT(panel.height, 0) << widgetMap();
        ASSERT_LE(panel.left + panel.width, geometry(window_).width) << widgetMap();
        const int x = panel.left + 20, y = panel.top + panel.height - 10;
        std::vector<bool> seen(std::size(kColumns), false);
        const auto look = [&] {
            for (size_t c = 0; c < std::size(kColumns); ++c)
                seen[c] = seen[c] || wholly(entryOf(std::to_string(kColumns[c])), entryOf(panel.key));
        };
        look();
        for (int turns = 0; turns < 40 && std::find(seen.begin(), seen.end(), false) != seen.end(); ++turns) {
            wheel(x, y, true, false, 1);
            look();
        }
        for (size_t c = 0; c < std::size(kColumns); ++c)
            EXPECT_TRUE(seen[c]) << "column " << kColumns[c] << " never came wholly into view\n" << widgetMap();
        // Shift+wheel takes the list back to its first column.
        for (int turns = 0; turns < 40 && !wholly(entryOf(std::to_string(kColumns[0])), entryOf(panel.key)); ++turns)
            wheel(x, y, false, true, 1);
        EXPECT_TRUE(wholly(entryOf(std::to_string(kColumns[0])), entryOf(panel.key))) << widgetMap();
        stop();
        XCloseDisplay(display_);
        display_ = nullptr;
        screen_.reset();
    }
}

TEST_F(SchedulerLooksWindowTest, TheListsTitleIsDimmedOnlyWhileTheScheduleIsOff)
{
    ASSERT_NO_FATAL_FAILURE(openDisplay());
    program_ = startProgram(screen_->name());
    ASSERT_TRUE(program_->waitForOutput("is running with its window", kStartMs)) << program_->output();
    window_ = findWindow(kStartMs);
    ASSERT_NE(window_, 0u) << program_->output();
    closeMessageLine(window_, program_->output().find("No sound device found") != std::string::npos);
    ASSERT_NO_FATAL_FAILURE(openPage(window_, {kConfigurationPage, kSchedulerPage}));
    const std::string list = std::to_string(kScheduleList);
    // The title's line: from the list's top to its panel of rows, over the left half (the
    // title's text starts at the list's left edge).
    const auto titleBrightness = [&] {
        MapEntry whole, rows;
        if (!findRect(list, whole, 30000) || !findRect("listpanel:" + list, rows, 30000))
            return -1;
        return brightest(whole.left, whole.top, whole.width / 2, rows.top - whole.top);
    };
    const int off = titleBrightness();
    ASSERT_GE(off, 0) << widgetMap();
    EXPECT_LT(off, 160) << "the title is bright while the schedule is off";
    ASSERT_TRUE(clickWidget(window_, std::to_string(kScheduleSwitch))) << widgetMap();
    ASSERT_TRUE(shown("remove:" + list + ":0", 30000)) << widgetMap();
    int on = titleBrightness();
    for (int i = 0; i < 20 && on <= off; ++i)
        on = titleBrightness();
    EXPECT_GE(on, 200) << "the title stays dimmed while the schedule is on";
    stop();
}
