// "Auto-start with Windows" through the real window under a virtual X server, with a config
// folder of the test's own: unticked, the check box shows its caption (the delay beside it, which
// carries the caption while ticked, is hidden); ticked, the desktop's autostart folder gets an
// entry that starts the program with the delay, which follows a delay typed in; unticked, the
// entry goes. A program whose settings keep the switch on registers itself again at its start.

#include "WindowDriver.h"

namespace {

using namespace windowtest;

constexpr int kConfigurationPage = 10178;
constexpr int kAutostart = 2799;
constexpr int kAutostartDelay = 6636;

class AutostartWindow : public WindowTestBase {
protected:
    const char* homePrefix() const override { return "zr_autostart_"; }

    fs::path entryFile() const { return home_ / ".config" / "autostart" / "zorvikrurez.desktop"; }

    // The entry's Exec line once it is the expected one ("" expected: once there is no entry);
    // what it last was otherwise.
    std::string waitForExec(const std::string& expected, int timeoutMs)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        std::string exec;
        for (;;) {
            exec.clear();
            std::ifstream in(entryFile());
            for (std::string line; std::getline(in, line);)
                if (line.rfind("Exec=", 0) == 0)
                    exec = line;
            if (exec == expected || Clock::now() >= end)
                return exec;
            sleepMs(100);
        }
    }

    void clickBox(Window window)
    {
        MapEntry box;
        ASSERT_TRUE(findRect(std::to_string(kAutostart), box, 30000)) << widgetMap();
        click(window, box.left + box.height / 2, box.top + box.height / 2);
        sleepMs(300);
    }
};

} // namespace

TEST_F(AutostartWindow, TheSwitchShowsItsCaptionAndItsEntryStartsTheProgramWithTheDelayUntilSwitchedOff)
{
    ASSERT_NO_FATAL_FAILURE(openDisplay());
    extraEnvironment_.push_back("XDG_CONFIG_HOME=" + (home_ / ".config").string());
    const std::string exec = "Exec=\"" + fs::canonical(kProgram).string() + "\" -DELAY";
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
    ASSERT_NO_FATAL_FAILURE(openPage(window, {kConfigurationPage}));

    // Unticked: the box and its caption, no delay, no entry.
    MapEntry box;
    ASSERT_TRUE(findRect(std::to_string(kAutostart), box, 30000)) << widgetMap();
    EXPECT_GT(box.width, 4 * box.height) << "the unticked check box shows no caption";
    EXPECT_FALSE(shown(std::to_string(kAutostartDelay), 0)) << widgetMap();
    EXPECT_FALSE(fs::exists(entryFile()));

    // Ticked: the delay carries the caption, and the entry starts the program with no delay.
    ASSERT_NO_FATAL_FAILURE(clickBox(window));
    MapEntry delay;
    ASSERT_TRUE(findRect(std::to_string(kAutostartDelay), delay, 30000)) << widgetMap();
    EXPECT_EQ(waitForExec(exec + "0.0", 30000), exec + "0.0");

    // A delay typed in reaches the entry.
    rightClick(window, delay.left + delay.width / 2, delay.top + delay.height / 2);
    ASSERT_TRUE(clickWidget(window, "menu:0")) << widgetMap();
    // The menu is gone once the choice was taken: the value is being typed from then on.
    ASSERT_TRUE(gone("menu", 30000)) << widgetMap();
    typeText("12");
    pressKey(XK_Return);
    EXPECT_EQ(waitForExec(exec + "12.0", 30000), exec + "12.0");

    // Unticked: the entry goes; ticked again it comes back with the delay.
    ASSERT_NO_FATAL_FAILURE(clickBox(window));
    EXPECT_EQ(waitForExec("", 30000), "");
    EXPECT_FALSE(fs::exists(entryFile()));
    ASSERT_NO_FATAL_FAILURE(clickBox(window));
    EXPECT_EQ(waitForExec(exec + "12.0", 30000), exec + "12.0");
    ASSERT_TRUE(closeWithAnswer(window, 3));
    ASSERT_EQ(program->waitExit(kStartMs), 0) << program->output();
    EXPECT_EQ(settingsValue("Quello Tone Configuration", "Auto-start with Windows"), "1");

    // An entry lost while the program was not running is written again at the next start.
    fs::remove(entryFile());
    fs::remove(home_ / "widgets.map");
    std::unique_ptr<Child> again = startProgram(screen_->name());
    ASSERT_TRUE(again->waitForOutput("is running with its window", kStartMs)) << again->output();
    EXPECT_EQ(waitForExec(exec + "12.0", 30000), exec + "12.0");
    window = findWindow(kStartMs);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(closeWithAnswer(window, 3));
    EXPECT_EQ(again->waitExit(kStartMs), 0) << again->output();
}
