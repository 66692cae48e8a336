#include "engine/framework/DelayBank.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(DelayBank, BuildsTheMembersAndChainBankOfTheDisplayCapture)
{
    DelayBank bank;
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
    EXPECT_EQ(&bank.mainOutput(0), bank.member(10));
    EXPECT_EQ(&bank.fmOutput(), bank.member(16));
    EXPECT_EQ(&bank.tiltInputDisplay(), bank.member(18));
    EXPECT_EQ(&bank.tiltOutputDisplay(), bank.member(17));
    EXPECT_EQ(&bank.delayedChainBuffer(), bank.chainBank(18));

    CaptureBufferTable table;
    bank.fillCaptureTable(table);
    const int expected[13] = {0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 15, 16};
    for (int e = 0; e < 13; ++e)
        EXPECT_EQ(table.captureBuffers[e].load(), bank.member(expected[e])) << e;
}

TEST(DelayBank, LaunchRecordsTheInputSidePositionsAndAlignmentSetsEveryReadIndex)
{
    DelayBank bank;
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
    bank.inputBuffers(0).setDisplayDelay(100.0f / 44100.0f);
    bank.delayedChainBuffer().setDisplayDelay(0.001f);
    bank.updateReadPositions(3);
    EXPECT_EQ(bank.member(0)->readIndex(), 0);
    EXPECT_EQ(bank.member(1)->readIndex(), 101);
    EXPECT_EQ(bank.member(29)->readIndex(), 129);
    EXPECT_EQ(bank.chainBank(18)->readIndex(), 452);
}

} // namespace
