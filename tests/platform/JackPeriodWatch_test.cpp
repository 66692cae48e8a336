#include "platform/JackPeriodWatch.h"
#include "tests/support/HeapCallCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A period of 1024 frames at 48 kHz, and one of 512 frames at 44.1 kHz, in microseconds.
constexpr uint32_t kFrames = 1024;
constexpr uint32_t kPeriod = 21333;
constexpr uint32_t kShortFrames = 512;
constexpr uint32_t kShortPeriod = 11609;

struct Cycle {
    uint32_t startFrame;
    uint32_t frames;
    uint64_t start;
    uint32_t period;
};

// Cycles of a steady 1024-frame server from a frame time and a time on: n periods later.
Cycle at(uint32_t n, uint32_t frame0 = 0, uint64_t start0 = 0)
{
    return {frame0 + n * kFrames, kFrames, start0 + uint64_t(n) * kPeriod, kPeriod};
}

JackPeriodWatch::Totals after(JackPeriodWatch& watch, const std::vector<Cycle>& cycles)
{
    for (const Cycle& c : cycles)
        watch.cycle(c.startFrame, c.frames, c.start, c.period);
    return watch.totals();
}

// The cycles of a steady server from period `from` to `to` (inclusive).
std::vector<Cycle> steady(uint32_t from, uint32_t to)
{
    std::vector<Cycle> cycles;
    for (uint32_t n = from; n <= to; ++n)
        cycles.push_back(at(n));
    return cycles;
}

} // namespace

// Periods that went by without a process call show as a start more than one period after the
// last one on both of the server's clocks, its microseconds and its frames. A steady server,
// cycles that start a little early or late, clocks that went back, a new rate and period, and a
// client moved to another clock (PipeWire moves it to the driver of a device it is linked to,
// whose frame count runs from that driver's own start) are no loss. What was missed is told in
// periods and in time.
TEST(JackPeriodWatch, CountsThePeriodsThatPassedWithoutACallAndTheirAudio)
{
    const struct {
        const char* what;
        std::vector<Cycle> cycles;
        int64_t skipped;
    } cases[] = {
        {"steady", {at(0), at(1), at(2), at(3)}, 0},
        {"one period missing", {at(0), at(1), at(3)}, 1},
        {"a stall of about 4 s", {at(0), at(188), at(189)}, 187},
        // An hour at 48 kHz, whose period the server gives in whole microseconds.
        {"a stall of an hour", {at(0), {172800000, kFrames, 3600000000, kPeriod}}, 168752},
        {"cycles a little late or early",
         {at(0), {kFrames + 3, kFrames, kPeriod + 3000, kPeriod}, {2 * kFrames - 2, kFrames, 2 * kPeriod - 4000, kPeriod}},
         0},
        {"the frame time wraps", {at(0, 0xFFFFFC00u), at(1, 0xFFFFFC00u), at(2, 0xFFFFFC00u)}, 0},
        {"a miss across the wrap", {at(0, 0xFFFFFC00u), at(2, 0xFFFFFC00u)}, 1},
        {"clocks that went back", {at(900), at(0), at(1)}, 0},
        {"a new rate and period",
         {at(0),
          {kFrames, kShortFrames, kPeriod, kShortPeriod},
          {kFrames + kShortFrames, kShortFrames, kPeriod + kShortPeriod, kShortPeriod}},
         0},
        {"a miss after a new period",
         {at(0),
          {kFrames, kShortFrames, kPeriod, kShortPeriod},
          {kFrames + 3 * kShortFrames, kShortFrames, kPeriod + 3 * kShortPeriod, kShortPeriod}},
         2},
        {"moved to a driver that ran 3 minutes longer, a period and a half later",
         {at(0),
          at(1),
          {kFrames + 8640000, kFrames, kPeriod + 33580, kPeriod},
          {2 * kFrames + 8640000, kFrames, 2 * kPeriod + 33580, kPeriod}},
         0},
        {"moved to a driver that started later", {at(0, 500000), at(1, 500000), {3 * kFrames, kFrames, 3 * kPeriod, kPeriod}}, 0},
    };
    for (const auto& c : cases) {
        JackPeriodWatch watch;
        const JackPeriodWatch::Totals totals = after(watch, c.cycles);
        EXPECT_EQ(totals.skipped, c.skipped) << c.what;
        const uint32_t period = c.cycles.back().period;
        EXPECT_EQ(totals.skippedMicros, c.skipped * int64_t(period)) << c.what;
        EXPECT_EQ(totals.xruns, 0) << c.what;
    }
}

TEST(JackPeriodWatch, AStopOfTheClientIsNoLossAndTheCountsStay)
{
    JackPeriodWatch watch;
    after(watch, {at(0), at(2)});
    after(watch, steady(3, 10));
    watch.xrun();
    after(watch, {at(11)});
    ASSERT_EQ(watch.totals().skipped, 1);
    // Deactivated and activated again ten seconds later (or told of a new rate).
    watch.restart();
    const JackPeriodWatch::Totals totals = after(watch, {at(470), at(471)});
    EXPECT_EQ(totals.skipped, 1);
    EXPECT_EQ(totals.xruns, 1);
    // The xrun stands for one period of audio.
    EXPECT_EQ(totals.xrunMicros, kPeriod);
}

TEST(JackPeriodWatch, TheProcessCallsTouchNoHeap)
{
    JackPeriodWatch watch;
    HeapCallCounter counter;
    for (uint32_t k = 0; k < 1000; ++k) {
        const Cycle c = at(k + (k % 7 == 0 ? 2 : 0));
        watch.cycle(c.startFrame, c.frames, c.start, c.period);
    }
    // Xruns judged by calls a while after the last break, and after a break.
    for (uint32_t k = 1000; k < 1020; ++k) {
        watch.xrun();
        const Cycle c = at(k + (k == 1010 ? 2 : 0));
        watch.cycle(c.startFrame, c.frames, c.start, c.period);
    }
    watch.xrun();
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
    EXPECT_GT(watch.totals().skipped, 0);
    EXPECT_GT(watch.totals().xruns, 0);
}

// An xrun counts by the call after it was told. A client stopped for 1.005 s (47 periods of 1024
// frames at 48 kHz; the period it catches up with at once is served) lost 46, whatever the server
// told about it: while it stood, or once it ran again, and some servers tell more than the
// stall's periods. A client late by a period lost that period, not one more for the xrun. An xrun
// while the calls come as they should is a period lost on its own; nothing counts before the
// first period or between a restart and the cycle that starts afresh.
TEST(JackPeriodWatch, XrunsToldAboutABreakInTheCallsAreTheBreaksAndOthersCountOnTheirOwn)
{
    // The xruns told before the call of period n (a restart first, when asked).
    struct Step {
        uint32_t n;
        int xruns = 0;
        bool restart = false;
    };
    const auto calls = [](uint32_t from, uint32_t to) {
        std::vector<Step> steps;
        for (uint32_t n = from; n <= to; ++n)
            steps.push_back({n});
        return steps;
    };
    const auto join = [](std::vector<std::vector<Step>> parts) {
        std::vector<Step> steps;
        for (const std::vector<Step>& part : parts)
            steps.insert(steps.end(), part.begin(), part.end());
        return steps;
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
        int64_t xruns;
        int64_t skipped;
    } cases[] = {
        {"an xrun while the calls come", join({calls(0, 10), {{11, 1}}, calls(12, 13)}), 1, 0},
        {"xruns at every look", join({calls(0, 10), {{11, 1}, {12, 2}, {13, 1}}, calls(14, 15)}), 4, 0},
        {"a stall told while it lasts", join({calls(0, 10), {{57, 53}}, calls(58, 60)}), 0, 46},
        // The 53 notices a server with a short client time-out told once the client ran again.
        {"a stall told once it is over", join({calls(0, 10), {{57}, {58, 53}}, calls(59, 60)}), 0, 46},
        {"the late cycle told at the next but one call", join({calls(0, 10), {{57}, {58}, {59, 1}}, calls(60, 61)}), 0,
         46},
        {"an xrun a while after a stall", join({calls(0, 10), {{57}}, calls(58, 62), {{63, 1}}, calls(64, 65)}), 1, 46},
        {"a client late by a period", join({calls(0, 10), {{12, 1}}, calls(13, 20)}), 0, 1},
        {"before the first period", join({{{0, 1}}, calls(1, 10)}), 0, 0},
        {"between a restart and the fresh cycle", join({calls(0, 10), {{11, 1, true}}, calls(12, 20)}), 0, 0},
    };
    for (const auto& c : cases) {
        JackPeriodWatch watch;
        for (const Step& step : c.steps) {
            if (step.restart)
                watch.restart();
            for (int k = 0; k < step.xruns; ++k)
                watch.xrun();
            const Cycle cycle = at(step.n);
            watch.cycle(cycle.startFrame, cycle.frames, cycle.start, cycle.period);
        }
        const JackPeriodWatch::Totals totals = watch.totals();
        EXPECT_EQ(totals.xruns, c.xruns) << c.what;
        EXPECT_EQ(totals.xrunMicros, c.xruns * int64_t(kPeriod)) << c.what;
        EXPECT_EQ(totals.skipped, c.skipped) << c.what;
    }
}
