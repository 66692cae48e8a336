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

// The record: the start and stop stamps of the run under way and its idle gap, then the busy
// table and the idle table (entry i of both is one run), then the index of the next entry.
TEST(TimingStats, TheRecordIsTheStampsTheTwoTablesThenTheNextIndex)
{
    TimingStats ring(0);
    ring.start(10);
    ring.stop(13);
    const auto* base = reinterpret_cast<const char*>(&ring);
    const auto int64At = [base](size_t offset) {
        int64_t v = 0;
        std::memcpy(&v, base + offset, sizeof(v));
        return v;
    };
    const auto floatAt = [base](size_t offset) {
        float v = 0.0f;
        std::memcpy(&v, base + offset, sizeof(v));
        return v;
    };
    EXPECT_EQ(int64At(0), 10);
    EXPECT_EQ(int64At(8), 13);
    EXPECT_EQ(floatAt(16), 10.0f);
    const size_t busyTable = 20;
    const size_t idleTable = busyTable + TimingStats::kSize * sizeof(float);
    EXPECT_EQ(floatAt(busyTable), 3.0f);
    EXPECT_EQ(floatAt(idleTable), 10.0f);
    int32_t next = 0;
    std::memcpy(&next, base + idleTable + TimingStats::kSize * sizeof(float), sizeof(next));
    EXPECT_EQ(next, ring.index());
    EXPECT_EQ(next, 1);
}
