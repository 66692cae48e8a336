#include "gui/host/FrameTicker.h"
#include "gui/host/ImageSurface.h"
#include "PaintedSurface.h"
#include "gui/host/PaintRuns.h"
#include "gui/host/TimedEvents.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

TEST(PaintRuns, RunSizes)
{
    PaintPolicy rows;
    rows.avoidTearing = false;
    EXPECT_EQ(rowsPerRun(1920, rows), 34);
    EXPECT_EQ(rowsPerRun(70000, rows), 1);
    PaintPolicy safe = rows;
    safe.safeDrawing = true;
    EXPECT_EQ(rowsPerRun(1920, safe), 4);
    safe.drawingSpeed = 0;
    EXPECT_EQ(rowsPerRun(1920, safe), 1);
}

TEST(PaintRuns, WholeModeCopiesTheDamagedRangeAtFullWidth)
{
    ImageSurface s;
    ASSERT_TRUE(s.resize(Size {200, 100}));
    markAllPainted(s);
    s.addDamage(Rect {5, 9, 10, 12});
    s.addDamage(Rect {50, 60, 40, 40});
    std::vector<Rect> runs = collectPaintRuns(s, false, PaintPolicy {});
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], (Rect {0, 200, 10, 41}));
    EXPECT_TRUE(s.rowDirty(11)) << "whole mode leaves the rows' records";
    EXPECT_EQ(s.dirtyRowBegin(), 100);
    EXPECT_EQ(s.dirtyRowEnd(), 0);
    EXPECT_TRUE(collectPaintRuns(s, false, PaintPolicy {}).empty());
}

TEST(PaintRuns, RowModeWidensTheSpanOverRuns)
{
    ImageSurface s;
    ASSERT_TRUE(s.resize(Size {1000, 100}));
    markAllPainted(s);
    s.addDamage(Rect {100, 199, 10, 12});
    s.addDamage(Rect {500, 599, 20, 21});
    PaintPolicy rows;
    rows.avoidTearing = false;
    std::vector<Rect> runs = collectPaintRuns(s, false, rows);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], (Rect {100, 200, 10, 13}));
    EXPECT_EQ(runs[1], (Rect {100, 600, 20, 22}));
    EXPECT_FALSE(s.rowDirty(11));
    EXPECT_EQ(s.rowMinX(11), 1000);

    // A full copy takes every row in runs of rowsPerRun rows (65 for 1000 pixels).
    std::vector<Rect> full = collectPaintRuns(s, true, rows);
    ASSERT_EQ(full.size(), 2u);
    EXPECT_EQ(full[0], (Rect {0, 1000, 0, 65}));
    EXPECT_EQ(full[1], (Rect {0, 1000, 65, 100}));

    ImageSurface empty;
    EXPECT_TRUE(collectPaintRuns(empty, true, rows).empty());
}

// The pause before each run: 1 ms only with safe drawing; locked to the audio's buffer switch
// the pause is a wait on that switch, which nothing signals here, so it ends at once.
TEST(PaintRuns, PauseBeforeEachRunFollowsSafeDrawingAndTheAudioLock)
{
    const struct {
        bool avoidTearing, safeDrawing, lockToAsio;
        int32_t pauseMs;
    } cases[] = {
        {true, false, false, 0}, {false, false, false, 0}, {false, true, false, 1},
        {true, true, false, 1},  {false, true, true, 0},   {false, false, true, 0},
    };
    for (const auto& c : cases) {
        PaintPolicy policy;
        policy.avoidTearing = c.avoidTearing;
        policy.safeDrawing = c.safeDrawing;
        policy.lockToAsio = c.lockToAsio;
        EXPECT_EQ(pauseBeforeRunMs(policy), c.pauseMs)
            << c.avoidTearing << " " << c.safeDrawing << " " << c.lockToAsio;
    }
    EXPECT_FALSE(PaintPolicy {}.lockToAsio);
}

TEST(TimedEvents, CountdownPostsOnTheRightPass)
{
    std::vector<int> posted;
    TimedEvents timers([&](int slot) {
        posted.push_back(slot);
        return true;
    });
    timers.arm(0, 1000);
    timers.arm(1, -1);
    int passes = 0;
    while (posted.empty() && passes < 20) {
        timers.pass();
        ++passes;
    }
    EXPECT_EQ(passes, 10);
    EXPECT_EQ(timers.remaining(0), -1) << "disarmed after posting";
    posted.clear();
    timers.arm(1, 50);
    timers.pass();
    EXPECT_EQ(posted, (std::vector<int> {1}));
    timers.pass();
    EXPECT_EQ(posted.size(), 1u) << "a disarmed slot never posts";

    timers.arm(0, 0);
    timers.stop();
    posted.clear();
    timers.pass();
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(timers.remaining(0), 0) << "a due slot keeps 0 while stopping";
}

// A message the GUI thread never gets is told with the error the post left, and the slot is
// disarmed all the same.
TEST(TimedEvents, ALostPostIsToldWithItsErrorAndTheSlotDisarmed)
{
    TimedEvents timers([](int) {
        errno = EAGAIN;
        return false;
    });
    timers.arm(0, -1);
    timers.arm(1, 0);
    testing::internal::CaptureStderr();
    timers.pass();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Check failed:\n\tAt: Posting timed message\n\tWith error: " + std::to_string(EAGAIN) + "\n");
    EXPECT_EQ(timers.remaining(1), -1);
}

TEST(FrameTicker, IntervalFollowsTheUpdateRate)
{
    struct Case {
        float rate;
        int ms;
    } cases[] = {{0.0f, 2000}, {-5.0f, 2000}, {60.0f, 16}, {0.1f, 2000}, {0.5f, 2000},
                 {1000.0f, 4}, {250.0f, 4}, {25.0f, 40}, {std::nanf(""), 2000}};
    for (const Case& c : cases)
        EXPECT_EQ(FrameTicker::intervalMs(c.rate), c.ms) << c.rate;
    // Without an instance there is no rate.
    FrameTicker ticker;
    EXPECT_EQ(ticker.interval(), 30);
    ticker.setRate(-5.0f);
    EXPECT_EQ(ticker.interval(), 2000);
    ticker.clearRate();
    EXPECT_EQ(ticker.interval(), 30);
}

TEST(FrameTicker, RestHoldsTheNextFrameBackUntilSomethingResumesThePace)
{
    using namespace std::chrono_literals;
    const FrameTicker::Clock::time_point t0 = FrameTicker::Clock::time_point {} + 10s;
    FrameTicker ticker(t0);
    ticker.setRate(60.0f); // 16 ms frames
    ASSERT_TRUE(ticker.takeDue(t0));
    ticker.rest(t0, 100);
    EXPECT_TRUE(ticker.resting());
    EXPECT_FALSE(ticker.takeDue(t0 + 16ms)) << "no frame at the frame rate while resting";
    EXPECT_EQ(ticker.msUntilDue(t0 + 16ms), 84);
    ticker.rest(t0 + 1ms, 50);
    EXPECT_EQ(ticker.msUntilDue(t0 + 16ms), 84) << "a shorter rest keeps the longer wait";

    // An event ends the rest: the next frame keeps the pace from the last frame's time.
    ticker.resume();
    EXPECT_FALSE(ticker.resting());
    EXPECT_EQ(ticker.msUntilDue(t0 + 5ms), 11);
    EXPECT_TRUE(ticker.takeDue(t0 + 40ms)) << "a frame overdue by the pace comes at once";
    ticker.resume();
    EXPECT_EQ(ticker.msUntilDue(t0 + 40ms), 16) << "resuming without a rest changes nothing";

    // A rest that runs out: that frame is built and the pace is the frame rate again.
    ticker.rest(t0 + 40ms, 100);
    EXPECT_FALSE(ticker.takeDue(t0 + 139ms));
    EXPECT_TRUE(ticker.takeDue(t0 + 140ms));
    EXPECT_FALSE(ticker.resting());
    EXPECT_EQ(ticker.msUntilDue(t0 + 140ms), 16);
}

TEST(TimedEvents, ThreadSleepsWhileDisarmedAndCountsOnceArmed)
{
    std::atomic<int> posts {0};
    TimedEvents timers([&](int slot) {
        posts.fetch_add(slot == 0 ? 1 : 100);
        return true;
    });
    ASSERT_TRUE(timers.startTimers());
    // Armed after the thread went to sleep with nothing to count: the arm wakes it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(posts.load(), 0);
    timers.arm(0, 200);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (posts.load() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(posts.load(), 1);
    EXPECT_EQ(timers.remaining(0), -1);
    timers.stop();
}

namespace {

// Records the placement calls and the thread they were made for.
class PlacementRecorder : public ThreadPlacementApi {
public:
    void setAffinityMask(const ThreadHandle& thread, uint32_t mask) override
    {
        threads.push_back(thread.tid);
        masks.push_back(mask);
    }
    void setIdealProcessor(const ThreadHandle&, int32_t) override {}
    std::vector<int> threads;
    std::vector<uint32_t> masks;
};

} // namespace

TEST(TimedEvents, TheTimerThreadFollowsTheGuiPlacementOncePerChangeAndAnewAfterARestart)
{
    TimedEvents timers([](int) { return true; });
    PlacementRecorder api;
    const CpuPlacement core2 {2, 0xFFFFFFFF, true};
    timers.applyPlacement(core2, api);
    EXPECT_TRUE(api.masks.empty()) << "no thread yet, nothing to place";

    ASSERT_TRUE(timers.startTimers());
    const int firstThread = timers.handle().tid;
    timers.applyPlacement(core2, api);
    timers.applyPlacement(core2, api);
    EXPECT_EQ(api.masks, (std::vector<uint32_t> {0x4})) << "placed once while the placement stays";
    EXPECT_EQ(api.threads, (std::vector<int> {firstThread})) << "the timer thread, not the caller";
    timers.applyPlacement(CpuPlacement {kCpuCoreUseMask, 0x30, false}, api);
    EXPECT_EQ(api.masks.back(), 0x30u);

    // The window closed and opened again: the new thread is placed as well.
    timers.stop();
    ASSERT_TRUE(timers.startTimers());
    timers.applyPlacement(CpuPlacement {kCpuCoreUseMask, 0x30, false}, api);
    EXPECT_EQ(api.masks.size(), 3u);
    EXPECT_EQ(api.threads.back(), timers.handle().tid);
    timers.stop();
}
