#include "engine/instance/BlockPlan.h"
#include "engine/instance/ModeFlags.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(ModeFlags, TheHighRatePathFollowsTheFmOutputAndTheSampleRate)
{
    struct Case {
        bool fmConfigured;
        int32_t sampleRate;
        int32_t format;
        bool highRate;
    };
    const Case cases[] = {
        {true, 120000, 1, false}, {true, 120001, 1, true}, {true, 48000, 2, true},
        {false, 192000, 2, false}, {true, 48000, 1, false},
    };
    for (const Case& c : cases) {
        ModeFlags::Inputs in;
        in.fmOutputConfigured = c.fmConfigured;
        in.sampleRate = c.sampleRate;
        in.fmOutputFormat = c.format;
        ModeFlags m;
        m.update(in);
        EXPECT_EQ(m.highRatePath, c.highRate) << c.sampleRate << " format " << c.format;
    }
}

TEST(ModeFlags, CompositeSectionsAndTheirStates)
{
    ModeFlags::Inputs in;
    in.compositeAvailable = true;
    in.compositeEnabled = true;
    in.composite2Enabled = true;
    in.stereoEnabled = true;
    in.rdsEnabled = true;
    ModeFlags m;
    m.update(in);
    EXPECT_FALSE(m.outputModeFlag) << "both sections on";
    EXPECT_TRUE(m.stereoActive);
    EXPECT_TRUE(m.rdsActive);
    EXPECT_TRUE(m.compositeStageHeld);

    in.polarStereo = true;
    m.update(in);
    EXPECT_FALSE(m.rdsActive) << "no RDS with polar stereo";
    EXPECT_TRUE(m.polarStereoActive);

    in.compositeEnabled = false;
    m.update(in);
    EXPECT_TRUE(m.outputModeFlag) << "only the second section";
    EXPECT_FALSE(m.stereoActive);

    // Without a composite signal in the instance nothing of it is on.
    in.compositeAvailable = false;
    in.compositeEnabled = true;
    m.update(in);
    EXPECT_FALSE(m.compositeOn || m.composite2On || m.stereoActive || m.rdsActive || m.outputModeFlag);
}

TEST(ModeFlags, InputGainsFollowTheBalance)
{
    struct Case {
        float balance;
        float first;
        float second;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {{4.0f, 2.0f, 4.0f}, {0.25f, 4.0f, 2.0f}, {0.8f, 2.5f, 2.0f},
                          {1.5f, 2.0f, 3.0f}, {1.0f, 2.0f, 2.0f}, {nan, 2.0f, 2.0f}};
    for (const Case& c : cases) {
        ModeFlags::Inputs in;
        in.inputGainBase = 2.0f;
        in.inputBalance = c.balance;
        ModeFlags m;
        m.update(in);
        EXPECT_FLOAT_EQ(m.inputGains[0], c.first) << c.balance;
        EXPECT_FLOAT_EQ(m.inputGains[1], c.second) << c.balance;
    }
}

TEST(ModeFlags, StageModesScaAndTheReturnRequest)
{
    struct Case {
        int32_t setting;
        int32_t order;
        bool mode;
    };
    for (const Case c : {Case{0, 10, false}, Case{0, 11, true}, Case{1, 8, true}, Case{2, 14, false}}) {
        ModeFlags::Inputs in;
        in.stage20ModeSetting = c.setting;
        in.order = c.order;
        ModeFlags m;
        m.update(in);
        EXPECT_EQ(m.stage20Mode, c.mode) << c.setting << " order " << c.order;
    }

    ModeFlags::Inputs in;
    in.scaEnabled1 = in.scaEnabled2 = true;
    in.input2Mode = 4;
    ModeFlags m;
    EXPECT_FALSE(m.update(in)) << "no high-rate path: no SCA";
    in.fmOutputConfigured = true;
    in.fmOutputFormat = 2;
    EXPECT_TRUE(m.update(in));
    EXPECT_TRUE(m.sca1Active && m.sca2Active);
    in.input2Mode = 3;
    EXPECT_FALSE(m.update(in));

    // A return request sets the target; without one the target stays.
    in.hostReturnRequestSet = true;
    in.hostReturnRequest = 5;
    m.update(in);
    in.hostReturnRequestSet = false;
    in.hostReturnRequest = 2;
    m.update(in);
    EXPECT_TRUE(m.hostReturnTargetSet);
    EXPECT_EQ(m.hostReturnTarget, 5);
}

// The linked stage's band: on in its first mode gives stage 7, with its own switch in its second
// mode stage 18; a switch without the second mode, or the second mode without the switch, neither.
TEST(ModeFlags, TheLinkedStagesBandModeChoosesStage07OrStage18)
{
    struct Case {
        bool active;
        int32_t kind;
        bool switch18;
        bool stage07;
        bool stage18;
    };
    const Case cases[] = {
        {true, 1, true, true, false}, {true, 2, true, false, true}, {false, 2, true, false, true},
        {true, 2, false, false, false}, {true, 3, true, false, false},
    };
    for (const Case& c : cases) {
        ModeFlags::Inputs in;
        in.stageState07.active = c.active;
        in.stageState07.kind = c.kind;
        in.stageSwitch[18] = c.switch18;
        ModeFlags m;
        m.update(in);
        EXPECT_EQ(m.stage07, c.stage07) << c.active << " kind " << c.kind << " switch " << c.switch18;
        EXPECT_EQ(m.stage18, c.stage18) << c.active << " kind " << c.kind << " switch " << c.switch18;
    }
}

TEST(BlockPlanComposite, ScaEdgesRatesAndTheMainShare)
{
    BlockPlan plan;
    BlockPlan::Inputs pin;
    pin.rate = 96000.0f;
    pin.order = 11;
    pin.highRatePath = true;
    BlockPlan::RatePlan ratePlan;
    plan.prepare(pin, ratePlan);
    EXPECT_EQ(plan.rateRaise, 2);
    EXPECT_EQ(plan.rateDivisor, 2);

    ModeFlags::Inputs min;
    min.compositeAvailable = true;
    min.compositeEnabled = true;
    min.stereoEnabled = true;
    min.rdsEnabled = true;
    min.fmOutputConfigured = true;
    min.fmOutputFormat = 2;
    min.scaEnabled1 = true;
    min.input2Mode = 4;
    ModeFlags modes;
    modes.update(min);

    BlockPlan::CompositeInputs in;
    in.sampleRate = 96000;
    in.rdsLevel = 4.0f;
    in.pilotLevel = 9.0f;
    in.scaLevel[0] = 10.0f;
    in.fmOutputRunning = true;
    in.fmOutputFormat = 2;
    plan.planComposite(modes, in);
    EXPECT_FLOAT_EQ(plan.scaBand[0].upperEdge, 67000.0f + 250.0f + 7000.0f);
    EXPECT_FLOAT_EQ(plan.scaBand[0].lowerEdge, 67000.0f - 250.0f - 7000.0f);
    EXPECT_FLOAT_EQ(plan.scaBand[1].upperEdge, 92000.0f + 250.0f + 7000.0f);
    EXPECT_FLOAT_EQ(plan.scaBand[0].rate, 192000.0f);
    EXPECT_EQ(plan.ioRate[0], 192000) << "the FM output at the raised rate";
    EXPECT_EQ(plan.ioRate[4], 96000);
    EXPECT_TRUE(plan.fmOutputRaised);
    const float rates[5] = {48000.0f, 96000.0f, 192000.0f, 192000.0f, 48000.0f};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(plan.stageRates[i], rates[i]) << i;
    // RDS (192 kHz >= 120 kHz), pilot (>= 38 kHz) and SCA 1 (>= 150 kHz) take their shares.
    EXPECT_NEAR(plan.mainShare, 0.77f, 1e-6f);
    EXPECT_TRUE(plan.compositeHighRate);
    EXPECT_TRUE(plan.compositeHighRate4x) << "raised 2 x divided 2";
    EXPECT_EQ(plan.rateMultiplierPerDivisor, 2);

    // Nothing of the composite in the instance: the main channel keeps everything.
    ModeFlags off;
    off.update(ModeFlags::Inputs{});
    plan.planComposite(off, in);
    EXPECT_FLOAT_EQ(plan.mainShare, 1.0f);
    EXPECT_FALSE(plan.heldStageActive || plan.stageRelease || plan.compositeHighRateAny);
}
