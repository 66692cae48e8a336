// The plot buffer pool: best-fit choice among free buffers, growth of the caller's own buffer,
// zero filling and release; failed allocations of a buffer or of the pool's own table.

#include "gui/toolkit/PlotBufferPool.h"
#include "tests/support/HeapExhaustion.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <thread>

namespace {

// A pool whose free entries have the capacities, in order.
void seed(PlotBufferPool& pool, std::initializer_list<int32_t> capacities)
{
    std::vector<int32_t> slots;
    for (int32_t c : capacities) {
        slots.push_back(-1);
        ASSERT_NE(pool.claim(slots.back(), c), nullptr);
    }
    for (int32_t& s : slots)
        pool.release(s);
}

} // namespace

TEST(PlotBufferPool, ClaimTakesTheSmallestFreeBufferThatFitsElseGrowsOne)
{
    struct Case {
        int32_t request;
        int32_t chosen;
        int32_t capacityAfter;
    };
    const Case cases[] = {
        {100, 2, 128}, // 64, 256, 128 free: 128 is the best fit
        {64, 0, 64},
        {256, 1, 256},
        {200, 1, 256},
        {300, 0, 300}, // none fits: the first free one grows
    };
    for (const Case& c : cases) {
        PlotBufferPool pool;
        seed(pool, {64, 256, 128});
        int32_t slot = -1;
        ASSERT_NE(pool.claim(slot, c.request), nullptr) << c.request;
        EXPECT_EQ(slot, c.chosen) << c.request;
        EXPECT_EQ(pool.entries()[static_cast<size_t>(slot)].capacity, c.capacityAfter) << c.request;
        EXPECT_TRUE(pool.entries()[static_cast<size_t>(slot)].inUse);
    }
}

TEST(PlotBufferPool, ClaimingAgainFreesTheSlotsBufferFirstAndGrowsItWhenNothingFits)
{
    PlotBufferPool pool;
    seed(pool, {64, 256});
    int32_t other = -1;
    ASSERT_NE(pool.claim(other, 200), nullptr);
    ASSERT_EQ(other, 1);
    int32_t slot = -1;
    ASSERT_NE(pool.claim(slot, 10), nullptr);
    EXPECT_EQ(slot, 0);
    ASSERT_NE(pool.claim(slot, 50), nullptr);
    EXPECT_EQ(slot, 0) << "its own buffer, freed first, fits again";
    ASSERT_NE(pool.claim(slot, 1000), nullptr);
    EXPECT_EQ(slot, 0) << "nothing fits: the caller's own buffer grows";
    EXPECT_EQ(pool.entries()[0].capacity, 1000);
    int32_t third = -1;
    ASSERT_NE(pool.claim(third, 5), nullptr);
    EXPECT_EQ(third, 2) << "no free entry: a new one";
    EXPECT_EQ(pool.entries().size(), 3u);
}

TEST(PlotBufferPool, ClaimedBuffersAreZeroedAndReleaseEmptiesTheSlot)
{
    PlotBufferPool pool;
    int32_t slot = -1;
    float* a = pool.claim(slot, 16);
    ASSERT_NE(a, nullptr);
    for (int i = 0; i < 16; ++i)
        a[i] = 1.5f;
    pool.release(slot);
    EXPECT_EQ(slot, -1);
    EXPECT_FALSE(pool.entries()[0].inUse);
    float* b = pool.claim(slot, 8);
    ASSERT_EQ(b, a);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(b[i], 0.0f);
    pool.release(slot);
    pool.release(slot); // a second release of an empty slot does nothing
    EXPECT_EQ(slot, -1);
}

TEST(PlotBufferPool, ThreadsClaimingAtOnceNeverShareABuffer)
{
    PlotBufferPool pool;
    std::atomic<bool> clash {false};
    auto worker = [&](float mark) {
        int32_t slot = -1;
        for (int i = 0; i < 200; ++i) {
            float* p = pool.claim(slot, 64 + (i % 7));
            if (p == nullptr)
                continue;
            for (int k = 0; k < 64; ++k)
                p[k] = mark;
            for (int k = 0; k < 64; ++k)
                if (p[k] != mark)
                    clash = true;
        }
        pool.release(slot);
    };
    std::thread t1(worker, 1.0f), t2(worker, 2.0f), t3(worker, 3.0f);
    t1.join();
    t2.join();
    t3.join();
    EXPECT_FALSE(clash.load());
}

TEST(PlotBufferPool, AnAllocationThatFailsReturnsNoBufferAndLeavesNoCapacityBehind)
{
    PlotBufferPool pool(1000);
    int32_t slot = -1;
    ASSERT_NE(pool.claim(slot, 100), nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(pool.claim(slot, 1000), nullptr) << "4000 bytes are more than the pool can have";
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "Memory allocation of size 4000 failed.\n");
    EXPECT_EQ(slot, -1) << "the caller holds nothing";
    ASSERT_EQ(pool.entries().size(), 1u);
    EXPECT_EQ(pool.entries()[0].capacity, 0) << "no capacity is recorded for a buffer that is not there";
    EXPECT_FALSE(pool.entries()[0].inUse);
    // The entry serves the next claim that fits, zeroed.
    float* p = pool.claim(slot, 200);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[199], 0.0f);
    EXPECT_EQ(slot, 0);
}

// Sizes are unsigned: a size past the signed 32-bit range is that many elements, never a small or
// empty buffer handed out as if it were large enough.
TEST(PlotBufferPool, ASizeBeyondTheSigned32BitRangeIsAskedForWhole)
{
    PlotBufferPool pool(1u << 20);
    int32_t slot = -1;
    ASSERT_NE(pool.claim(slot, 16), nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(pool.claim(slot, 0x80000000u), nullptr) << "the caller's 16 elements are no buffer of 2^31";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Memory allocation of size 8589934592 failed.\n");
    EXPECT_EQ(slot, -1);
}

TEST(PlotBufferPool, AClaimWhoseEntryTableCannotGrowFailsAndLeavesThePoolToTheOtherThreads)
{
    if (!HeapExhaustion::available())
        GTEST_SKIP() << "the allocator is the sanitizer's in this build";
    PlotBufferPool pool;
    // One entry, held: the table is full, so the next claim needs a new entry.
    int32_t held = -1;
    ASSERT_NE(pool.claim(held, 16), nullptr);
    int32_t slot = -1;
    float* got = nullptr;
    bool threw = false;
    testing::internal::CaptureStderr();
    {
        HeapExhaustion exhausted;
        try {
            got = pool.claim(slot, 16);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(threw) << "the failure stays inside the pool";
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(slot, -1) << "the caller holds nothing";
    EXPECT_EQ(said, "Memory allocation of size 64 failed.\n");
    // The pool is free for the displays of every other thread at once.
    float* other = nullptr;
    int32_t otherSlot = -1;
    std::thread([&] { other = pool.claim(otherSlot, 16); }).join();
    EXPECT_NE(other, nullptr) << "a claim on another thread found the pool still locked";
    EXPECT_EQ(otherSlot, 1);
}
