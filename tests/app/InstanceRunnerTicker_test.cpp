#include "app/InstanceRunner.h"
#include "engine/instance/DisplayCapture.h"
#include "engine/instance/InstanceProcessor.h"
#include "gui/host/GuiHost.h"
#include "gui/host/HostWindow.h"
#include "gui/host/MainWindow.h"
#include "platform/OsWindow.h"
#include "tests/app/RunnerStarts.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The frame ticker's windows are real windows of the off-screen video driver: the frame message
// goes through the same event queue as the program's.
class TickerVideo : public testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("ZORVIKRUREZ_DPI", "96", 1);
        std::string reason;
        ASSERT_TRUE(OsWindow::startVideo(reason)) << reason;
        videoStarted_ = true;
        drainEvents();
    }
    void TearDown() override
    {
        if (videoStarted_)
            OsWindow::stopVideo();
        ::unsetenv("SDL_VIDEODRIVER");
        ::unsetenv("ZORVIKRUREZ_DPI");
    }
    static void drainEvents()
    {
        OsEvent e;
        while (os_nextEvent(e, 0)) {
        }
    }
    // Reads events until a frame message of the ticker comes, at most within the bound.
    static bool frameMessageWithin(std::chrono::milliseconds bound, HostWindow& window)
    {
        const auto end = std::chrono::steady_clock::now() + bound;
        OsEvent e;
        while (std::chrono::steady_clock::now() < end) {
            while (os_nextEvent(e, 0)) {
                if (e.type == OsEvent::Type::Wake && e.code == WAKE_FRAME && e.value == kFrameTick) {
                    window.frameMessageTaken();
                    return true;
                }
            }
            os_waitEvent(10);
        }
        return false;
    }
    bool videoStarted_ = false;
};

} // namespace

// The ticker posts the frame message to an open window on its list, one waiting message at a
// time, and to none that has no OS window.
TEST_F(TickerVideo, TheFrameTickerPostsTheFrameMessageToItsOpenWindows)
{
    MainWindow window(nullptr);
    InstanceRunner runner;
    ASSERT_TRUE(runner.registerFrameWindow(&window));
    ASSERT_TRUE(runner.startFrameTicker());
    // Not open yet: the ticker runs before the window opens and skips it.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(runner.frameMessagesPosted(), 0) << "a window without its OS window";
    std::string reason;
    ASSERT_TRUE(window.loadWindowSizes("Frame ticker test", reason)) << reason;
    EXPECT_TRUE(frameMessageWithin(5s, window));
    EXPECT_TRUE(frameMessageWithin(5s, window)) << "the next frame's message, once the first was taken";
    runner.stopFrameTicker();
    EXPECT_FALSE(runner.hasHandle());
    ASSERT_TRUE(runner.unregisterFrameWindow(&window));
    window.close();
}

// The post itself: no OS window, a message still waiting, or a closed window post nothing.
TEST_F(TickerVideo, AWindowTakesOneFrameMessageAtATimeAndOnlyWhileOpen)
{
    MainWindow window(nullptr);
    EXPECT_FALSE(window.postFrameMessage()) << "not open";
    std::string reason;
    ASSERT_TRUE(window.loadWindowSizes("Frame message test", reason)) << reason;
    drainEvents();
    EXPECT_TRUE(window.postFrameMessage());
    EXPECT_FALSE(window.postFrameMessage()) << "the first one is still waiting";
    window.frameMessageTaken();
    EXPECT_TRUE(window.postFrameMessage()) << "taken: the next may go";
    window.close();
    EXPECT_FALSE(window.postFrameMessage()) << "closed";
    drainEvents();
}

// A stop signals the ticker's wake event: it does not wait out an interval of 2000 ms (the
// lowest frame rate).
TEST_F(TickerVideo, StoppingTheFrameTickerEndsItsWaitAtOnce)
{
    InstanceProcessor processor;
    InstanceRunner runner;
    startWith(runner, &processor);
    ASSERT_EQ(runner.attachedProcessor(), &processor);
    processor.displayCapture().frameRate.store(0.5f);
    processor.commitSettings();
    ASSERT_EQ(runner.frameInterval(), 2000);
    ASSERT_TRUE(runner.startFrameTicker());
    std::this_thread::sleep_for(50ms); // in its first wait
    const auto before = std::chrono::steady_clock::now();
    runner.stopFrameTicker();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1000ms);
    EXPECT_FALSE(runner.isRunning());
    // The ticker starts again after a stop, and the runner's stop stops it too.
    ASSERT_TRUE(runner.startFrameTicker());
    EXPECT_TRUE(runner.isRunning());
    runner.stop();
    EXPECT_FALSE(runner.hasHandle());
}

// The runner's start runs the frame ticker with the GUI only; its stop stops it.
TEST(RunnerTicker, AStartWithTheGuiStartsTheFrameTickerAndOneWithoutNone)
{
    for (const bool withGui : {false, true}) {
        SCOPED_TRACE(withGui ? "with the GUI" : "console");
        InstanceProcessor processor;
        InstanceRunner runner;
        startWith(runner, &processor, withGui);
        ASSERT_EQ(runner.attachedProcessor(), &processor);
        EXPECT_EQ(runner.isRunning(), withGui);
        runner.stop();
        EXPECT_FALSE(runner.hasHandle());
    }
}

// The ticker is the runner's named thread at the lowest priority. A window is on its list once;
// the runner's teardown part stops the ticker and empties the list.
TEST_F(TickerVideo, TheFrameTickerIsTheRunnersNamedThreadAtTheLowestPriority)
{
    MainWindow window(nullptr);
    std::string reason;
    ASSERT_TRUE(window.loadWindowSizes("Frame ticker thread test", reason)) << reason;
    auto runner = std::make_unique<InstanceRunner>();
    EXPECT_EQ(runner->threadName(), "GUI FrameTicker (vuThread)");
    ASSERT_TRUE(runner->startFrameTicker());
    char name[32] = {};
    pthread_getname_np(static_cast<pthread_t>(runner->handle().native), name, sizeof name);
    EXPECT_STREQ(name, "GUI FrameTicker") << "the system name, cut to 15 characters";
    errno = 0;
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(runner->handle().tid)), 10);
    EXPECT_TRUE(runner->startFrameTicker()) << "a second start keeps the running ticker";
    runner->stopFrameTicker();

    // Put on twice, taken off once: no longer on the list.
    ASSERT_TRUE(runner->registerFrameWindow(&window));
    ASSERT_TRUE(runner->registerFrameWindow(&window));
    ASSERT_TRUE(runner->unregisterFrameWindow(&window));
    ASSERT_TRUE(runner->startFrameTicker());
    std::this_thread::sleep_for(100ms);
    runner->stopFrameTicker();
    EXPECT_EQ(runner->frameMessagesPosted(), 0) << "a window is on the list once";

    ASSERT_TRUE(runner->registerFrameWindow(&window));
    ASSERT_TRUE(runner->startFrameTicker());
    EXPECT_TRUE(frameMessageWithin(5s, window));
    runner->destroyTickerPart();
    EXPECT_FALSE(runner->hasHandle());
    const int64_t posted = runner->frameMessagesPosted();
    drainEvents();
    window.frameMessageTaken();
    ASSERT_TRUE(runner->startFrameTicker());
    std::this_thread::sleep_for(100ms);
    runner->stopFrameTicker();
    EXPECT_EQ(runner->frameMessagesPosted(), posted) << "the list was emptied";
    runner.reset();
    window.close();
}

// With the ticker thread the host builds its frames on the frame messages: none without one,
// one for several waiting, and a redraw request still gives its frame at once.
TEST_F(TickerVideo, WithTheTickerThreadTheHostBuildsAFrameOnEachFrameMessage)
{
    OsWindow::stopVideo(); // the host starts the video itself
    videoStarted_ = false;
    GuiHostSetup setup;
    setup.title = "Ticked host test";
    int frames = 0;
    HostWindow* tickedWindow = nullptr;
    setup.frameEnds = [&frames] { ++frames; };
    // A ticker that posts nothing by itself: the test posts its messages.
    setup.startFrameTicker = [&tickedWindow](HostWindow& window) {
        tickedWindow = &window;
        return true;
    };
    bool stopped = false;
    setup.stopFrameTicker = [&stopped](HostWindow&) { stopped = true; };
    GuiHost host(setup);
    std::string reason;
    ASSERT_TRUE(host.prepare(reason) && host.open(reason)) << reason;
    ASSERT_EQ(tickedWindow, host.window());
    EXPECT_TRUE(host.tickerThreadRuns());
    drainEvents();
    for (int i = 0; i < 3; ++i)
        host.pumpEvents();
    EXPECT_EQ(frames, 0) << "no frame message, no frame";
    ASSERT_TRUE(host.window()->postFrameMessage());
    host.pumpEvents();
    EXPECT_EQ(frames, 1);
    ASSERT_TRUE(os_wakeGui(WAKE_FRAME, kFrameTick));
    ASSERT_TRUE(os_wakeGui(WAKE_FRAME, kFrameTick));
    host.pumpEvents();
    EXPECT_EQ(frames, 2) << "two waiting messages, one frame";
    ASSERT_TRUE(os_wakeGui(WAKE_FRAME, 0));
    host.pumpEvents();
    EXPECT_EQ(frames, 3) << "a redraw request";
    host.stop();
    EXPECT_TRUE(stopped);
}

// The program's own pairing: the runner's ticker drives the host's frames.
TEST_F(TickerVideo, TheRunnersTickerDrivesTheHostsFrames)
{
    OsWindow::stopVideo();
    videoStarted_ = false;
    InstanceRunner runner;
    GuiHostSetup setup;
    setup.title = "Runner ticker test";
    int frames = 0;
    setup.frameEnds = [&frames] { ++frames; };
    setup.startFrameTicker = [&runner](HostWindow& window) {
        return runner.registerFrameWindow(&window) && runner.startFrameTicker();
    };
    setup.stopFrameTicker = [&runner](HostWindow& window) { runner.stopTickingFor(window); };
    GuiHost host(setup);
    std::string reason;
    ASSERT_TRUE(host.prepare(reason) && host.open(reason)) << reason;
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (frames < 2 && std::chrono::steady_clock::now() < end) {
        if (!host.pumpEvents())
            host.waitForEvents(100);
    }
    EXPECT_GE(frames, 2);
    host.stop();
    EXPECT_FALSE(runner.hasHandle());
}
