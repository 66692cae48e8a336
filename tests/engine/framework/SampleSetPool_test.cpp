#include "dsp/chain/SampleSetPool.h"
#include "tests/engine/framework/FrameworkFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

class PoolTest : public ::testing::Test {
protected:
    int indexOf(const float* s) const { return static_cast<int>((s - pool->set(0)) / SampleSetPool::kSetFloats); }

    ScopedCheckLog log;
    SampleSetPoolPtr pool{SampleSetPool::create()};
};

TEST_F(PoolTest, FreshSetsComeInOrderAndReadMinusOne)
{
    ASSERT_TRUE(pool);
    float* a = claim_ss(pool.get(), "incoming");
    EXPECT_EQ(indexOf(a), 0);
    EXPECT_EQ(indexOf(claim_ss(pool.get(), "incoming_copy")), 1);
    EXPECT_EQ(indexOf(claim_ss(pool.get(), "outgoing")), 2);
    EXPECT_EQ(a[0], -1.0f);
    EXPECT_EQ(a[SampleSetPool::kSetFloats - 1], -1.0f);
    for (int i : {0, 1, 93}) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pool->set(i)) % 64, 0u);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pool->set(i) + SampleSetPool::kChannelStride) % 64, 0u);
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PoolTest, SetsGivenBackComeAgainLastInFirstOut)
{
    float* s0 = claim_ss(pool.get(), "a");
    float* s1 = claim_ss(pool.get(), "b");
    claim_ss(pool.get(), "c");
    EXPECT_EQ(release_ss(pool.get(), s1), 0) << "the new top of the freed stack";
    EXPECT_EQ(release_ss(pool.get(), s0), 1);
    EXPECT_EQ(indexOf(claim_ss(pool.get(), "d")), 0);
    EXPECT_EQ(indexOf(claim_ss(pool.get(), "e")), 1);
    EXPECT_EQ(indexOf(claim_ss(pool.get(), "f")), 3);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PoolTest, The95thClaimIsReportedAndNullAndTheCheckedClaimThrows)
{
    for (int i = 0; i < SampleSetPool::max_ss; ++i)
        ASSERT_NE(claim_ss(pool.get(), "x"), nullptr);
    EXPECT_EQ(claim_ss(pool.get(), "x"), nullptr);
    EXPECT_THROW(claim_ss_checked(pool.get(), "x"), SampleSetPoolExhausted);
    EXPECT_EQ(log.lines(), (std::vector<std::string>(2, checkLine("claim_ss: result != NULL"))));
}

TEST_F(PoolTest, BadReleasesAreReportedAndNeverStackASetTwice)
{
    float* s0 = claim_ss(pool.get(), "a");
    float outside = 0.0f;
    EXPECT_EQ(release_ss(pool.get(), s0 + 10), -1) << "a refused release leaves the top";
    EXPECT_EQ(release_ss(pool.get(), &outside), -1);
    EXPECT_EQ(release_ss(pool.get(), s0), 0);
    EXPECT_EQ(release_ss(pool.get(), s0), 0);
    EXPECT_EQ(pool->lastFreedIndex(), 0) << "set 0 is on the stack once";
    EXPECT_EQ(log.lines(), (std::vector<std::string>{checkLine("release_ss: index >= 0 && ss[index] == s"),
                                                      checkLine("release_ss: index >= 0 && ss[index] == s"),
                                                      checkLine("release_ss: ss_inuse[index]")}));
}

TEST_F(PoolTest, TheBlockResetFreesEverySetAndKeepsTheirContents)
{
    float* s0 = claim_ss(pool.get(), "a");
    s0[5] = 42.0f;
    claim_ss(pool.get(), "forgotten");
    pool->reset();
    float* again = claim_ss(pool.get(), "a");
    EXPECT_EQ(again, s0);
    EXPECT_EQ(again[5], 42.0f);
    EXPECT_EQ(indexOf(claim_ss(pool.get(), "b")), 1);
}

// The record's counter starts at 0 and its low-water value at 999999999; no claim, release,
// group or block reset changes either.
TEST_F(PoolTest, TheCounterAndLowWaterKeepTheirStartValues)
{
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->counter(), 0);
    EXPECT_EQ(pool->lowWater(), 999999999);
    float* s = claim_ss(pool.get(), "a");
    release_ss(pool.get(), s);
    claimbigf(pool.get(), 0);
    releasebigf(pool.get(), 0);
    pool->reset();
    EXPECT_EQ(pool->counter(), 0);
    EXPECT_EQ(pool->lowWater(), 999999999);
}

TEST_F(PoolTest, BigFloatGroupCarriesItsGuardAndReportsACorruptedOne)
{
    float* group = claimbigf(pool.get(), 1);
    EXPECT_EQ(group, pool->set(6));
    EXPECT_EQ(pool->set(11)[SampleSetPool::kSetFloats - 1], 17185.0f);
    for (int j = 6; j <= 11; ++j)
        EXPECT_TRUE(pool->inUse(j));
    group[SampleSetPool::kGroupFloats - 1] = 0.0f;
    releasebigf(pool.get(), 1);
    for (int j = 6; j <= 11; ++j)
        EXPECT_FALSE(pool->inUse(j));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{checkLine("releasebigf: Data corrupted (0x4321)")}));
}

TEST_F(PoolTest, GroupChecksReportEachOffendingSet)
{
    float* held[4];
    for (float*& s : held)
        s = claim_ss(pool.get(), "a");
    for (int i = 0; i < 3; ++i)
        release_ss(pool.get(), held[i]);
    claimbigf(pool.get(), 0);
    EXPECT_TRUE(pool->inUse(3));
    releasebigf(pool.get(), 2);
    EXPECT_EQ(claimbigf(pool.get(), 15), nullptr);
    releasebigf(pool.get(), -1);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{checkLine("claimbigf: in use!"),
                                        checkLine("releasebigf: Data corrupted (0x4321)"),
                                        checkLine("releasebigf: not in use!"), checkLine("releasebigf: not in use!"),
                                        checkLine("releasebigf: not in use!"), checkLine("releasebigf: not in use!"),
                                        checkLine("releasebigf: not in use!"), checkLine("releasebigf: not in use!"),
                                        checkLine("claimbigf: hard claiming out of pool size."),
                                        checkLine("releasebigf: hard releasing out of pool size.")}));
}

TEST_F(PoolTest, AGroupOverASetGivenBackTakesItOffTheStack)
{
    float* s0 = claim_ss(pool.get(), "a");
    release_ss(pool.get(), s0);
    claimbigf(pool.get(), 0);
    EXPECT_EQ(indexOf(claim_ss(pool.get(), "b")), 6) << "set 0 belongs to the group now";
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PoolTest, AGroupClaimAndReleaseLeaveTheFreedStackAsItWas)
{
    float* sets[4] = {};
    for (float*& s : sets)
        s = claim_ss(pool.get(), "a");
    for (float* s : sets)
        release_ss(pool.get(), s);
    ASSERT_EQ(pool->lastFreedIndex(), 3);
    claimbigf(pool.get(), 0);
    EXPECT_EQ(pool->lastFreedIndex(), 3) << "the group's claim keeps sets 0 to 3 on the stack";
    releasebigf(pool.get(), 0);
    EXPECT_EQ(pool->lastFreedIndex(), 3);
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(pool->freedEntry(n), n);
    EXPECT_EQ(indexOf(claim_ss(pool.get(), "b")), 3) << "the set given back last comes first again";
    EXPECT_TRUE(log.lines().empty());
}

} // namespace
