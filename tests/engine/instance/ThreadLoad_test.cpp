#include "engine/framework/TimingStats.h"
#include "engine/instance/ThreadLoad.h"

#include <gtest/gtest.h>

namespace {

constexpr double kFrequency = 1000.0;  // ticks per second

// Runs of busy and idle ticks appended to a ring, oldest first.
void addRuns(TimingStats& ring, int64_t& now, int runs, int64_t busy, int64_t idle)
{
    for (int i = 0; i < runs; ++i) {
        now += idle;
        ring.start(now);
        now += busy;
        ring.stop(now);
    }
}

} // namespace

TEST(ThreadLoad, AnEmptyRingReadsHalf)
{
    TimingStats ring(0);
    const ThreadLoad load = ThreadLoad::measure(ring, kFrequency);
    EXPECT_FLOAT_EQ(load.shown, 0.5f);
    EXPECT_FLOAT_EQ(load.history, 0.5f);
}

TEST(ThreadLoad, LessThanASecondRecordsNoWindowSoShownIsTheHistory)
{
    int64_t now = 0;
    TimingStats ring(now);
    addRuns(ring, now, 10, 20, 20);  // 400 ticks < 1 s
    const ThreadLoad load = ThreadLoad::measure(ring, kFrequency);
    EXPECT_FLOAT_EQ(load.shown, load.history);
    EXPECT_NEAR(load.history, 0.5, 0.01);
}

TEST(ThreadLoad, ASteadyLoadShowsTheLongViewAndAChangeShowsTheLastSecond)
{
    int64_t now = 0;
    TimingStats steady(now);
    addRuns(steady, now, 200, 30, 70);  // 20 s at 30 %
    const ThreadLoad s = ThreadLoad::measure(steady, kFrequency);
    EXPECT_NEAR(s.shown, 0.3, 0.01);

    now = 0;
    TimingStats change(now);
    addRuns(change, now, 190, 10, 90);  // a long quiet stretch,
    addRuns(change, now, 10, 90, 10);   // then one busy second
    const ThreadLoad c = ThreadLoad::measure(change, kFrequency);
    EXPECT_NEAR(c.shown, 0.9, 0.02) << "the last second's share";
    EXPECT_LT(c.history, 0.6f);
}
