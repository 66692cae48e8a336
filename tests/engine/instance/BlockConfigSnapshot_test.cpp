#include "dsp/chain/BlockConfig.h"
#include "dsp/chain/BlockConfigA.h"
#include "engine/framework/ChainContext.h"
#include "engine/instance/BlockDriver.h"
#include "engine/instance/DisplayCapture.h"
#include "engine/instance/InstanceProcessor.h"
#include "engine/instance/IoHub.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <type_traits>

namespace {

// One frame of two channels through the driver with a set-up asked for, as the processing thread
// hands a block over, at the given rate; the block configuration framework B's chain threads
// get with the next block.
BlockConfig configAfterSetUp(InstanceProcessor& p, BlockDriver& driver, float rate = 48000.0f)
{
    p.setSampleStep(&driver);
    float samples[2] = {};
    driver.runBlock(p, &samples[0], rate, true, 0, 0.0f);
    driver.runBlock(p, &samples[1], rate, false, 1, 0.0f);
    p.setSampleStep(nullptr);
    ChainContext::ChainSettings settings;
    EXPECT_TRUE(p.chainContextB().readSettings(settings));
    return settings.blockConfig;
}

BlockConfig configAfterSetUp(InstanceProcessor& p)
{
    BlockDriver driver;
    return configAfterSetUp(p, driver);
}

// The first composite section on (the processor lets the modes through and setup B's FM mode is
// on), without its pre-emphasis stage unless asked.
void compositeOn(InstanceProcessor& p, bool stage = false)
{
    p.fmModesEnabled = true;
    p.setupB().fmSettings.fmMode = true;
    p.setupB().fmSettings.preEmphasis = stage;
}

} // namespace

// The high-latency stage needs long blocks: its long member from order 12, its medium member
// from 11, both only while its switch is on.
TEST(BlockConfigSnapshot, TheHighLatencyStageFollowsTheBlockOrder)
{
    const struct {
        int32_t order;
        bool enabled;
        bool longBlocks, medium;
    } cases[] = {{10, true, false, false}, {11, true, false, true}, {12, true, true, true}, {12, false, false, false}};
    for (const auto& c : cases) {
        InstanceProcessor p;
        p.settings.blockSizeSetting = c.order;
        p.commitSettings();
        p.setupB().highLatencyStage.enabled = c.enabled;
        const BlockConfig config = configAfterSetUp(p);
        EXPECT_EQ(config.stage25Long, c.longBlocks) << c.order << " " << c.enabled;
        EXPECT_EQ(config.stage25Medium, c.medium) << c.order << " " << c.enabled;
        // The collect step's copy is the configuration's.
        EXPECT_EQ(p.chainContextB().auxStageActive.load(), c.longBlocks) << c.order << " " << c.enabled;
    }
}

// The first level block's count reaches the configuration as the stage's mode, whatever its
// switch says.
TEST(BlockConfigSnapshot, TheFirstLevelBlocksCountIsTheStagesMode)
{
    for (const int32_t count : {2, 0, 1}) {
        InstanceProcessor p;
        p.setupB().levelBlockA.location = count;
        EXPECT_EQ(configAfterSetUp(p).stageMode35, count);
    }
}

// The paired stage's three members need the third path gate, the pair record's switch and each
// member's own switch (its two sets and the pair table).
TEST(BlockConfigSnapshot, ThePairedStageNeedsTheThirdGateThePairAndItsOwnSwitch)
{
    const struct {
        bool gateC, pairs, set0, set1, table;
        bool a, b, c;
    } cases[] = {
        {true, true, true, false, true, true, false, true},   {true, true, false, true, false, false, true, false},
        {false, true, true, true, true, false, false, false}, {true, false, true, true, true, false, false, false},
    };
    for (const auto& c : cases) {
        InstanceProcessor p;
        p.setupBGates[2] = c.gateC;
        p.setupB().pairParams.on = c.pairs;
        p.setupB().pairParams.sets[0].enabled = c.set0;
        p.setupB().pairParams.sets[1].enabled = c.set1;
        p.setupB().pairParams.selection = 3;
        p.setupB().pairTable.active = c.table;
        const BlockConfig config = configAfterSetUp(p);
        EXPECT_EQ(config.stage34A, c.a) << c.gateC << c.pairs << c.set0 << c.set1 << c.table;
        EXPECT_EQ(config.stage34B, c.b) << c.gateC << c.pairs << c.set0 << c.set1 << c.table;
        EXPECT_EQ(config.stage34C, c.c) << c.gateC << c.pairs << c.set0 << c.set1 << c.table;
        EXPECT_EQ(config.stageMode34, 3);
    }
}

// A spectral run (here the short-block stage below order 11) keeps the same block size only
// while the reduced rate leaves the frame at the processing rate as long as the reduced one.
TEST(BlockConfigSnapshot, SameBlockSizeNeedsASpectralRunAndEqualFrames)
{
    const struct {
        const char* what;
        int32_t order;
        bool stage15;
        bool reducedRate;
        bool same, shortStage;
    } cases[] = {
        {"short stage, full rate", 10, true, false, true, true},
        {"no spectral run", 10, false, false, false, false},
        {"long blocks", 11, true, false, false, false},
        // 1024 frames at 32 kHz are 1536 at the processing rate of 48 kHz.
        {"reduced rate", 10, true, true, false, true},
    };
    for (const auto& c : cases) {
        InstanceProcessor p;
        p.settings.blockSizeSetting = c.order;
        p.settings.processAt38k = c.reducedRate;
        p.settings.processAt38kAutoTarget = false;
        p.settings.processAt38kTarget = 16000;
        p.commitSettings();
        p.updateFlagOption = c.stage15;
        p.setupB().leadSwitchK = c.stage15;
        const BlockConfig config = configAfterSetUp(p);
        EXPECT_EQ(config.sameBlockSize, c.same) << c.what;
        EXPECT_EQ(config.stage15Short, c.shortStage) << c.what;
        EXPECT_FALSE(config.decimated) << c.what;
    }
}

// A stage hold is pending for the first section while it runs its stage; the second section
// alone holds only the general member.
TEST(BlockConfigSnapshot, TheHoldMembersFollowTheCompositeSectionsStages)
{
    const struct {
        const char* what;
        bool available, first, emphasis;
        int32_t standard;
        bool second, secondStage;
        bool compositeHold, stageHold;
    } cases[] = {
        {"first section with its stage", true, true, true, 0, false, false, true, true},
        {"no emphasis standard", true, true, true, -1, false, false, false, false},
        {"no pre-emphasis", true, true, false, 0, false, false, false, false},
        {"modes not let through", false, true, true, 0, false, false, false, false},
        {"second section alone with its stage", true, false, false, 0, true, true, false, true},
        {"second section without its stage", true, false, false, 0, true, false, false, false},
    };
    for (const auto& c : cases) {
        InstanceProcessor p;
        p.fmModesEnabled = c.available;
        auto& fm = p.setupB().fmSettings;
        fm.fmMode = c.first;
        fm.preEmphasis = c.emphasis;
        p.setupB().modeTable.emphasisChoice = c.standard;
        fm.modeB = c.second;
        fm.rateSwitch = c.secondStage;
        const BlockConfig config = configAfterSetUp(p);
        EXPECT_EQ(config.compositeHoldPending, c.compositeHold) << c.what;
        EXPECT_EQ(config.stageHoldPending, c.stageHold) << c.what;
        EXPECT_EQ(config.compositeStageOn, c.available && c.first && c.emphasis && c.standard >= 0) << c.what;
        EXPECT_EQ(config.secondStageOn, c.available && !c.first && c.second && c.secondStage) << c.what;
    }
}

TEST(BlockConfigSnapshot, PilotAndRdsCombineUnlessThePilotIsIgnored)
{
    const struct {
        bool ignored;
        float level;
    } cases[] = {{false, 0.01f * std::sqrt(97.0f)}, {true, 0.04f}};
    for (const auto& c : cases) {
        InstanceProcessor p;
        auto& fm = p.setupB().fmSettings;
        fm.pilotLevelPercent = 9.0f;
        fm.rdsLevelPercent = 4.0f;
        fm.pilotExcluded = c.ignored;
        EXPECT_FLOAT_EQ(configAfterSetUp(p).pilotRdsLevel, c.level) << c.ignored;
    }
}

// The second section's gain goes on the first gain or, with a gain target, the second (never
// below 1.0), its trim on the third; all three are unity while the gains are off. The processor
// keeps the same three, under both of their names.
TEST(BlockConfigSnapshot, TheCompositeGainsFollowTheGainTarget)
{
    const struct {
        bool gains;
        int32_t target;
        float gain;
        float a, b, c;
    } cases[] = {
        {false, 0, 3.0f, 1.0f, 1.0f, 1.0f}, {true, 0, 0.5f, 1.0f, 1.0f, 0.7f},
        {true, 0, 2.0f, 2.0f, 1.0f, 0.7f},  {true, 2, 3.0f, 1.0f, 3.0f, 0.7f},
    };
    for (const auto& c : cases) {
        InstanceProcessor p;
        p.fmModesEnabled = true;
        auto& fm = p.setupB().fmSettings;
        fm.modeB = true;
        fm.gainSwitch = c.gains;
        fm.gainMode = c.target;
        fm.gainValue = c.gain;
        fm.gainValueB = 0.7f;
        const BlockConfig config = configAfterSetUp(p);
        EXPECT_FLOAT_EQ(config.compositeGainA, c.a) << c.gains << " " << c.target << " " << c.gain;
        EXPECT_FLOAT_EQ(config.compositeGainB, c.b) << c.gains << " " << c.target << " " << c.gain;
        EXPECT_FLOAT_EQ(config.compositeGainC, c.c) << c.gains << " " << c.target << " " << c.gain;
        EXPECT_FLOAT_EQ(p.blockFactorA, c.a) << c.gains << " " << c.target << " " << c.gain;
        EXPECT_FLOAT_EQ(p.blockFactorB, c.b) << c.gains << " " << c.target << " " << c.gain;
        EXPECT_FLOAT_EQ(p.blockFactorC, c.c) << c.gains << " " << c.target << " " << c.gain;
    }
}

// Heavy processing needs the composite with its ratio control and both composite options for
// it; from the third level on the strict switch blocks it.
TEST(BlockConfigSnapshot, HeavyProcessingNeedsTheCompositeOptionsAndNoStrictBlock)
{
    const struct {
        bool composite, optionD, ratio, optionF;
        int32_t heavy;
        bool strict;
        bool allowed;
    } cases[] = {
        {true, true, true, true, 1, false, true},   {true, true, true, true, 3, true, false},
        {true, true, true, true, 3, false, true},   {true, true, true, true, 2, true, true},
        {false, true, true, true, 1, false, false}, {true, false, true, true, 1, false, false},
        {true, true, false, true, 1, false, false}, {true, true, true, false, 1, false, false},
    };
    for (const auto& c : cases) {
        InstanceProcessor p;
        p.settings.quality = c.heavy;
        p.commitSettings();
        if (c.composite)
            compositeOn(p);
        p.ratioControlSetting = c.ratio;
        p.qualityOptionFlag = c.strict;
        p.setupB().fmSettings.switchB = c.optionD;
        p.setupB().fmSettings.switchE = c.optionF;
        const BlockConfig config = configAfterSetUp(p);
        EXPECT_EQ(config.heavyProcessingAllowed, c.allowed)
            << c.composite << c.optionD << c.ratio << c.optionF << " " << c.heavy << c.strict;
        EXPECT_EQ(config.heavyProcessingBlock, c.heavy);
    }
}

// The hold of the high-rate path (stereo with ratio control at a high-path rate of 120 kHz on an
// FM output) takes hold one set-up after the rate: then the gains are unity, the main level is
// full and heavy processing needs no second option.
TEST(BlockConfigSnapshot, TheCompositeHoldOverridesTheGainsAndTheMainLevel)
{
    InstanceProcessor p;
    p.settings.inputSampleRate = 192000;
    p.commitSettings();
    p.ioHub().connectionEnabled[IoHub::kFmOutput].store(true);
    compositeOn(p);
    auto& fm = p.setupB().fmSettings;
    fm.stereoEncoder = true;
    fm.modeB = true;
    fm.gainSwitch = true;
    fm.gainValue = 2.0f;
    fm.switchB = true;
    p.gainsWithComposite = true;
    p.ratioControlSetting = true;
    BlockDriver driver;
    BlockConfig config = configAfterSetUp(p, driver, 192000.0f);
    EXPECT_FALSE(config.compositeHold) << "the first set-up has no previous rate";
    EXPECT_FLOAT_EQ(config.compositeGainA, 2.0f);
    EXPECT_FALSE(config.heavyProcessingAllowed);
    config = configAfterSetUp(p, driver, 192000.0f);
    ASSERT_TRUE(config.compositeHold);
    EXPECT_TRUE(p.setupFactorSelect);
    EXPECT_FLOAT_EQ(config.compositeGainA, 1.0f);
    EXPECT_FLOAT_EQ(config.compositeGainB, 1.0f);
    EXPECT_FLOAT_EQ(config.compositeGainC, 1.0f);
    EXPECT_FLOAT_EQ(config.mainLevel, 1.0f);
    EXPECT_TRUE(config.heavyProcessingAllowed);
}

// The host return target is served only while the composite path forces it: here the ratio
// control outside its dead band (the bounds themselves count as outside).
TEST(BlockConfigSnapshot, TheReturnTargetNeedsARatioOutsideTheDeadBand)
{
    const struct {
        bool targetSet;
        float ratio;
        int32_t target;
    } cases[] = {{false, 0.5f, 1}, {true, 1.0f, 1},  {true, 0.995f, 1}, {true, 1.005f, 1},
                 {true, 0.99f, 3}, {true, 0.98f, 3}, {true, 1.01f, 3},  {true, 1.02f, 3}};
    for (const auto& c : cases) {
        InstanceProcessor p;
        p.settings.winampOutputOverrule = c.targetSet;
        p.settings.winampOutputOverruleTarget = 3;
        p.commitSettings();
        compositeOn(p);
        p.ratioControlSetting = true;
        p.controlRatioSetting = c.ratio;
        EXPECT_EQ(configAfterSetUp(p).returnTarget, c.target) << c.targetSet << " " << c.ratio;
    }
}

// The chain holds back for the composite's other components what the set-up leaves of the main
// channel's share, and the main level is that share while stereo runs.
TEST(BlockConfigSnapshot, TheSharesComeFromTheSetUpsMainShare)
{
    InstanceProcessor p;
    compositeOn(p);
    p.setupB().fmSettings.stereoEncoder = true;
    p.setupB().fmSettings.pilotLevelPercent = 9.0f;
    const BlockConfig config = configAfterSetUp(p);
    EXPECT_NEAR(config.auxiliaryShare, 0.09f, 1e-6f);
    EXPECT_FLOAT_EQ(config.mainLevel, 0.91f);
    EXPECT_FLOAT_EQ(config.mainShareInverse, 1.0f / 0.91f);
    EXPECT_TRUE(config.compositeOnFlag);
    EXPECT_TRUE(config.widePath);
}

// Each set-up arms the display exactly while its window is shown and not in the tray.
TEST(BlockConfigSnapshot, TheDisplayIsArmedWhileShownAndNotInTheTray)
{
    const struct {
        bool shown, inTray, visible;
    } cases[] = {{false, false, false}, {true, false, true}, {true, true, false}, {false, true, false}};
    InstanceProcessor p;
    for (const auto& c : cases) {
        p.displayCapture().guiShown.store(c.shown);
        p.displayCapture().inTray.store(c.inTray);
        EXPECT_EQ(configAfterSetUp(p).displayArmed, c.visible) << c.shown << " " << c.inTray;
    }
}

// The delay stage runs behind the second path gate, which is on from the construction; the
// update option gates only the short-block stage of the mode fields, never the delay stage.
TEST(BlockConfigSnapshot, TheDelayStageNeedsTheSecondPathGateNotTheUpdateOption)
{
    const struct {
        const char* what;
        bool gateB, delayStage, updateOption;
        bool s31, s15;
    } cases[] = {
        {"delay stage, gates as constructed", true, true, false, true, false},
        {"delay stage with the update option", true, true, true, true, true},
        {"update option, delay stage off", true, false, true, false, true},
        {"second gate closed", false, true, true, false, true},
    };
    for (const auto& c : cases) {
        InstanceProcessor p;
        p.settings.blockSizeSetting = 10;
        p.commitSettings();
        p.setupBGates[1] = c.gateB;
        p.setupB().delayStageTable.enabled = c.delayStage;
        p.updateFlagOption = c.updateOption;
        p.setupB().leadSwitchK = true;
        const BlockConfig config = configAfterSetUp(p);
        EXPECT_EQ(config.stage31, c.s31) << c.what;
        EXPECT_EQ(config.stage15Short, c.s15) << c.what;
        EXPECT_FALSE(config.stage15LongFixed) << c.what;
        EXPECT_FALSE(config.stage15LongFree) << c.what;
        EXPECT_EQ(config.sameBlockSize, c.s15) << c.what;
    }
}

// The on switches of the nine-band blocks reach their stage terms, and the fifth block's second
// switch runs its stage only while the fourth and the fifth block are both on.
TEST(BlockConfigSnapshot, TheNineBandBlocksSwitchTheirStages)
{
    struct Case {
        const char* what;
        bool first, second, fourth, fifth, fifthSecond;
        bool s06, s21, s10, s12, s36;
    };
    const Case cases[] = {
        {"all off", false, false, false, false, false, false, false, false, false, false},
        {"first block", true, false, false, false, false, true, false, false, false, false},
        {"second block", false, true, false, false, false, false, false, false, false, false},
        {"fourth block", false, false, true, false, false, false, false, true, false, false},
        {"fifth block", false, false, false, true, false, false, false, false, true, false},
        {"fourth and fifth, no second switch", false, false, true, true, false, false, false, true, true, false},
        {"fourth and fifth with the second switch", false, false, true, true, true, false, false, true, true, true},
        {"second switch without the fourth", false, false, false, true, true, false, false, false, true, false},
        {"second switch without the fifth", false, false, true, false, true, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        InstanceProcessor p;
        // With the ratio control on, the second block's switch still links no stage.
        p.ratioControlSetting = true;
        InstanceProcessingSetupB& b = p.setupB();
        b.nineBandA.enabled = c.first;
        b.nineBandB.enabled = c.second;
        b.nineBandD.enabled = c.fourth;
        b.nineBandE.enabled = c.fifth;
        b.nineBandE.switchM = c.fifthSecond;
        const BlockConfig config = configAfterSetUp(p);
        EXPECT_EQ(config.stage06, c.s06) << c.what;
        EXPECT_EQ(config.stage21Linked, c.s21) << c.what;
        EXPECT_EQ(config.stage10, c.s10) << c.what;
        EXPECT_EQ(config.stage12, c.s12) << c.what;
        EXPECT_EQ(config.stage36, c.s36) << c.what;
    }
}

// The linked stage holds only while the first parameter record's on switch and the ratio
// control are both on; the second nine-band block's switch plays no part in it.
TEST(BlockConfigSnapshot, TheLinkedStageFollowsTheFirstParameterRecordWithTheRatioControl)
{
    const struct {
        const char* what;
        bool record, ratio, secondBlock;
        bool s21;
    } cases[] = {
        {"record and ratio control", true, true, false, true},
        {"record without ratio control", true, false, false, false},
        {"ratio control alone", false, true, false, false},
        {"second nine-band block with ratio control", false, true, true, false},
    };
    for (const auto& c : cases) {
        InstanceProcessor p;
        p.ratioControlSetting = c.ratio;
        p.setupB().paramRecordA.enabled = c.record;
        p.setupB().nineBandB.enabled = c.secondBlock;
        const BlockConfig config = configAfterSetUp(p);
        EXPECT_EQ(config.stage21Linked, c.s21) << c.what;
        EXPECT_EQ(p.modeFields.stage21Linked, c.s21) << c.what;
    }
}

// The first switch of the third and of the fourth channel matrix reaches the configuration
// unchanged; the other switches of those matrices do not.
TEST(BlockConfigSnapshot, TheLastTwoChannelMatricesSwitchTheirStages)
{
    struct Case {
        const char* what;
        int matrix;
        int flag;
        bool s39, s40;
    };
    const Case cases[] = {
        {"none", -1, 0, false, false},
        {"third matrix's first flag", 2, 0, true, false},
        {"fourth matrix's first flag", 3, 0, false, true},
        {"third matrix's second flag", 2, 1, false, false},
        {"fourth matrix's second flag", 3, 1, false, false},
    };
    for (const Case& c : cases) {
        InstanceProcessor p;
        if (c.matrix >= 0)
            p.setupB().channelMatrix[c.matrix].flags[c.flag] = true;
        const BlockConfig config = configAfterSetUp(p);
        EXPECT_EQ(config.stage39, c.s39) << c.what;
        EXPECT_EQ(config.stage40, c.s40) << c.what;
        EXPECT_FALSE(config.stage41) << c.what << ": a matrix switch is not stage 41's";
    }
}

// The leading switch of the sixth parameter record is copied into stage 41 by both snapshots,
// framework B's block configuration and framework A's chain settings; its other switches are not.
TEST(BlockConfigSnapshot, TheSixthParameterRecordsLeadingSwitchReachesStage41)
{
    const struct {
        const char* what;
        bool switchA, switchB, switchD;
        bool s41;
    } cases[] = {
        {"off", false, false, false, false},
        {"leading switch", true, false, false, true},
        {"second and fourth switch", false, true, true, false},
    };
    for (const auto& c : cases) {
        InstanceProcessor p;
        auto& record = p.setupB().paramRecordF;
        record.switchA = c.switchA;
        record.switchB = c.switchB;
        record.switchD = c.switchD;
        EXPECT_EQ(configAfterSetUp(p).stage41, c.s41) << c.what;
        BlockConfig a;
        BlockDriver::fillBlockConfig(p, BlockPlan{}, a, 0);
        EXPECT_EQ(a.stage41, c.s41) << c.what;
    }
}

// The leading header byte of the table the fourth late sourced block is fed from is copied, as
// it stands, into its stage term.
TEST(BlockConfigSnapshot, TheFourthLateSourceTablesSwitchReachesItsStage)
{
    for (bool on : {false, true}) {
        InstanceProcessor p;
        ASSERT_EQ(p.setupB().sourcedBlockD.kindRecord, &p.setupB().sourceTableD);
        p.setupB().sourceTableD.enabledByte = on;
        EXPECT_EQ(configAfterSetUp(p).stage17, on);
    }
}

// The band sourced block 1 is fed from, reached through that block's link, gives the stage-18
// term its switch; the term holds only while the linked stage's band is in its second mode.
TEST(BlockConfigSnapshot, TheFirstSourceBandsSwitchReachesStage18InItsSecondMode)
{
    struct Case {
        bool on;
        int32_t mode;
        bool stage07;
        bool stage18;
    };
    const Case cases[] = {
        {true, 2, false, true}, {true, 1, true, false}, {false, 2, false, false}, {true, 3, false, false},
    };
    for (const Case& c : cases) {
        InstanceProcessor p;
        NineBandBand* band = p.setupB().sourcedBlock1.kindRecord;
        ASSERT_NE(band, nullptr);
        ASSERT_EQ(p.setupB().linkedStage.sourceBand, band);
        band->enabledByte = c.on;
        band->modeB = c.mode;
        const BlockConfig config = configAfterSetUp(p);
        EXPECT_EQ(config.stage07, c.stage07) << c.on << " mode " << c.mode;
        EXPECT_EQ(config.stage18, c.stage18) << c.on << " mode " << c.mode;
    }
}

// Framework A's record is made by the same member rules as framework B's, from the same
// processor and plan, with framework A's fixed values on top; the capture leaves the applied hold
// and the composite gains on the processor as framework B's snapshot does.
TEST(BlockConfigSnapshot, FrameworkAsRecordTakesFrameworkBsRulesUnderItsOwnFixedValues)
{
    InstanceProcessor p;
    p.createFrameworkA();
    ASSERT_NE(p.chainContextA(), nullptr);
    // Decimated processing, a forced return target, heavy processing by its options, and the
    // composite with stereo, pilot and RDS and the second section's gains.
    p.settings.winampOutputOverrule = true;
    p.settings.winampOutputOverruleTarget = 3;
    p.settings.quality = 2;
    p.commitSettings();
    p.planWorkingRate.store(48000.0f);
    compositeOn(p);
    auto& fm = p.setupB().fmSettings;
    fm.stereoEncoder = true;
    fm.pilotLevelPercent = 9.0f;
    fm.rdsLevelPercent = 4.0f;
    fm.modeB = true;
    fm.gainSwitch = true;
    fm.gainValue = 2.0f;
    fm.gainValueB = 0.7f;
    fm.switchB = true;
    fm.switchE = true;
    p.gainsWithComposite = true;
    p.ratioControlSetting = true;
    p.controlRatioSetting = 0.98f;
    // Stage switches framework A takes and ones it keeps off, the short-block stage at long blocks
    // and a few of the processor's options.
    p.setupB().bandRecordA.enabled = true;
    p.setupB().virivuzed.enabled = true;
    p.setupB().levelBlockA.on = true;
    p.setupB().levelBlockA.location = 2;
    p.setupB().levelAux.value = 5;
    p.updateFlagOption = true;
    p.setupB().leadSwitchK = true;
    p.option01 = true;
    p.option03 = 7;
    p.value07 = 0.3f;
    p.displayCapture().guiShown.store(true);
    BlockDriver driver;
    const BlockConfig b = configAfterSetUp(p, driver, 96000.0f);
    // The set-up is far from the defaults.
    ASSERT_TRUE(b.decimated);
    ASSERT_EQ(b.returnTarget, 3);
    ASSERT_FLOAT_EQ(b.compositeGainA, 2.0f);
    ASSERT_FLOAT_EQ(b.pilotRdsLevel, 0.01f * std::sqrt(97.0f));
    ASSERT_TRUE(b.heavyProcessingAllowed);
    ASSERT_TRUE(b.stage35);
    ASSERT_TRUE(b.displayArmed);
    ASSERT_TRUE(b.stage15LongFixed || b.stage15LongFree);
    ASSERT_FALSE(b.sameBlockSize);

    p.blockFactorA = p.blockFactorB = p.blockFactorC = -1.0f;
    p.setupFactorSelect = true;
    ASSERT_FALSE(p.feedFrameworkA(96000.0f, 96000.0f, true, driver.plan()));
    ChainContext::ChainSettings settings;
    ASSERT_TRUE(p.chainContextA()->readSettings(settings));
    const BlockConfigA& a = settings.blockConfigA;

    // Framework B's members with framework A's own head of three set flags.
    BlockConfigA expected;
    static_cast<BlockConfigMembers&>(expected) = b;
    for (bool& flag : expected.clearedFlags)
        flag = true;
    expected.parallelProcessing = false;
    expected.sameBlockSize = true;
    expected.stage25Long = expected.stage25Medium = false;
    expected.stage20BoostOnly = b.stage20Boost;
    expected.stage15Short = expected.stage15LongFixed = expected.stage15LongFree = false;
    expected.stage30 = expected.stage31 = expected.stage35 = false;
    expected.stage34A = expected.stage34B = expected.stage34C = false;
    expected.stage37On = expected.stage37Off = expected.stage38 = false;
    expected.stage20Boost = false;
    expected.longBlockOption = expected.stage20Mode = expected.option09 = false;
    expected.stage21Linked = expected.bs412Active = false;
    expected.rateCorrection = 0.0f;
    expected.controlRatio = 1.0f;
    expected.linkedStage = expected.ratioControl = expected.displayArmed = expected.highPathFlag = false;
    expected.stageReleaseAny = b.compositeStageOn || b.secondStageOn;
    expected.stageRelease = true;
    expected.heavyProcessingBlock = 4;

    EXPECT_EQ(a.returnTarget, 3);
    EXPECT_FLOAT_EQ(a.compositeGainA, 2.0f);
    EXPECT_FLOAT_EQ(a.compositeGainC, 0.7f);
    EXPECT_FLOAT_EQ(a.mainLevel, b.mainLevel);
    EXPECT_FLOAT_EQ(a.pilotRdsLevel, b.pilotRdsLevel);
    EXPECT_TRUE(a.heavyProcessingAllowed);
    EXPECT_TRUE(a.decimated && a.widePath && a.wideOrComposite);
    EXPECT_EQ(a.stageMode35, 2);
    EXPECT_TRUE(a.sameBlockSize) << "the short-block stage counts at any block order";
    EXPECT_TRUE(a == expected) << "every other member follows framework B's rules";
    EXPECT_FALSE(p.setupFactorSelect) << "the capture applies the hold as it stands";
    EXPECT_FLOAT_EQ(p.blockFactorA, 2.0f);
    EXPECT_FLOAT_EQ(p.blockFactorB, 1.0f);
    EXPECT_FLOAT_EQ(p.blockFactorC, 0.7f);
}

// Framework A's block configuration is a record of its own, with three cleared flags in front of
// the members it shares with framework B's seven-flag record; framework A's chain context carries
// it and leaves framework B's record at its start values.
TEST(BlockConfigSnapshot, FrameworkAsRecordIsItsOwnWithThreeClearedFlags)
{
    static_assert(!std::is_same_v<BlockConfigA, BlockConfig>);
    static_assert(std::size(BlockConfigA{}.clearedFlags) == 3);
    static_assert(std::size(BlockConfig{}.clearedFlags) == 7);
    static_assert(std::is_base_of_v<BlockConfigMembers, BlockConfigA> && std::is_base_of_v<BlockConfigMembers, BlockConfig>);

    InstanceProcessor p;
    p.createFrameworkA();
    ASSERT_NE(p.chainContextA(), nullptr);
    p.commitSettings();
    p.takeBlockSettings();
    p.modeFields.controlRatio = 0.5f;
    BlockDriver driver;
    driver.prepareBlock(p, 48000.0f);
    ASSERT_FALSE(p.feedFrameworkA(48000.0f, 48000.0f, true, driver.plan()));
    ChainContext::ChainSettings settings;
    ASSERT_TRUE(p.chainContextA()->readSettings(settings));
    for (bool flag : settings.blockConfigA.clearedFlags)
        EXPECT_TRUE(flag);
    EXPECT_EQ(settings.blockConfigA.controlRatio, 1.0f);
    EXPECT_EQ(settings.blockConfigA.heavyProcessingBlock, 4);
    EXPECT_TRUE(settings.blockConfig == BlockConfig{}) << "framework B's record is not framework A's";
}

// The capture fills the record it is given. With the boost stage in its mode (stage 15 clear,
// equal block sizes) the block sizes count as the same in framework A's record and not in
// framework B's; with the composite stage active but held the release-any flag is 1 in framework
// A's record and 0 in framework B's.
TEST(BlockConfigSnapshot, FrameworkAsCaptureCountsTheBoostStageAndTheHeldCompositeStage)
{
    const struct {
        const char* what;
        bool boost, boostMode, compositeStage, compositeHeld;
        bool sameA, sameB, releaseA, releaseB;
    } cases[] = {
        {"nothing", false, false, false, false, false, false, false, false},
        {"boost in its mode", true, true, false, false, true, false, false, false},
        {"boost alone", true, false, false, false, true, true, false, false},
        {"composite stage held", false, false, true, true, false, false, true, false},
        {"composite stage free", false, false, true, false, false, false, true, true},
    };
    for (const auto& c : cases) {
        InstanceProcessor p;
        ASSERT_EQ(p.planGeometry().frameLength, p.blockGeometry().frameLength) << "equal block sizes";
        p.stage20Boost = c.boost;
        p.stage20Mode = c.boostMode;
        p.modeFields.stage15 = false;
        p.modeFields.compositeStageActive = c.compositeStage;
        p.modeFields.compositeStageHeld = c.compositeHeld;
        BlockConfig b;
        BlockDriver::fillBlockConfig(p, BlockPlan{}, b, 0);
        BlockConfigA a;
        p.snapshotBlockConfigA(a, BlockPlan{});
        EXPECT_EQ(a.sameBlockSize, c.sameA) << c.what;
        EXPECT_EQ(b.sameBlockSize, c.sameB) << c.what;
        EXPECT_EQ(a.stageReleaseAny, c.releaseA) << c.what;
        EXPECT_EQ(b.stageReleaseAny, c.releaseB) << c.what;
        EXPECT_TRUE(a.stageRelease) << c.what;
        EXPECT_EQ(a.returnTarget, b.returnTarget) << c.what;
        EXPECT_EQ(a.compositeGainA, b.compositeGainA) << c.what;
    }
}
