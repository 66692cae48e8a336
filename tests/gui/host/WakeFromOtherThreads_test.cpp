// On X the GUI thread sleeps on the display connection; a wake-up that another thread queues (the
// frame ticker's frame message, the timer's, the tray's) must end that sleep at once, or the
// window gets its frames only as often as the main loop's longest sleep.

#include "app/InstanceRunner.h"
#include "gui/host/GuiHost.h"
#include "gui/host/HostWindow.h"
#include "gui/host/MainWindow.h"
#include "platform/OsWindow.h"
#include "tests/support/EnvironmentOverride.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using WakeClock = std::chrono::steady_clock;

// A virtual X server of its own (no X headers here: the window layer's names stay clear of
// their macros). It tells its display number through a pipe.
class WakeTestDisplay {
public:
    WakeTestDisplay()
    {
        const char* candidates[] = {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"};
        const char* xvfb = nullptr;
        for (const char* c : candidates)
            if (::access(c, X_OK) == 0)
                xvfb = c;
        int fds[2];
        if (xvfb == nullptr || ::pipe(fds) != 0)
            return;
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {xvfb, "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1, 0); // its start-up chatter
        if (posix_spawn(&pid_, xvfb, &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        std::string number;
        pollfd p {fds[0], POLLIN, 0};
        const auto end = WakeClock::now() + 15s;
        while (pid_ > 0 && WakeClock::now() < end && number.find('\n') == std::string::npos) {
            char c = 0;
            if (::poll(&p, 1, 200) > 0 && ::read(fds[0], &c, 1) != 1)
                break;
            if (c != 0)
                number += c;
        }
        ::close(fds[0]);
        if (!number.empty() && number.back() == '\n')
            name_ = ":" + number.substr(0, number.size() - 1);
    }
    ~WakeTestDisplay()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool installed() const { return pid_ > 0; }
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

class XWake : public testing::Test {
protected:
    void SetUp() override
    {
        screen_ = std::make_unique<WakeTestDisplay>();
        if (!screen_->installed())
            GTEST_SKIP() << "no Xvfb";
        ASSERT_FALSE(screen_->name().empty()) << "Xvfb did not start";
        display_ = std::make_unique<EnvironmentOverride>("DISPLAY", screen_->name());
        bus_ = std::make_unique<EnvironmentOverride>("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zr-no-bus");
        driver_ = std::make_unique<EnvironmentOverride>("SDL_VIDEODRIVER", static_cast<const char*>(nullptr));
        wayland_ = std::make_unique<EnvironmentOverride>("WAYLAND_DISPLAY", static_cast<const char*>(nullptr));
        dpi_ = std::make_unique<EnvironmentOverride>("ZORVIKRUREZ_DPI", "96");
    }
    void TearDown() override
    {
        dpi_.reset();
        wayland_.reset();
        driver_.reset();
        bus_.reset();
        display_.reset();
        screen_.reset();
    }
    std::unique_ptr<WakeTestDisplay> screen_;
    std::unique_ptr<EnvironmentOverride> display_;
    std::unique_ptr<EnvironmentOverride> bus_;
    std::unique_ptr<EnvironmentOverride> driver_;
    std::unique_ptr<EnvironmentOverride> wayland_;
    std::unique_ptr<EnvironmentOverride> dpi_;
};

} // namespace

TEST_F(XWake, AWakeUpFromAnotherThreadEndsTheSleepOnTheDisplay)
{
    std::string reason;
    ASSERT_TRUE(OsWindow::startVideo(reason)) << reason;
    {
        MainWindow window(nullptr);
        ASSERT_TRUE(window.loadWindowSizes("Wake test", reason)) << reason;
        // What the window's opening brings is read first, until the display is quiet.
        OsEvent e;
        for (int quiet = 0; quiet < 3;) {
            quiet = os_waitEvent(100) ? 0 : quiet + 1;
            while (os_nextEvent(e, 0)) {
            }
        }
        std::thread waker([] {
            std::this_thread::sleep_for(100ms);
            os_wakeGui(WAKE_RAISE + 100, 7);
        });
        const auto before = WakeClock::now();
        const bool woken = os_waitEvent(5000);
        const auto slept = WakeClock::now() - before;
        waker.join();
        EXPECT_TRUE(woken);
        EXPECT_LT(slept, 2500ms);
        bool seen = false;
        while (os_nextEvent(e, 0))
            seen = seen || (e.type == OsEvent::Type::Wake && e.code == WAKE_RAISE + 100 && e.value == 7);
        EXPECT_TRUE(seen);
        window.close();
    }
    OsWindow::stopVideo();
}

// The program's pairing on a real display: the runner's ticker posts, the host's idle wait wakes
// on each post and builds the frame, though the wait itself would sleep for a second.
TEST_F(XWake, TheRunnersTickerWakesTheIdleHostForEveryFrame)
{
    InstanceRunner runner;
    GuiHostSetup setup;
    setup.title = "Ticker wake test";
    int frames = 0;
    setup.frameEnds = [&frames] { ++frames; };
    setup.startFrameTicker = [&runner](HostWindow& window) {
        return runner.registerFrameWindow(&window) && runner.startFrameTicker();
    };
    setup.stopFrameTicker = [&runner](HostWindow& window) { runner.stopTickingFor(window); };
    GuiHost host(setup);
    std::string reason;
    ASSERT_TRUE(host.prepare(reason) && host.open(reason)) << reason;
    ASSERT_TRUE(host.tickerThreadRuns());
    const auto end = WakeClock::now() + 1500ms;
    while (WakeClock::now() < end) {
        if (!host.pumpEvents())
            host.waitForEvents(1000);
    }
    host.stop();
    // 30 ms apart without an instance: far more than the one or two frames that events alone
    // would give.
    EXPECT_GE(frames, 10);
}
