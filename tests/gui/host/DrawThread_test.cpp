// The window's draw thread: its record as it is made, the CPU placement it gives itself, the
// end of its loop, and the paint handshake of a window's frames.

#include "core/MessageChannel.h"
#include "gui/host/DrawThreadState.h"
#include "gui/host/HostWindow.h"
#include "gui/host/RootView.h"
#include "platform/OsWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records the placement calls instead of making them.
class PlacementRecorder : public ThreadPlacementApi {
public:
    std::vector<std::string> calls;
    void setAffinityMask(const ThreadHandle& thread, uint32_t mask) override
    {
        (void)thread;
        calls.push_back("mask " + std::to_string(mask));
    }
    void setIdealProcessor(const ThreadHandle& thread, int32_t processor) override
    {
        (void)thread;
        calls.push_back("ideal " + std::to_string(processor));
    }
};

class DrawThreadWindow : public testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("ZORVIKRUREZ_DPI", "96", 1);
        std::string reason;
        ASSERT_TRUE(OsWindow::startVideo(reason)) << reason;
    }
    void TearDown() override
    {
        OsWindow::stopVideo();
        ::unsetenv("SDL_VIDEODRIVER");
        ::unsetenv("ZORVIKRUREZ_DPI");
    }
};

} // namespace

TEST(DrawThreadState, StartsIdleWithNothingAppliedAndNoPaintAskedFor)
{
    CpuPlacement placement;
    DrawThreadState state(nullptr, &placement);
    EXPECT_EQ(state.window, nullptr);
    EXPECT_EQ(state.placement, &placement);
    EXPECT_FALSE(state.startEvent.isSet());
    EXPECT_FALSE(state.doneEvent.isSet());
    EXPECT_FALSE(state.thread.joinable());
    EXPECT_FALSE(state.started);
    EXPECT_FALSE(state.stop.load());
    EXPECT_FALSE(state.exiting.load());
    EXPECT_EQ(state.paintResult.load(), -1);
    EXPECT_EQ(state.lastAffinityMask, -1);
    EXPECT_EQ(state.lastIdealProcessor, -1);
    EXPECT_FALSE(state.placementApplied);
}

// The thread's own placement: nothing while only "anywhere" was asked for; then each change once,
// a forced core without an ideal processor; a placement asked for again makes no call.
TEST(DrawThreadState, PlacesItselfOncePerChangeAndNotBeforeAnythingButAnywhere)
{
    CpuPlacement none;
    DrawThreadState state(nullptr, &none);
    PlacementRecorder api;
    const struct {
        CpuPlacement placement;
        std::vector<std::string> calls;
        bool applied;
    } steps[] = {
        {{kCpuCoreAny, 0xFFFFFFFF, false}, {}, false},
        {{3, 0xF0, true}, {"mask 8"}, true},
        {{3, 0xF0, true}, {}, true},
        {{3, 0xF0, false}, {"mask 240", "ideal 3"}, true},
        {{kCpuCoreUseMask, 0x3, false}, {"mask 3", "ideal -1"}, true},
        {{40, 0xFF, true}, {"mask 0"}, true},
        {{kCpuCoreAny, 0xFFFFFFFF, false}, {"mask 4294967295", "ideal -1"}, true},
    };
    for (const auto& s : steps) {
        api.calls.clear();
        state.applyPlacement(s.placement, api);
        EXPECT_EQ(api.calls, s.calls) << "core " << s.placement.core;
        EXPECT_EQ(state.placementApplied, s.applied) << "core " << s.placement.core;
    }
    EXPECT_EQ(state.lastAffinityMask, -1);
    EXPECT_EQ(state.lastIdealProcessor, -1);
}

// A reset the window asks for (the runner's start with the GUI) makes the thread's next pass
// forget what it applied: the same placement reaches the system again, and "anywhere" after the
// reset makes no call, as before the first placement.
TEST(DrawThreadState, AResetPlacementIsAppliedAfreshOnTheNextPass)
{
    CpuPlacement none;
    DrawThreadState state(nullptr, &none);
    PlacementRecorder api;
    const CpuPlacement core3 {3, 0xF0, true};
    state.applyPlacement(core3, api);
    ASSERT_EQ(api.calls, std::vector<std::string>({"mask 8"}));
    const struct {
        CpuPlacement placement;
        std::vector<std::string> calls;
    } cases[] = {
        {core3, {"mask 8"}},
        {{kCpuCoreAny, 0xFFFFFFFF, false}, {}},
    };
    for (const auto& c : cases) {
        state.applyPlacement(core3, api);
        state.placementResetWanted.store(true);
        api.calls.clear();
        state.applyPlacement(c.placement, api);
        EXPECT_EQ(api.calls, c.calls) << "core " << c.placement.core;
        EXPECT_FALSE(state.placementResetWanted.load());
    }
    EXPECT_FALSE(state.placementApplied);
}

// A thread told to stop before its first pass ends without a paint and clears its exiting flag.
TEST(DrawThreadState, AStopBeforeTheFirstPassEndsTheLoopWithoutAPaint)
{
    CpuPlacement placement;
    DrawThreadState state(nullptr, &placement);
    state.stop = true;
    state.exiting = true;
    state.paintResult = 1;
    int result = -1;
    std::thread thread([&] { result = drawThreadMain(&state); });
    thread.join();
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(state.exiting.load());
    EXPECT_EQ(state.paintResult.load(), 1);
    EXPECT_FALSE(state.doneEvent.isSet());
}

TEST(DrawThreadState, AWindowWithoutADrawThreadReportsItsFramesAsNotPainted)
{
    HostWindow window(nullptr);
    EXPECT_EQ(window.drawThread(), nullptr);
    EXPECT_EQ(window.waitPaintDone(), 1);
}

// An open window has a running draw thread; its frames are copied there (only the thread sets
// the result 0) and leave no damage behind; closing the window ends the thread.
TEST_F(DrawThreadWindow, FramesAreCopiedByTheDrawThreadWhileTheFrameWaits)
{
    HostWindow window(nullptr);
    std::string reason;
    ASSERT_TRUE(window.loadWindowSizes("Draw thread test", reason)) << reason;
    ASSERT_NE(window.drawThread(), nullptr);
    EXPECT_TRUE(window.drawThread()->started);
    for (int frame = 0; frame < 3; ++frame) {
        if (frame == 2)
            window.addDamage(Rect {2, 9, 3, 5});
        EXPECT_EQ(window.runFrame(), 0) << "frame " << frame;
        EXPECT_EQ(window.drawThread()->paintResult.load(), 0) << "frame " << frame;
        EXPECT_EQ(window.backBuffer()->dirtyRowEnd(), 0) << "frame " << frame;
    }
    window.close();
    EXPECT_EQ(window.drawThread(), nullptr);
    EXPECT_EQ(window.runFrame(), 1);
}

// Closing a window gives up what only an open window needs: the draw thread, the back buffer with
// its row records, and the client size (0, 0 until the window opens again). A second close changes
// nothing, and the window opens again with a new back buffer of its new client size.
TEST_F(DrawThreadWindow, ClosingReleasesTheBackBufferAndForgetsTheClientSize)
{
    HostWindow window(nullptr);
    std::string reason;
    ASSERT_TRUE(window.loadWindowSizes("Close test", reason)) << reason;
    ASSERT_EQ(window.runFrame(), 0);
    ASSERT_GT(window.clientSize().width, 0);
    ASSERT_GT(window.backBuffer()->capacity(), 0u);
    // The last wave display's ramps are in the tables: the window that opens next draws from
    // tables as first made.
    ASSERT_TRUE(window.backBuffer()->hasTables());
    window.backBuffer()->paletteA()[7] = 0x12345678u;
    window.backBuffer()->paletteAFade()[200] = 0x01020304u;
    window.backBuffer()->levelTable()[255] = 0xDEADBEEFu;
    for (int pass = 0; pass < 2; ++pass) {
        window.close();
        EXPECT_EQ(window.drawThread(), nullptr) << "close " << pass;
        EXPECT_EQ(window.clientSize().width, 0) << "close " << pass;
        EXPECT_EQ(window.clientSize().height, 0) << "close " << pass;
        EXPECT_EQ(window.backBuffer(), nullptr) << "close " << pass;
    }
    HostWindow idle(nullptr);
    EXPECT_EQ(idle.backBuffer(), nullptr) << "a window that never opened has no back buffer";
    idle.addDamage(Rect {0, 10, 0, 10});
    ASSERT_TRUE(window.loadWindowSizes("Close test", reason)) << reason;
    ASSERT_NE(window.backBuffer(), nullptr) << "made as the window opens, before any frame";
    EXPECT_EQ(window.runFrame(), 0);
    EXPECT_EQ(window.backBuffer()->width(), window.clientSize().width);
    EXPECT_EQ(window.backBuffer()->height(), window.clientSize().height);
    EXPECT_NE(window.backBuffer()->pixels(), nullptr);
    const ImageSurface fresh;
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(window.backBuffer()->paletteA()[i], fresh.paletteA()[i]) << i;
        EXPECT_EQ(window.backBuffer()->paletteAFade()[i], fresh.paletteAFade()[i]) << i;
        EXPECT_EQ(window.backBuffer()->levelTable()[i], fresh.levelTable()[i]) << i;
    }
    window.close();
}

// Releasing a window gives back what it drew with once per opening, with the client size
// forgotten before anything else: the close hook finds it 0, 0 already. Any later release (and
// one of a window that never opened) only forgets the client size: the hook does not run again,
// and the close that follows has nothing more to give back.
TEST_F(DrawThreadWindow, ReleasingTheWindowGivesBackItsDrawingOnceAndForgetsTheClientSizeFirst)
{
    struct HookWindow : HostWindow {
        HookWindow() : HostWindow(nullptr) {}
        std::vector<Size> sizesAtClose;
        void onWindowClosed() override { sizesAtClose.push_back(clientSize()); }
    };
    HookWindow never;
    never.releaseWindow();
    EXPECT_TRUE(never.sizesAtClose.empty()) << "a window that never opened has no close to be told of";

    HookWindow window;
    std::string reason;
    ASSERT_TRUE(window.loadWindowSizes("Release test", reason)) << reason;
    ASSERT_EQ(window.runFrame(), 0);
    ASSERT_GT(window.clientSize().width, 0);
    window.releaseWindow();
    ASSERT_EQ(window.sizesAtClose.size(), 1u);
    EXPECT_EQ(window.sizesAtClose[0].width, 0);
    EXPECT_EQ(window.sizesAtClose[0].height, 0);
    EXPECT_EQ(window.drawThread(), nullptr);
    EXPECT_EQ(window.backBuffer(), nullptr);
    EXPECT_TRUE(window.isOpen()) << "the OS window itself goes with the close";
    window.releaseWindow();
    window.close();
    EXPECT_FALSE(window.isOpen());
    EXPECT_EQ(window.sizesAtClose.size(), 1u) << "told once per opening";

    // A window that is closed without a release of its own is released by its close, also so.
    HookWindow closed;
    ASSERT_TRUE(closed.loadWindowSizes("Release test", reason)) << reason;
    ASSERT_EQ(closed.runFrame(), 0);
    closed.close();
    closed.close();
    ASSERT_EQ(closed.sizesAtClose.size(), 1u);
    EXPECT_EQ(closed.sizesAtClose[0].width, 0) << "the client size is forgotten before the hook runs";
    EXPECT_EQ(closed.drawThread(), nullptr);
}

// A close from a thread that did not open the window says so and cleans up all the same: the
// draw thread and the back buffer go and the window counts as closed, so a later close (the
// destructor's) has nothing left to do and the opening thread can open the window again.
TEST_F(DrawThreadWindow, ClosingFromAnotherThreadSaysSoAndCleansUpAnyway)
{
    HostWindow window(nullptr);
    std::string reason;
    ASSERT_TRUE(window.loadWindowSizes("Close test", reason)) << reason;
    ASSERT_EQ(window.runFrame(), 0);
    ASSERT_NE(window.backBuffer()->pixels(), nullptr);
    testing::internal::CaptureStderr();
    std::thread other([&window] { window.close(); });
    other.join();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Tried destroying the window from the wrong thread! We'll try to clean up anyway\n"),
              std::string::npos)
        << said;
    EXPECT_FALSE(window.isOpen());
    EXPECT_EQ(window.drawThread(), nullptr);
    EXPECT_EQ(window.backBuffer(), nullptr) << "the back buffer goes with the window";
    EXPECT_EQ(window.clientSize().width, 0);
    testing::internal::CaptureStderr();
    window.close();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the owner's close finds nothing to say";
    ASSERT_TRUE(window.loadWindowSizes("Close test", reason)) << reason;
    EXPECT_EQ(window.runFrame(), 0);
    window.close();
}

// A redraw asked for outside a frame wakes the GUI thread for one, and the frame it brings draws
// and copies only what changed; one asked for while a frame is built is left out (that frame
// draws what changed anyway).
TEST_F(DrawThreadWindow, ARedrawAsksForAFrameOnlyOutsideOneAndForcesNoFullRepaint)
{
    struct DrawRecorder : RootView {
        std::vector<bool> draws;
        Size layout(Size client) override { return client; }
        void draw(ImageSurface& surface, bool full) override
        {
            (void)surface;
            draws.push_back(full);
        }
        bool deliver(WindowEventKind kind) override
        {
            (void)kind;
            return false;
        }
    } root;
    HostWindow window(nullptr);
    window.setRoot(&root);
    std::string reason;
    ASSERT_TRUE(window.loadWindowSizes("Redraw test", reason)) << reason;
    // Handles what the window system queued; the number of frame wake-ups among it.
    auto frameWakes = [&window] {
        int wakes = 0;
        OsEvent e;
        while (os_nextEvent(e, 0)) {
            if (e.type == OsEvent::Type::Wake && e.code == WAKE_FRAME)
                ++wakes;
            else
                window.handleEvent(e);
        }
        return wakes;
    };
    frameWakes();
    window.runFrame();
    frameWakes();
    window.runFrame();
    root.draws.clear();

    window.triggerRedraw();
    EXPECT_EQ(frameWakes(), 1);
    window.runFrame();
    EXPECT_EQ(root.draws, std::vector<bool> {false}) << "a redraw repaints only what changed";

    HostWindowHooks hooks;
    hooks.processParameterChanges = [&window] { window.triggerRedraw(); };
    window.setHooks(std::move(hooks));
    window.runFrame();
    EXPECT_EQ(frameWakes(), 0) << "a redraw inside a frame asks for no further frame";
    window.setHooks({});
    window.triggerRedraw();
    EXPECT_EQ(frameWakes(), 1) << "the frame's end lets redraws through again";
    window.close();
    window.setRoot(nullptr);
}

// The layout step draws the whole root only when the size the root takes gives the back buffer a
// new size: a client-size change the root does not follow keeps the buffer and its picture (only
// what changed is drawn), and without a client-size change the buffer stays as it is whatever
// size the root would now take.
TEST_F(DrawThreadWindow, OnlyABackBufferOfANewSizeRedrawsTheWholeRoot)
{
    struct SizedRoot : RootView {
        Size fixed {0, 0}; // 0 x 0: the root takes the client size
        std::vector<bool> draws;
        Size layout(Size client) override { return fixed.width > 0 ? fixed : client; }
        void draw(ImageSurface& surface, bool full) override
        {
            (void)surface;
            draws.push_back(full);
        }
        bool deliver(WindowEventKind kind) override
        {
            (void)kind;
            return false;
        }
    } root;
    HostWindow window(nullptr);
    window.setRoot(&root);
    std::string reason;
    ASSERT_TRUE(window.loadWindowSizes("Resize test", reason)) << reason;
    auto pump = [&window] {
        OsEvent e;
        while (os_nextEvent(e, 0))
            window.handleEvent(e);
    };
    auto bufferSize = [&window] { return Size {window.backBuffer()->width(), window.backBuffer()->height()}; };
    pump();
    window.runFrame();
    const Size start = bufferSize();
    ASSERT_GT(start.width, 0);
    ASSERT_EQ(start, window.clientSize());

    struct Case {
        const char* what;
        Size fixed;
        int grow; // pixels added to the client's width and height; 0: no size change
        bool full;
        bool followsClient; // the buffer takes the new client size, else it keeps its size
    };
    const Case cases[] = {
        {"the root keeps its size", start, 20, false, false},
        {"the root follows the client", {0, 0}, 40, true, true},
        {"no size change, another root size", {start.width + 7, start.height + 5}, 0, false, false},
    };
    for (const Case& c : cases) {
        root.fixed = c.fixed;
        const Size before = bufferSize();
        if (c.grow != 0) {
            window.setClientSize(start.width + c.grow, start.height + c.grow);
            pump();
            ASSERT_EQ(window.clientSize(), (Size {start.width + c.grow, start.height + c.grow})) << c.what;
        }
        root.draws.clear();
        window.runFrame();
        EXPECT_EQ(root.draws, std::vector<bool> {c.full}) << c.what;
        EXPECT_EQ(bufferSize(), c.followsClient ? window.clientSize() : before) << c.what;
    }
    window.close();
    window.setRoot(nullptr);
}

// A draw thread is placed before its first wait, by the placement the window already had when
// it opened: its first copy runs where the GUI threads belong, not wherever the system put it.
TEST_F(DrawThreadWindow, ANewDrawThreadIsPlacedBeforeItsFirstCopy)
{
    // Each call with whether a copy had already run when it was made.
    struct CopyAwareRecorder : ThreadPlacementApi {
        const HostWindow* window = nullptr;
        std::vector<std::string> calls;
        void setAffinityMask(const ThreadHandle& thread, uint32_t mask) override
        {
            (void)thread;
            const bool copied = window->drawThread()->paintResult.load() == 0;
            calls.push_back("mask " + std::to_string(mask) + (copied ? " after a copy" : " before any copy"));
        }
        void setIdealProcessor(const ThreadHandle& thread, int32_t processor) override
        {
            (void)thread;
            calls.push_back("ideal " + std::to_string(processor));
        }
    } api;
    HostWindow window(nullptr);
    api.window = &window;
    window.setDrawPlacementApi(api);
    window.placeTimerThread({3, 0xF0, true});
    window.keepDrawPlacement({3, 0xF0, true});
    std::string reason;
    ASSERT_TRUE(window.loadWindowSizes("Placement test", reason)) << reason;
    EXPECT_EQ(window.runFrame(), 0);
    window.close();
    EXPECT_EQ(api.calls, std::vector<std::string> {"mask 8 before any copy"});
}

// A window surface that cannot be had ends the copy as a fault of the stage "Drawing buffer to
// screen", once for a run of such copies: a surface that stays away does not fill the messages
// frame after frame. A copy that reaches the screen ends the run; the next refusal is reported
// again. Every refused copy asks for a full copy next time.
TEST_F(DrawThreadWindow, ARefusedPresentIsReportedOncePerRunOfRefusals)
{
    struct RefusingWindow : HostWindow {
        RefusingWindow() : HostWindow(nullptr) {}
        std::atomic<bool> refuse {false};
        bool presentRect(const OsRect& rect) override { return !refuse.load() && HostWindow::presentRect(rect); }
    } window;
    std::string reason;
    ASSERT_TRUE(window.loadWindowSizes("Present test", reason)) << reason;
    ASSERT_EQ(window.runFrame(), 0);
    const struct {
        bool refuse;
        bool reported;
    } frames[] = {{true, true}, {true, false}, {true, false}, {false, false}, {false, false}, {true, true}};
    int frame = 0;
    for (const auto& f : frames) {
        SCOPED_TRACE("frame " + std::to_string(frame++));
        window.refuse = f.refuse;
        window.addDamage(Rect {0, 9, 0, 4});
        MessageChannel::process().clearPending();
        testing::internal::CaptureStderr();
        EXPECT_EQ(window.runFrame(), 0) << "a fault inside the copy still counts as painted";
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(MessageChannel::process().errorFlag(), f.reported);
        EXPECT_EQ(said.find("Drawing buffer to screen") != std::string::npos, f.reported) << said;
    }
    MessageChannel::process().clearPending();
    window.close();
}

// A draw thread stuck in its copy costs each frame one bounded wait and one line: the frame that
// handed the copy over and every later frame while the copy still runs. Once the copy ends, the
// next frame is drawn and copied as usual.
TEST_F(DrawThreadWindow, EachFrameThatWaitsForAHangingCopySaysSoOnce)
{
    struct HangingWindow : HostWindow {
        HangingWindow() : HostWindow(nullptr) {}
        std::atomic<bool> hang {false};
        std::atomic<bool> release {false};
        bool presentRect(const OsRect& rect) override
        {
            for (int ms = 0; hang.load() && !release.load() && ms < 30000; ++ms)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return HostWindow::presentRect(rect);
        }
    } window;
    std::string reason;
    ASSERT_TRUE(window.loadWindowSizes("Hanging copy test", reason)) << reason;
    ASSERT_EQ(window.runFrame(), 0);
    window.hang = true;
    window.addDamage(Rect {0, 9, 0, 4});
    for (int frame = 0; frame < 2; ++frame) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(window.runFrame(), 1) << "frame " << frame;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Paint done event timed out\n") << "frame " << frame;
    }
    window.release = true;
    window.addDamage(Rect {0, 9, 0, 4});
    testing::internal::CaptureStderr();
    EXPECT_EQ(window.runFrame(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    window.close();
}

// With safe drawing every run of a copy waits its pause before it goes, the first run as well:
// each run of drawingSpeed thousand pixels follows a pause, which is what the setting's
// "Mpixels/sec" counts. Locked to the audio, the pause is a wait for its pacing event.
TEST_F(DrawThreadWindow, SafeDrawingPausesBeforeEveryRunOfACopy)
{
    struct RecordingWindow : HostWindow {
        RecordingWindow() : HostWindow(nullptr) {}
        std::vector<std::string> steps;
        bool presentRect(const OsRect& rect) override
        {
            steps.push_back("rows " + std::to_string(rect.y) + "+" + std::to_string(rect.height));
            return HostWindow::presentRect(rect);
        }
    } window;
    std::string reason;
    ASSERT_TRUE(window.loadWindowSizes("Safe drawing test", reason)) << reason;
    ASSERT_EQ(window.runFrame(), 0);
    ASSERT_GE(window.backBuffer()->height(), 8);
    std::atomic<bool> timedOut {false};
    std::atomic<bool> shortWait {false};
    HostWindowHooks hooks;
    hooks.paintPolicy = [&](PaintPolicy& policy) {
        policy.avoidTearing = false;
        policy.safeDrawing = true;
        policy.drawingSpeed = 0; // one row per run
        policy.lockToAsio = true;
        policy.waitTimedOut = &timedOut;
        policy.waitShort = &shortWait;
        return true;
    };
    hooks.waitForAudioPacing = [&window](int32_t ms) {
        window.steps.push_back("pause " + std::to_string(ms));
        return true;
    };
    window.setHooks(std::move(hooks));
    const struct {
        Rect damage;
        std::vector<std::string> steps;
    } frames[] = {
        {Rect {0, 9, 2, 2}, {"pause 100", "rows 2+1"}},
        {Rect {0, 9, 3, 5}, {"pause 100", "rows 3+1", "pause 100", "rows 4+1", "pause 100", "rows 5+1"}},
    };
    for (const auto& f : frames) {
        window.steps.clear();
        window.addDamage(f.damage);
        EXPECT_EQ(window.runFrame(), 0);
        EXPECT_EQ(window.steps, f.steps);
    }
    window.setHooks({});
    window.close();
}
