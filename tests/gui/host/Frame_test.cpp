#include "gui/host/FrameTicker.h"
#include "gui/host/ImageSurface.h"
#include "PaintedSurface.h"
#include "gui/host/PaintRuns.h"
#include "gui/host/TimedEvents.h"
#include "PassDrivenTimers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <future>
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

// The pause before a run: with safe drawing and its pause switch, a wait for the audio's pacing
// event while locked to it and no wait of the copy timed out (1 ms after a time-out, else 100 ms),
// otherwise a 1 ms sleep with the sleep switch; nothing without safe drawing or the pause switch.
TEST(PaintRuns, ThePauseBeforeARunFollowsSafeDrawingItsSwitchesAndTheAudioLock)
{
    const struct {
        bool safeDrawing, pause, sleep, lock, timedOut, shortWait, eventComes;
        int32_t waitedMs;  // -1: no wait
        int32_t sleptMs;   // -1: no sleep
        bool timedOutAfter, shortAfter;
    } cases[] = {
        {false, true, true, false, false, false, false, -1, -1, false, false},
        {false, true, true, true, false, false, true, -1, -1, false, false},
        {true, false, true, false, false, false, false, -1, -1, false, false},
        {true, false, true, true, false, false, true, -1, -1, false, false},
        {true, true, true, false, false, false, false, -1, 1, false, false},
        {true, true, false, false, false, false, false, -1, -1, false, false},
        // Locked: the event answers the long wait, or the short one, which it makes long again.
        {true, true, true, true, false, false, true, 100, -1, false, false},
        {true, true, true, true, false, true, true, 1, -1, false, false},
        // A wait that times out is remembered, and the next is short.
        {true, true, true, true, false, false, false, 100, -1, true, true},
        {true, true, true, true, false, true, false, 1, -1, true, true},
        // After a time-out the pauses sleep, or make none without the sleep switch.
        {true, true, true, true, true, true, true, -1, 1, true, true},
        {true, true, false, true, true, true, true, -1, -1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.safeDrawing << c.pause << c.sleep << c.lock << c.timedOut
                                          << c.shortWait << c.eventComes);
        std::atomic<bool> timedOut {c.timedOut};
        std::atomic<bool> shortWait {c.shortWait};
        PaintPolicy policy;
        policy.avoidTearing = false;
        policy.safeDrawing = c.safeDrawing;
        policy.pauseBetweenRuns = c.pause;
        policy.sleepBetweenRuns = c.sleep;
        policy.lockToAsio = c.lock;
        policy.waitTimedOut = &timedOut;
        policy.waitShort = &shortWait;
        int32_t waited = -1;
        int32_t slept = -1;
        pauseBeforeRun(
            policy,
            [&](int32_t ms) {
                waited = ms;
                return c.eventComes;
            },
            [&](int32_t ms) { slept = ms; });
        EXPECT_EQ(waited, c.waitedMs);
        EXPECT_EQ(slept, c.sleptMs);
        EXPECT_EQ(timedOut.load(), c.timedOutAfter);
        EXPECT_EQ(shortWait.load(), c.shortAfter);
    }
}

// A copy forgets the time-out of an earlier copy and keeps the short wait: locked to the audio,
// each copy tries the pacing event again, briefly while it stays away. Without the processor's
// flags, or without a pacing event, a locked copy never waits long.
TEST(PaintRuns, EachCopyTriesThePacingEventAgain)
{
    std::atomic<bool> timedOut {true};
    std::atomic<bool> shortWait {true};
    PaintPolicy policy;
    policy.safeDrawing = true;
    policy.lockToAsio = true;
    policy.waitTimedOut = &timedOut;
    policy.waitShort = &shortWait;
    startPacedCopy(policy);
    EXPECT_FALSE(timedOut.load());
    EXPECT_TRUE(shortWait.load());
    std::vector<int32_t> waits;
    const PacingWait never = [&](int32_t ms) {
        waits.push_back(ms);
        return false;
    };
    int sleeps = 0;
    const PauseSleep sleep = [&](int32_t) { ++sleeps; };
    for (int run = 0; run < 3; ++run)
        pauseBeforeRun(policy, never, sleep);
    EXPECT_EQ(waits, std::vector<int32_t> {1});
    EXPECT_EQ(sleeps, 2);

    PaintPolicy bare = policy;
    bare.waitTimedOut = nullptr;
    bare.waitShort = nullptr;
    waits.clear();
    pauseBeforeRun(bare, never, sleep);
    EXPECT_TRUE(waits.empty()) << "no flags, no wait";
    startPacedCopy(policy);
    shortWait = false;
    pauseBeforeRun(policy, PacingWait {}, sleep);
    EXPECT_TRUE(timedOut.load()) << "no pacing event: the wait times out at once";
    EXPECT_TRUE(shortWait.load());
    EXPECT_TRUE(PaintPolicy {}.pauseBetweenRuns && PaintPolicy {}.sleepBetweenRuns);
    EXPECT_FALSE(PaintPolicy {}.lockToAsio);
}

TEST(TimedEvents, CountdownPostsOnTheRightPass)
{
    std::vector<int> posted;
    PassDrivenTimers timers([&](int slot) {
        posted.push_back(slot);
        return true;
    });
    timers.clearStop();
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
    timers.requestStop();
    posted.clear();
    timers.pass();
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(timers.remaining(0), 0) << "a due slot keeps 0 while stopping";
}

// The stop flag stands from construction until a thread starts: timers that never ran post
// nothing for a due slot, and a stop with no thread leaves the flag and the slots alone.
TEST(TimedEvents, TimersThatNeverStartedPostNothing)
{
    std::vector<int> posted;
    TimedEvents timers([&](int slot) {
        posted.push_back(slot);
        return true;
    });
    EXPECT_TRUE(timers.stopRequested());
    EXPECT_EQ(timers.remaining(0), 0);
    EXPECT_EQ(timers.remaining(1), 0);
    timers.pass();
    timers.stop();
    timers.pass();
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(timers.remaining(0), 0);
    EXPECT_EQ(timers.remaining(1), 0);
}

// The loop waits at most one pass for its wake event whether or not a slot is armed, so a stop
// flag raised without the event still ends it on the next pass; a flag raised before the loop
// ends it before any pass.
TEST(TimedEvents, TheLoopSeesTheStopFlagWithinAPassWithNothingArmed)
{
    std::atomic<int> posts {0};
    PassDrivenTimers timers([&](int) {
        posts.fetch_add(1);
        return true;
    });
    // Both slots hold 0 (due) from construction.
    timers.run();
    EXPECT_EQ(posts.load(), 0) << "stop raised on entry: no pass";

    timers.clearStop();
    timers.arm(0, -1);
    timers.arm(1, -1);
    std::future<void> loop = std::async(std::launch::async, [&] { timers.run(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    timers.requestStop();
    const bool ended = loop.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
    EXPECT_TRUE(ended) << "the loop slept on with both slots disarmed";
    if (!ended)
        timers.arm(0, 0);
    loop.wait();
    EXPECT_EQ(posts.load(), 0);
}

// A message the GUI thread never gets is told with the error the post left, and the slot is
// disarmed all the same.
TEST(TimedEvents, ALostPostIsToldWithItsErrorAndTheSlotDisarmed)
{
    PassDrivenTimers timers([](int) {
        errno = EAGAIN;
        return false;
    });
    timers.clearStop();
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

TEST(TimedEvents, TheThreadCountsASlotArmedWhileItRuns)
{
    std::atomic<int> posts {0};
    TimedEvents timers([&](int slot) {
        posts.fetch_add(slot == 0 ? 1 : 100);
        return true;
    });
    ASSERT_TRUE(timers.startTimers());
    // Both slots disarmed by the start: the passes go on and post nothing until one is armed.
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

// A reset of the timer thread's placement record (the runner's start with the GUI) has the
// running thread placed again by the same placement, once.
TEST(TimedEvents, AResetPlacementReachesTheRunningThreadAgain)
{
    TimedEvents timers([](int) { return true; });
    PlacementRecorder api;
    const CpuPlacement core2 {2, 0xFFFFFFFF, true};
    ASSERT_TRUE(timers.startTimers());
    timers.applyPlacement(core2, api);
    ASSERT_EQ(api.masks, (std::vector<uint32_t> {0x4}));
    timers.resetPlacement();
    timers.applyPlacement(core2, api);
    timers.applyPlacement(core2, api);
    EXPECT_EQ(api.masks, (std::vector<uint32_t> {0x4, 0x4}));
    timers.stop();
}
