#include "platform/JackPeriodWatch.h"
#include "tests/support/HeapCallCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Cycle {
    uint32_t frameTime;
    uint32_t frames;
};

int64_t skippedAfter(JackPeriodWatch& watch, const std::vector<Cycle>& cycles)
{
    for (const Cycle& c : cycles)
        watch.cycle(c.frameTime, c.frames);
    return watch.skippedPeriods();
}

} // namespace

// A period that went by without a process call shows as a frame time that moved on by more than
// one period; a steady server, a clock that moves by a few frames and the wrap of the 32-bit
// frame time are no loss.
TEST(JackPeriodWatch, CountsThePeriodsThatPassedWithoutACall)
{
    const struct {
        const char* what;
        std::vector<Cycle> cycles;
        int64_t skipped;
    } cases[] = {
        {"steady", {{0, 1024}, {1024, 1024}, {2048, 1024}, {3072, 1024}}, 0},
        {"one period missing", {{0, 1024}, {1024, 1024}, {3072, 1024}}, 1},
        {"187 periods missing", {{0, 1024}, {188 * 1024, 1024}, {189 * 1024, 1024}}, 187},
        {"a clock a few frames late or early", {{0, 1024}, {1030, 1024}, {2040, 1024}}, 0},
        {"the frame time wraps", {{0xFFFFFC00u, 1024}, {0, 1024}, {1024, 1024}}, 0},
        {"a miss across the wrap", {{0xFFFFFC00u, 1024}, {1024, 1024}}, 1},
        {"a clock that went back", {{4096, 1024}, {0, 1024}, {1024, 1024}}, 0},
        {"a new period size", {{0, 1024}, {1024, 256}, {1280, 256}, {1536, 256}}, 0},
    };
    for (const auto& c : cases) {
        JackPeriodWatch watch;
        EXPECT_EQ(skippedAfter(watch, c.cycles), c.skipped) << c.what;
        EXPECT_EQ(watch.xruns(), 0) << c.what;
    }
}

TEST(JackPeriodWatch, AStopOfTheClientIsNoLossAndTheCountsStay)
{
    JackPeriodWatch watch;
    watch.cycle(0, 1024);
    watch.cycle(2048, 1024);
    watch.xrun();
    ASSERT_EQ(watch.skippedPeriods(), 1);
    // Deactivated and activated again ten seconds later.
    watch.restart();
    watch.cycle(480000, 1024);
    watch.cycle(481024, 1024);
    EXPECT_EQ(watch.skippedPeriods(), 1);
    EXPECT_EQ(watch.xruns(), 1);
}

TEST(JackPeriodWatch, TheProcessCallsTouchNoHeap)
{
    JackPeriodWatch watch;
    HeapCallCounter counter;
    for (uint32_t k = 0; k < 1000; ++k)
        watch.cycle(k * 1024 + (k % 7 == 0 ? 2048 : 0), 1024);
    watch.xrun();
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
    EXPECT_GT(watch.skippedPeriods(), 0);
}
