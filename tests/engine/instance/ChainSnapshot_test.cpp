// The chain settings snapshot's rules: each member as its expression over the inputs that feed
// it, and what the snapshot of an instance makes of them.

#include "engine/instance/BlockDriver.h"
#include "engine/instance/ChainSnapshot.h"
#include "engine/instance/InstanceProcessingSetupB.h"
#include "engine/instance/InstanceProcessor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

TEST(ChainSnapshot, TheModeIsTheOutputModeWordOnlyUnderItsSwitchAndConditions)
{
    const struct {
        int32_t word;
        bool modeSwitch, conditions;
        int32_t mode;
    } cases[] = {{6, true, true, 6}, {3, true, true, 3}, {6, true, false, 1}, {6, false, true, 1}, {4, false, false, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(chainProcessMode(c.word, c.modeSwitch, c.conditions), c.mode)
            << c.word << c.modeSwitch << c.conditions;
}

TEST(ChainSnapshot, MidSideNeedsTheAmOutputTheSumDifferenceByteAndTheNextByteClear)
{
    const struct {
        bool am, sumDifference, following, midSide;
    } cases[] = {{true, true, false, true},   {true, true, true, false},   {true, false, false, false},
                 {false, true, false, false}, {false, false, true, false}};
    for (const auto& c : cases)
        EXPECT_EQ(chainMidSideOutput(c.am, c.sumDifference, c.following), c.midSide)
            << c.am << c.sumDifference << c.following;
}

TEST(ChainSnapshot, TheGuardPassNeedsItsSettingAboveLevelTenAndItsDeferralBothSwitches)
{
    const struct {
        bool setting;
        int32_t level;
        bool on;
    } passes[] = {{true, 11, true}, {true, 10, false}, {true, 12, true}, {false, 12, false}};
    for (const auto& c : passes)
        EXPECT_EQ(chainSecondPassOn(c.setting, c.level), c.on) << c.setting << c.level;
    const struct {
        bool setupB, instance, deferred;
    } deferrals[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    for (const auto& c : deferrals)
        EXPECT_EQ(chainDeferSecondPass(c.setupB, c.instance), c.deferred) << c.setupB << c.instance;
}

// A, B, D and E copy their switch; C asks while D's switch is off; F needs the instance flag and
// both its switches.
TEST(ChainSnapshot, TheInputCopyRequestsFollowTheirSwitches)
{
    const struct {
        ChainCopySwitches in;
        bool requests[6];
    } cases[] = {
        {{}, {false, false, false, false, false, false}},
        {{.a = true, .b = true, .e = true}, {true, true, false, false, true, false}},
        {{.c = true}, {false, false, true, false, false, false}},
        {{.c = true, .d = true}, {false, false, false, true, false, false}},
        {{.instanceFlagF = true, .f1 = true, .f2 = true}, {false, false, false, false, false, true}},
        {{.instanceFlagF = true, .f1 = true}, {false, false, false, false, false, false}},
        {{.f1 = true, .f2 = true}, {false, false, false, false, false, false}},
    };
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        bool requests[6] = {true, true, true, true, true, true};
        chainInputCopyRequests(cases[k].in, requests);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(requests[i], cases[k].requests[i]) << "case " << k << " request " << i;
    }
}

// The snapshot takes the input-copy requests from setup B's band-split blocks every block: the
// first, second, fourth and fifth nine-band blocks' on switches ask alone, the lead A switch only
// while the fourth block is off; the sixth request has no source and stays off.
TEST(ChainSnapshot, TheInputCopyRequestsAreTheNineBandBlocksSwitches)
{
    const struct {
        bool first, second, leadA, fourth, fifth, third, sixth, seventh;
        bool requests[6];
    } cases[] = {
        {false, false, false, false, false, false, false, false, {false, false, false, false, false, false}},
        {true, false, false, false, false, false, false, false, {true, false, false, false, false, false}},
        {false, true, false, false, false, false, false, false, {false, true, false, false, false, false}},
        {false, false, true, false, false, false, false, false, {false, false, true, false, false, false}},
        {false, false, true, true, false, false, false, false, {false, false, false, true, false, false}},
        {false, false, false, false, true, false, false, false, {false, false, false, false, true, false}},
        {false, false, false, false, false, true, true, true, {false, false, false, false, false, false}},
        {true, true, false, true, true, true, true, true, {true, true, false, true, true, false}},
    };
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const auto& c = cases[k];
        InstanceProcessor p;
        InstanceProcessingSetupB& b = p.setupB();
        b.nineBandA.enabled = c.first;
        b.nineBandB.enabled = c.second;
        b.leadSwitchA = c.leadA;
        b.nineBandD.enabled = c.fourth;
        b.nineBandE.enabled = c.fifth;
        b.nineBandC.enabled = c.third;
        b.nineBandF.enabled = c.sixth;
        b.nineBandG.enabled = c.seventh;
        // As every block set-up: the mode flags first (the second block's request is its flag).
        p.updateModeFlags();
        const ChainContext::ChainSettings s = snapshotChainSettings(p, BlockConfig{});
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(s.inputCopyRequest[i], c.requests[i]) << "case " << k << " request " << i;
    }
}

// The chain's pre-amplifier is the per-block gain that the mode step copies from the block's
// settings: a gain taken into the block settings after that step waits for the next one.
TEST(ChainSnapshot, ThePreAmplifierFollowsThePerBlockGain)
{
    InstanceProcessor p;
    EXPECT_EQ(snapshotChainSettings(p, BlockConfig{}).prEtcGain, 1.0f);
    const struct {
        float committed;
        bool modeStep;
        float chain;
    } steps[] = {{3.0f, true, 3.0f}, {5.0f, false, 3.0f}, {5.0f, true, 5.0f}, {40.0f, true, 40.0f}};
    for (const auto& c : steps) {
        p.settings.preAmpGain = c.committed;
        p.commitSettings();
        p.takeBlockSettings();
        if (c.modeStep)
            p.updateModeFlags();
        EXPECT_EQ(p.blockGain, c.chain) << c.committed << c.modeStep;
        EXPECT_EQ(snapshotChainSettings(p, BlockConfig{}).prEtcGain, c.chain) << c.committed << c.modeStep;
    }
}

// Two passes in modes 4 and 5 follow the instance's high-rate FM path, and with them the final
// gain stays at unity; the mode stays 1 whatever the host return request, whose further output
// conditions this edition has none of.
TEST(ChainSnapshot, TwoPassesInModesFourAndFiveFollowTheHighRatePath)
{
    InstanceProcessor p;
    p.setupB().finalGain = 0.25f;
    for (const bool highRate : {true, false}) {
        p.highRatePath = highRate;
        p.snapshotValue = 4;
        p.snapshotValueOverride = true;
        const ChainContext::ChainSettings s = snapshotChainSettings(p, BlockConfig{});
        EXPECT_EQ(s.dualOutputAllowed, highRate);
        EXPECT_EQ(s.processMode, 1);
        EXPECT_EQ(s.endGain, 1.0f);
    }
}

// The HIYF latch's place is the first high-frequency reconstruction record's, every block.
TEST(ChainSnapshot, TheHiyfPlaceFollowsTheReconstructionRecord)
{
    InstanceProcessor p;
    EXPECT_EQ(snapshotChainSettings(p, BlockConfig{}).hiyfPosition, 2) << "after the multibands, as it starts";
    for (const int32_t place : {0, 1, 2}) {
        p.setupB().levelBlockA.location = place;
        EXPECT_EQ(snapshotChainSettings(p, BlockConfig{}).hiyfPosition, place);
    }
}
