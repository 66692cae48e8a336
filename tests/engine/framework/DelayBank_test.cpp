#include "engine/framework/DelayBank.h"
#include "platform/AlignedAlloc.h"
#include "tests/support/BuiltDelayBank.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(DelayBank, BuildsTheMembersAndChainBankOfTheDisplayCapture)
{
    BuiltDelayBank bank;
    struct Case {
        int member;
        int32_t length, kind;
    };
    for (const Case& c : {Case{0, 52672, 1}, Case{5, 52672, 1}, Case{6, 31072, 1}, Case{9, 31072, 1},
                          Case{10, 124672, 4}, Case{11, 52672, 1}, Case{12, 52672, 1}, Case{15, 52672, 1},
                          Case{16, 124672, 4}, Case{17, 31072, 1}, Case{18, 31072, 1}, Case{20, 76672, 4},
                          Case{21, 40672, 1}, Case{22, 76672, 4}, Case{23, 40672, 1}, Case{24, 34672, 1},
                          Case{29, 34672, 1}}) {
        ASSERT_NE(bank.member(c.member), nullptr) << c.member;
        EXPECT_EQ(bank.member(c.member)->length(), c.length) << c.member;
        EXPECT_EQ(bank.member(c.member)->kind(), c.kind) << c.member;
    }
    EXPECT_EQ(bank.member(19), nullptr);
    for (int e = 0; e < DelayBank::kChainEntries; ++e) {
        if (e >= 4 && e <= 7) {
            EXPECT_EQ(bank.chainBank(e), nullptr) << e;
        } else {
            ASSERT_NE(bank.chainBank(e), nullptr) << e;
            EXPECT_EQ(bank.chainBank(e)->length(), 34672) << e;
        }
    }
    EXPECT_EQ(bank.mainOutput(0), bank.member(10));
    EXPECT_EQ(bank.fmOutput(), bank.member(16));
    EXPECT_EQ(bank.tiltInputDisplay(), bank.member(18));
    EXPECT_EQ(bank.tiltOutputDisplay(), bank.member(17));
    EXPECT_EQ(bank.delayedChainBuffer(), bank.chainBank(18));

    CaptureBufferTable table;
    bank.fillCaptureTable(table);
    const int expected[13] = {0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 15, 16};
    for (int e = 0; e < 13; ++e)
        EXPECT_EQ(table.captureBuffers[e].load(), bank.member(expected[e])) << e;
}

// The FM output is built first, its buffer object and then its first staging block: when that
// block cannot be had the member is kept, with the ring of a four-times buffer, and stays direct;
// the main output's four-times buffer is built whole.
TEST(DelayBank, AFourTimesMemberWithoutAStagingBlockIsKeptDirect)
{
    testing::internal::CaptureStderr();
    fail_aligned_allocation_after(1);
    BuiltDelayBank bank;
    fail_aligned_allocation_after(-1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Memory allocation of size 1152 failed.\n");
    ASSERT_NE(bank.fmOutput(), nullptr);
    EXPECT_EQ(bank.fmOutput()->stagingBlock(0), nullptr);
    EXPECT_NE(bank.fmOutput()->stagingBlock(1), nullptr);
    EXPECT_EQ(bank.fmOutput()->length(), 124672);
    EXPECT_EQ(bank.fmOutput()->kind(), 1);
    ASSERT_NE(bank.mainOutput(0), nullptr);
    EXPECT_EQ(bank.mainOutput(0)->kind(), 4);
}

TEST(DelayBank, EveryBufferKeepsTheContextPairOfItsMember)
{
    // Seven pairs with pointers of their own: members 20..25 take the sixth, the other members
    // and the chain bank the fifth.
    uint8_t scratch[7];
    float work[7];
    FftContext pairs[7];
    for (int i = 0; i < 7; ++i)
        pairs[i] = FftContext{&scratch[i], &work[i]};
    BuiltDelayBank bank(pairs);
    for (int m = 0; m < DelayBank::kMembers; ++m) {
        if (m == DelayBank::kMissingMember)
            continue;
        const int pair = m >= 20 && m <= 25 ? 5 : 4;
        ASSERT_NE(bank.member(m), nullptr) << m;
        EXPECT_EQ(bank.member(m)->context().scratchArea, &scratch[pair]) << m;
        EXPECT_EQ(bank.member(m)->context().transformWork, &work[pair]) << m;
        // The four-times members' completions work in their pair's work buffer: those written
        // on the collect thread (10, 16) in the fifth pair's, those the block driver writes (20,
        // 22) in the sixth's.
        if (bank.member(m)->hasStaging()) {
            EXPECT_EQ(bank.member(m)->transformWork(), &work[pair]) << m;
        }
    }
    for (int m : {10, 16, 20, 22})
        EXPECT_TRUE(bank.member(m)->hasStaging()) << m;
    for (int e = 0; e < DelayBank::kChainEntries; ++e) {
        if (!DelayBank::chainEntryExists(e))
            continue;
        EXPECT_EQ(bank.chainBank(e)->context().transformWork, &work[4]) << e;
    }
    BuiltDelayBank without;
    EXPECT_EQ(without.member(0)->context().transformWork, nullptr) << "no pairs: every block has an empty one";
}

TEST(DelayBank, LaunchRecordsTheInputSidePositionsAndAlignmentSetsEveryReadIndex)
{
    BuiltDelayBank bank;
    const float rates[5] = {48000.0f, 44100.0f, 176400.0f, 192000.0f, 48000.0f};
    bank.setRates(rates);
    EXPECT_EQ(bank.member(0)->ringRate(), 44100.0f);
    EXPECT_EQ(bank.member(16)->ringRate(), 4 * 176400.0f);
    EXPECT_EQ(bank.member(10)->ringRate(), 4 * 192000.0f);
    EXPECT_EQ(bank.member(24)->ringRate(), 48000.0f);
    EXPECT_EQ(bank.chainBank(18)->ringRate(), 48000.0f);

    std::vector<float> samples(1000, 1.0f);
    for (int m = 0; m < DelayBank::kMembers; ++m) {
        if (BlockDelayBuffer* b = bank.member(m))
            b->writeBlockDirect(samples.data(), 100 + m);
    }
    bank.recordBlockPositions(3);
    for (int m : {0, 1, 2, 3, 4, 5, 6, 8})
        EXPECT_EQ(bank.member(m)->positionSnapshot(3), 100 + m) << m;
    for (int m : {7, 9, 10, 12})
        EXPECT_EQ(bank.member(m)->positionSnapshot(3), 0) << m << " is not marked at a launch";

    for (int m = 0; m < DelayBank::kMembers; ++m) {
        if (BlockDelayBuffer* b = bank.member(m))
            b->snapshotPosition(3);
    }
    bank.chainBank(18)->writeBlockDirect(samples.data(), 500);
    bank.chainBank(18)->snapshotPosition(3);
    bank.inputBuffers(0)->setDisplayDelay(100.0f / 44100.0f);
    bank.delayedChainBuffer()->setDisplayDelay(0.001f);
    bank.updateReadPositions(3);
    EXPECT_EQ(bank.member(0)->readIndex(), 0);
    EXPECT_EQ(bank.member(1)->readIndex(), 101);
    EXPECT_EQ(bank.member(29)->readIndex(), 129);
    EXPECT_EQ(bank.chainBank(18)->readIndex(), 452);
}

} // namespace

TEST(DelayBank, InputSamplesReachTheirBuffersByTheLaunchThatFollows)
{
    BuiltDelayBank bank;
    const int32_t start = bank.inputBuffers(0)->writeIndex();
    // 300 frames: one full run of 256 goes in at once, the rest waits for the launch.
    for (int i = 0; i < 300; ++i) {
        bank.addInputSample(0, static_cast<float>(i), static_cast<float>(-i));
        bank.addInputSample(1, static_cast<float>(1000 + i), static_cast<float>(-1000 - i));
        bank.addInputSample(2, 5.0f, 5.0f); // no third channel: ignored
    }
    EXPECT_EQ(bank.inputBuffers(0)->writeIndex(), start + 256);
    bank.recordBlockPositions(3);
    for (int k = 0; k < 6; ++k) {
        BlockDelayBuffer& b = *bank.inputBuffers(k);
        EXPECT_EQ(b.writeIndex(), start + 300) << k;
        EXPECT_EQ(b.positionSnapshot(3), start + 300) << k;
    }
    auto sampleAt = [&](int k, int i) { return bank.inputBuffers(k)->storage.load()->samples[start + i]; };
    struct Case {
        int buffer, index;
        float value;
    };
    for (const Case& c : {Case{0, 299, 299.0f}, Case{1, 0, 1000.0f}, Case{2, 299, -299.0f}, Case{4, 10, -10.0f},
                          Case{3, 257, -1257.0f}, Case{5, 257, -1257.0f}})
        EXPECT_EQ(sampleAt(c.buffer, c.index), c.value) << c.buffer << " " << c.index;
}
