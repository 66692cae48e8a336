#include "engine/framework/TimingStats.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(TimingStats, FirstStepCountsIdleFromConstruction)
{
    TimingStats ring(1000);
    ring.start(1600);
    ring.stop(1650);
    EXPECT_EQ(ring.index(), 1);
    EXPECT_FLOAT_EQ(ring.idle(0), 600.0f);
    EXPECT_FLOAT_EQ(ring.busy(0), 50.0f);
}

TEST(TimingStats, ThreeHundredStepsWrapToIndex44)
{
    TimingStats ring(0);
    int64_t t = 0;
    for (int run = 1; run <= 300; ++run) {
        ring.start(t += 10);
        ring.stop(t += run);  // busy ticks = run number
    }
    EXPECT_EQ(ring.index(), 300 % 256);
    for (int i = 0; i < 44; ++i)
        EXPECT_FLOAT_EQ(ring.busy(i), static_cast<float>(257 + i)) << i;
    EXPECT_FLOAT_EQ(ring.busy(44), 45.0f);  // run 45 not yet overwritten
    EXPECT_FLOAT_EQ(ring.idle(0), 10.0f);
}

TEST(TimingStats, OutOfOrderCounterStoresNothing)
{
    TimingStats ring(100);
    ring.start(200);
    ring.stop(150);  // stop before start
    EXPECT_EQ(ring.index(), 0);
    EXPECT_FLOAT_EQ(ring.busy(0), 0.0f);

    // The stop stamp moved anyway: a start before it gives negative idle ticks, also refused.
    ring.start(140);
    ring.stop(160);
    EXPECT_EQ(ring.index(), 0);

    ring.start(170);
    ring.stop(175);
    EXPECT_EQ(ring.index(), 1);
    EXPECT_FLOAT_EQ(ring.idle(0), 10.0f);
    EXPECT_FLOAT_EQ(ring.busy(0), 5.0f);
}

TEST(TimingStats, RealCounterStoresNonNegativePairs)
{
    TimingStats ring;
    for (int i = 0; i < 3; ++i) {
        ring.start();
        ring.stop();
    }
    EXPECT_EQ(ring.index(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(ring.busy(i), 0.0f);
        EXPECT_GE(ring.idle(i), 0.0f);
    }
}

// The record is the 256 (busy, idle) pairs, each pair's two values side by side, then the index
// of the next entry.
TEST(TimingStats, TheRecordIsTheEntriesThenTheNextIndex)
{
    TimingStats ring(0);
    ring.start(10);
    ring.stop(13);
    const auto* base = reinterpret_cast<const char*>(&ring);
    EXPECT_EQ(sizeof(TimingStats::Entry), 2 * sizeof(float));
    EXPECT_EQ(reinterpret_cast<const char*>(&ring.entry(0)), base);
    EXPECT_EQ(reinterpret_cast<const char*>(&ring.entry(0).idle), base + sizeof(float));
    EXPECT_EQ(reinterpret_cast<const char*>(&ring.entry(255)), base + 255 * sizeof(TimingStats::Entry));
    int32_t next = 0;
    std::memcpy(&next, base + TimingStats::kSize * sizeof(TimingStats::Entry), sizeof(next));
    EXPECT_EQ(next, ring.index());
    EXPECT_EQ(next, 1);
}
