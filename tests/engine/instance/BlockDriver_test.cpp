#include "dsp/chain/BlockConfig.h"
#include "dsp/chain/FftBandpass.h"
#include "dsp/chain/FftLowpass.h"
#include "dsp/chain/ZidudChain.h"
#include "dsp/spectral/SpectralBigfBlock.h"
#include "dsp/spectral/StftGeometry.h"
#include "core/MessageChannel.h"
#include "engine/framework/ChainContext.h"
#include "engine/framework/DelayBank.h"
#include "engine/framework/FrameGeometry.h"
#include "engine/framework/FrameworkA.h"
#include "engine/framework/FrameworkB.h"
#include "engine/framework/TimingStats.h"
#include "engine/instance/BlockDriver.h"
#include "engine/instance/ChainSnapshot.h"
#include "engine/instance/InstanceProcessor.h"
#include "engine/instance/IoHub.h"
#include "engine/instance/ProcessingState.h"
#include "tests/support/HeapCallCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace {

// Frames through the driver: frame f carries value base + f on channel c (+ 1000 c); the host's
// values come back in the same place.
// One recording step as the driver's frame completion makes it: the state's head, then the
// state's recording with the loads as last measured.
void recordPeriod(BlockDriver& driver, InstanceProcessor& p, int32_t frames, int32_t decimation)
{
    driver.fillStateHead(p, decimation);
    driver.recordState(p, frames);
}

std::vector<float> runFrames(BlockDriver& driver, InstanceProcessor& p, int frames, int channels, float base)
{
    std::vector<float> samples;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            float s = base + static_cast<float>(f) + 1000.0f * static_cast<float>(c);
            driver.runBlock(p, &s, 48000.0f, f == 0, c, 0.0f);
            samples.push_back(s);
        }
    return samples;
}

} // namespace

TEST(BlockDriver, ReturnModeFollowsTheHostReturnTarget)
{
    struct Case {
        bool set;
        int32_t target;
        int32_t mode;
    };
    const Case cases[] = {{false, 0, 2}, {false, 2, 2}, {true, 0, 1}, {true, 1, 1}, {true, 2, 0},
                          {true, 3, 2},  {true, 6, 2},  {true, 7, 1}, {true, -1, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(BlockDriver::returnModeFor(c.set, c.target), c.mode) << c.set << " " << c.target;
}

TEST(BlockDriver, TheHostGetsThePreviousFrameOneFrameLate)
{
    for (int channels : {1, 2}) {
        InstanceProcessor p;
        p.inputChannels = channels;
        // "Unprocessed input": the framework hands the frame back as submitted.
        p.settings.winampOutputOverrule = true;
        p.settings.winampOutputOverruleTarget = 2;
        p.commitSettings();
        BlockDriver driver;
        p.setSampleStep(&driver);
        const std::vector<float> out = runFrames(driver, p, 64, channels, 1.0f);
        EXPECT_EQ(p.frameworkB().normalSource.load(), 0);
        for (int c = 0; c < channels; ++c) {
            EXPECT_EQ(out[static_cast<std::size_t>(c)], 0.0f) << "nothing before the first frame";
            for (int f = 1; f < 64; ++f)
                EXPECT_NEAR(out[static_cast<std::size_t>(f * channels + c)], 1.0f + (f - 1) + 1000.0f * c, 1e-6)
                    << "channels " << channels << " frame " << f;
        }
        p.setSampleStep(nullptr);
    }
}

// The frame goes through the processor's frame exchange block: channel c's sample in values[c],
// its second sample in sideValues[c] (as the float's bits), and after the submission the processed
// frame's two channels in outputValues, which the next frame's samples hand back.
TEST(BlockDriver, TheFrameGoesThroughTheFrameExchangeBlock)
{
    InstanceProcessor p;
    p.inputChannels = 2;
    p.settings.winampOutputOverrule = true;
    p.settings.winampOutputOverruleTarget = 2;
    p.commitSettings();
    BlockDriver driver;
    p.setSampleStep(&driver);
    // Every sample stores framework B's reference to the chain context again.
    p.frameworkB().setChainContextReference(nullptr);
    for (int f = 0; f < 3; ++f)
        for (int c = 0; c < 2; ++c) {
            float s = 10.0f * static_cast<float>(f + 1) + static_cast<float>(c);
            driver.runBlock(p, &s, 48000.0f, f == 0, c, 0.5f + static_cast<float>(c));
        }
    EXPECT_EQ(p.frameworkB().chainContext(), &p.chainContextB());
    const FrameSlots& x = *p.frameExchange();
    EXPECT_NEAR(x.values[0], 30.0f, 1e-4f);
    EXPECT_NEAR(x.values[1], 31.0f, 1e-4f);
    EXPECT_EQ(FrameSlots::sampleOf(x.sideValues[0]), 0.5f);
    EXPECT_EQ(FrameSlots::sampleOf(x.sideValues[1]), 1.5f);
    EXPECT_EQ(x.outputValues[0], x.values[0]) << "the frame handed back (the dry input) is the next output";
    EXPECT_EQ(x.outputValues[1], x.values[1]);
    float s = 0.0f;
    driver.runBlock(p, &s, 48000.0f, false, 0, 0.0f);
    EXPECT_EQ(s, x.outputValues[0]);
    p.setSampleStep(nullptr);
}

// The noise value of each frame is the processor's noiseSampleB: the driver takes it from the
// second noise source with the frame's first channel, once per frame.
TEST(BlockDriver, EachFramesNoiseValueIsTheProcessors)
{
    InstanceProcessor p;
    p.inputChannels = 2;
    p.commitSettings();
    EXPECT_EQ(p.noiseSampleB, 0.0f) << "after construction";
    BlockDriver driver;
    p.setSampleStep(&driver);
    for (int f = 0; f < 3; ++f) {
        const float expected = p.denormalNoiseB.values[p.denormalNoiseB.position];
        for (int c = 0; c < 2; ++c) {
            float s = 0.0f;
            driver.runBlock(p, &s, 48000.0f, f == 0, c, 0.0f);
        }
        EXPECT_EQ(p.noiseSampleB, expected) << "frame " << f;
    }
    p.setSampleStep(nullptr);
}

// The block set-up says which output scope the pages show: the FM output's while the FM output
// is wanted, the normal output's otherwise.
TEST(BlockDriver, TheBlockSetUpChoosesTheOutputScope)
{
    for (bool fm : {true, false}) {
        InstanceProcessor p;
        p.settings.fmOutputEnabled = fm;
        p.commitSettings();
        BlockDriver driver;
        p.setSampleStep(&driver);
        runFrames(driver, p, 2, 2, 1.0f);
        EXPECT_EQ(p.fmWaveActive.load(), fm);
        p.setSampleStep(nullptr);
    }
}

// The block set-up tells the pages the output meter's step (fine while the chain processes, coarse
// while bypassed) and the block length it planned.
TEST(BlockDriver, TheBlockSetUpGivesThePagesTheMeterStepAndTheBlockLength)
{
    InstanceProcessor fresh;
    EXPECT_TRUE(fresh.meterFineSteps.load()) << "fine after construction";
    EXPECT_EQ(fresh.plannedBlockLength.load(), 4096);
    const struct {
        bool bypass;
        int32_t blockSize;
        bool fine;
        int32_t length;
    } cases[] = {{false, 12, true, 4096}, {true, 12, false, 4096}, {false, 10, true, 1024}, {true, 9, false, 512}};
    for (const auto& c : cases) {
        InstanceProcessor p;
        p.settings.bypass = c.bypass;
        p.settings.blockSizeSetting = c.blockSize;
        p.commitSettings();
        BlockDriver driver;
        p.setSampleStep(&driver);
        runFrames(driver, p, 2, 2, 1.0f);
        EXPECT_EQ(p.meterFineSteps.load(), c.fine) << "bypass " << c.bypass;
        EXPECT_EQ(p.plannedBlockLength.load(), c.length) << "block size " << c.blockSize;
        EXPECT_EQ(p.plannedBlockLength.load(), p.planFrames);
        p.setSampleStep(nullptr);
    }
}

// The processor's frame record: blockFrames and hopFrames are the frame and hop at the block
// size's own length (2^n frames), planFrames, planHopFrames and planTailFrames the frame, hop and
// tail at the processing rate, which differ from the first while the spectral stages run at a
// reduced rate.
TEST(BlockDriver, TheFrameRecordHoldsBothGeometries)
{
    const struct {
        bool reduced;
        int32_t blockFrames, hopFrames, planFrames, planHopFrames, planTailFrames;
        bool native;
    } cases[] = {
        {false, 2048, 1024, 2048, 1024, 1024, true},
        {true, 2048, 1024, 3072, 1536, 1536, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "reduced " << c.reduced);
        InstanceProcessor p;
        p.settings.blockSizeSetting = 11;
        p.settings.qualitySetting = 1.0f;
        p.settings.processAt38k = c.reduced;
        p.settings.processAt38kAutoTarget = false;
        p.settings.processAt38kTarget = 16000;
        p.commitSettings();
        BlockDriver driver;
        driver.prepareBlock(p, 48000.0f);
        EXPECT_EQ(p.blockFrames, c.blockFrames);
        EXPECT_EQ(p.hopFrames, c.hopFrames);
        EXPECT_EQ(p.planFrames, c.planFrames);
        EXPECT_EQ(p.planHopFrames, c.planHopFrames);
        EXPECT_EQ(p.planTailFrames, c.planTailFrames);
        EXPECT_EQ(p.nativeBlockRate, c.native);
        // The pages show the frame length the chain runs at.
        EXPECT_EQ(p.plannedBlockLength.load(), c.planFrames);
    }
}

// The processor's record of the set-up follows the plan: the rates, the copies handed on, the
// change memories and the plan caches.
TEST(BlockDriver, TheProcessorRecordFollowsThePlan)
{
    {
        InstanceProcessor p;
        p.commitSettings();
        BlockDriver driver;
        driver.prepareBlock(p, 48000.0f);
        EXPECT_EQ(p.oversampling, 1);
        EXPECT_FLOAT_EQ(p.oversampledRate, 48000.0f);
        EXPECT_FLOAT_EQ(p.processingRate, 48000.0f);
        EXPECT_FLOAT_EQ(p.inverseProcessingRate, 1.0f / 48000.0f);
        EXPECT_FLOAT_EQ(p.coreRate, 48000.0f);
        EXPECT_FLOAT_EQ(p.coreRateAlt, 48000.0f);
        EXPECT_FLOAT_EQ(p.plannedProcessingRate, 48000.0f);
        EXPECT_EQ(p.rateFactor, 1);
        EXPECT_EQ(p.rateFactorShare, 1);
        EXPECT_FLOAT_EQ(p.lastInputRate, 48000.0f);
        EXPECT_EQ(p.lastBlockSizeExponent, 12);
        EXPECT_FLOAT_EQ(p.lastQuality, 1.0f);
        EXPECT_EQ(p.lastInputChannels, 2);
        EXPECT_EQ(p.hopFramesOut, p.hopFrames);
        EXPECT_EQ(p.planHopFramesOut, p.planHopFrames);
        EXPECT_EQ(p.planTailFrames, p.planFrames - p.planHopFrames);
        EXPECT_EQ(p.lastPlanTailFrames, 2048) << "the overlap search's start";
        EXPECT_EQ(p.lastPlanFrames, p.planFrames);
        EXPECT_EQ(p.lastBlockFrames, p.blockFrames);
        EXPECT_FLOAT_EQ(p.optionalBlocksFactor, 1.0f);
        EXPECT_FALSE(p.highRateOverride) << "nothing forces the high rate";
    }
    {
        // 96 kHz halves to the working rate of 48 kHz, which the capture is measured in too.
        InstanceProcessor p;
        p.settings.inputSampleRate = 96000;
        p.commitSettings();
        BlockDriver driver;
        driver.prepareBlock(p, 96000.0f);
        EXPECT_EQ(p.planBlockExponent, 12);
        EXPECT_FLOAT_EQ(p.displaySampleRate.load(), 48000.0f);
        EXPECT_FALSE(p.planReduce);
        EXPECT_FLOAT_EQ(p.planRate, 48000.0f);
        EXPECT_EQ(p.planRateFrames, 4096);
        EXPECT_FLOAT_EQ(p.processingRate, 96000.0f) << "the input rate off the high-rate path";
        EXPECT_EQ(p.rateFactor, 2);
        EXPECT_FLOAT_EQ(p.coreRate, 96000.0f);
        EXPECT_FLOAT_EQ(p.planWorkingRate.load(), 48000.0f);
        // Once a block has run, the capture covers four seconds at the working rate.
        p.advanceCaptureProgress();
        p.updateCaptureLength();
        EXPECT_EQ(p.captureLength.load(), 192000);
    }
    {
        // The composite forces the high-rate path: the rate is raised four times.
        InstanceProcessor p;
        p.commitSettings();
        p.fmModesEnabled = true;
        p.setupB().fmSettings.fmMode = true;
        BlockDriver driver;
        driver.prepareBlock(p, 48000.0f);
        EXPECT_EQ(p.oversampling, 4);
        EXPECT_FLOAT_EQ(p.oversampledRate, 192000.0f);
        EXPECT_FLOAT_EQ(p.processingRate, 192000.0f);
        EXPECT_EQ(p.rateFactor, 4);
        EXPECT_EQ(p.rateFactorShare, 4);
        EXPECT_FLOAT_EQ(p.coreRate, 192000.0f);
        EXPECT_TRUE(p.highRateOverride);
    }
    {
        // The reduced rate: 32 kHz at a 48 kHz input.
        InstanceProcessor p;
        p.settings.blockSizeSetting = 11;
        p.settings.processAt38k = true;
        p.settings.processAt38kAutoTarget = false;
        p.settings.processAt38kTarget = 16000;
        p.commitSettings();
        BlockDriver driver;
        driver.prepareBlock(p, 48000.0f);
        EXPECT_FLOAT_EQ(p.plannedProcessingRate, 32000.0f);
        EXPECT_FALSE(p.nativeBlockRate);
        EXPECT_TRUE(p.planReduce);
        EXPECT_FLOAT_EQ(p.planMinimumRate, 32000.0f);
        EXPECT_FLOAT_EQ(p.planRate, 32000.0f);
        EXPECT_EQ(p.planRateFrames, 3072);
    }
    {
        // The host return target the mode fields keep is the configuration snapshot's value.
        InstanceProcessor p;
        p.settings.winampOutputOverrule = true;
        p.settings.winampOutputOverruleTarget = 3;
        p.commitSettings();
        BlockDriver driver;
        driver.prepareBlock(p, 48000.0f);
        EXPECT_TRUE(p.snapshotValueOverride);
        EXPECT_EQ(p.snapshotValue, 3);
    }
}

// The rate plan is the processor's: a set-up whose block-size exponent, working rate, lower
// rate bound, reduction flag and standard-rates flag all equal those the processor holds keeps
// the processor's plan (here one the search would not give), and any one that differs derives
// the plan again (32 kHz, 3072 frames for a 2048-frame block at 48 kHz with a 16 kHz target).
TEST(BlockDriver, TheSetUpKeepsTheProcessorsRatePlanWhileItsInputsHold)
{
    InstanceProcessor p;
    p.settings.blockSizeSetting = 11;
    p.settings.processAt38k = true;
    p.settings.processAt38kAutoTarget = false;
    p.settings.processAt38kTarget = 16000;
    p.commitSettings();
    BlockDriver driver;
    driver.prepareBlock(p, 48000.0f);
    ASSERT_FLOAT_EQ(p.planRate, 32000.0f);
    struct Case {
        const char* what;
        void (*change)(InstanceProcessor&);
        float rate;
        int32_t frames;
    };
    const Case cases[] = {
        {"inputs as held", [](InstanceProcessor&) {}, 38400.0f, 2560},
        {"block-size exponent", [](InstanceProcessor& q) { q.planBlockExponent = -1; }, 32000.0f, 3072},
        {"working rate", [](InstanceProcessor& q) { q.planWorkingRate.store(44100.0f); }, 32000.0f, 3072},
        {"lower rate bound", [](InstanceProcessor& q) { q.planMinimumRate = 30000.0f; }, 32000.0f, 3072},
        {"reduction flag", [](InstanceProcessor& q) { q.planReduce = false; }, 32000.0f, 3072},
        {"standard-rates flag", [](InstanceProcessor& q) { q.planStandardRates = true; }, 32000.0f, 3072},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The processor holds a plan of 38.4 kHz, 2560 frames, for exactly this set-up's inputs.
        p.planRate = 38400.0f;
        p.planRateFrames = 2560;
        p.planBlockExponent = 11;
        p.planWorkingRate.store(48000.0f);
        p.planMinimumRate = 32000.0f;
        p.planReduce = true;
        p.planStandardRates = false;
        c.change(p);
        HeapCallCounter counter;
        driver.prepareBlock(p, 48000.0f);
        EXPECT_EQ(counter.calls().total(), 0) << "the set-up runs on the audio path";
        EXPECT_FLOAT_EQ(p.planRate, c.rate);
        EXPECT_EQ(p.planRateFrames, c.frames);
        EXPECT_FLOAT_EQ(p.plannedProcessingRate, c.rate) << "the block runs at the processor's plan";
        EXPECT_EQ(p.planFrames, c.frames);
        EXPECT_EQ(p.planBlockExponent, 11);
        EXPECT_FLOAT_EQ(p.planWorkingRate.load(), 48000.0f);
        EXPECT_FLOAT_EQ(p.planMinimumRate, 32000.0f);
        EXPECT_TRUE(p.planReduce);
        EXPECT_FALSE(p.planStandardRates);
    }
}

// The change memories and the overlap plan are the processor's as well: a set-up whose
// quality, block-size exponent, channels and input rate equal the processor's memories sees no
// changed frame plan (the applied composite hold stays), and one whose processor memory differs
// sees a change (the hold is dropped) and leaves the new value there; an overlap plan whose
// inputs equal the processor's keeps the processor's overlap (here one the search would not
// give), and one that differs searches again (2048 at quality 1.0 for 4096 frames).
TEST(BlockDriver, TheSetUpComparesWithTheProcessorsMemoriesAndOverlapPlan)
{
    InstanceProcessor p;
    p.commitSettings();
    BlockDriver driver;
    driver.prepareBlock(p, 48000.0f);
    ASSERT_EQ(p.auxOverlap, 2048);
    struct Case {
        const char* what;
        void (*change)(InstanceProcessor&);
        bool changed;
        int32_t overlap;
    };
    const Case cases[] = {
        {"memories as held", [](InstanceProcessor&) {}, false, 1024},
        {"quality", [](InstanceProcessor& q) { q.lastQuality = 0.5f; }, true, 1024},
        {"block-size exponent", [](InstanceProcessor& q) { q.lastBlockSizeExponent = 11; }, true, 1024},
        {"channels", [](InstanceProcessor& q) { q.lastInputChannels = 1; }, true, 1024},
        {"input rate", [](InstanceProcessor& q) { q.lastInputRate = 44100.0f; }, true, 1024},
        {"overlap search start", [](InstanceProcessor& q) { q.lastPlanTailFrames = -1; }, false, 2048},
        {"frames at the processing rate", [](InstanceProcessor& q) { q.lastPlanFrames = -1; }, false, 2048},
        {"frames at the reduced rate", [](InstanceProcessor& q) { q.lastBlockFrames = -1; }, false, 2048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The processor holds the memories of exactly this set-up's inputs, and an overlap of 1024.
        p.lastQuality = 1.0f;
        p.lastBlockSizeExponent = 12;
        p.lastInputChannels = 2;
        p.lastInputRate = 48000.0f;
        p.lastPlanTailFrames = 2048;
        p.lastPlanFrames = 4096;
        p.lastBlockFrames = 4096;
        p.auxOverlap = 1024;
        p.blockSetupPending.store(false);
        p.setupFactorSelect = true;
        c.change(p);
        driver.prepareBlock(p, 48000.0f);
        EXPECT_EQ(p.setupFactorSelect, !c.changed) << "a changed frame plan drops the applied hold";
        EXPECT_EQ(p.auxOverlap, c.overlap);
        EXPECT_EQ(driver.plan().auxOverlap, c.overlap);
        EXPECT_EQ(p.planTailFrames, c.overlap) << "no reduced rate: the base overlap is the same";
        EXPECT_FLOAT_EQ(p.lastQuality, 1.0f);
        EXPECT_EQ(p.lastBlockSizeExponent, 12);
        EXPECT_EQ(p.lastInputChannels, 2);
        EXPECT_FLOAT_EQ(p.lastInputRate, 48000.0f);
        EXPECT_EQ(p.lastPlanTailFrames, 2048);
        EXPECT_EQ(p.lastPlanFrames, 4096);
        EXPECT_EQ(p.lastBlockFrames, 4096);
    }
}

// The second input counts as a VU/RU input while its VU/RU mode is on and the input is in use.
TEST(BlockDriver, TheSecondInputsVuRuModeHoldsWhileTheInputIsInUse)
{
    const struct {
        bool vuru, enabled, active;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const auto& c : cases) {
        InstanceProcessor p;
        p.settings.input2ModeVuru = c.vuru;
        p.settings.input2Enabled = c.enabled;
        p.commitSettings();
        BlockDriver driver;
        driver.prepareBlock(p, 48000.0f);
        EXPECT_EQ(p.input2VuruActive, c.active) << "mode " << c.vuru << " enabled " << c.enabled;
    }
}

// The set-up hands the monitor its mode flags: the composite in use, the second composite
// section alone, whether pre-emphasis is in force (its switch and the mode table's choice, also
// while the composite is off) and the second section's stage switch.
TEST(BlockDriver, TheSetUpGivesTheMonitorItsModeFlags)
{
    const struct {
        bool available, fmMode, modeB, preEmphasis;
        int32_t choice;
        bool rateSwitch;
        bool first, second, emphasis;
    } cases[] = {
        {true, true, false, true, 0, false, true, false, true},
        {true, false, true, true, -1, true, false, true, false},
        {false, true, true, true, 2, true, false, false, true},
        {false, false, false, false, 0, false, false, false, false},
    };
    for (const auto& c : cases) {
        InstanceProcessor p;
        p.commitSettings();
        p.fmModesEnabled = c.available;
        InstanceProcessingSetupB& setup = p.setupB();
        setup.fmSettings.fmMode = c.fmMode;
        setup.fmSettings.modeB = c.modeB;
        setup.fmSettings.preEmphasis = c.preEmphasis;
        setup.modeTable.emphasisChoice = c.choice;
        setup.fmSettings.rateSwitch = c.rateSwitch;
        BlockDriver driver;
        p.setSampleStep(&driver);
        runFrames(driver, p, 2, 2, 1.0f);
        driver.fillStateHead(p, 1);
        const auto& flags = p.processingState()->inputs.blockModeFlags;
        const std::string what = std::to_string(c.available) + std::to_string(c.fmMode) + std::to_string(c.modeB)
                               + std::to_string(c.preEmphasis) + std::to_string(c.choice) + std::to_string(c.rateSwitch);
        EXPECT_EQ(flags[0], c.first) << what;
        EXPECT_EQ(flags[1], c.second) << what;
        EXPECT_EQ(flags[2], c.emphasis) << what;
        EXPECT_EQ(flags[3], c.rateSwitch) << what;
        p.setSampleStep(nullptr);
    }
}

TEST(BlockDriver, ASetUpRequestOnALaterChannelWaitsForChannelZero)
{
    InstanceProcessor p;
    BlockDriver driver;
    p.setSampleStep(&driver);
    float s = 0.0f;
    driver.runBlock(p, &s, 48000.0f, true, 0, 0.0f);
    driver.runBlock(p, &s, 48000.0f, false, 1, 0.0f);
    EXPECT_FALSE(p.blockSetupPending.load());
    EXPECT_EQ(p.frameworkB().normalSource.load(), FrameworkB::kSourceProcessed);

    p.settings.winampOutputOverrule = true;
    p.settings.winampOutputOverruleTarget = 0;
    p.commitSettings();
    driver.runBlock(p, &s, 48000.0f, false, 0, 0.0f);
    driver.runBlock(p, &s, 48000.0f, true, 1, 0.0f);
    EXPECT_EQ(p.frameworkB().normalSource.load(), FrameworkB::kSourceProcessed) << "no set-up on channel 1";
    driver.runBlock(p, &s, 48000.0f, true, 0, 0.0f);
    driver.runBlock(p, &s, 48000.0f, false, 1, 0.0f);
    EXPECT_EQ(p.frameworkB().normalSource.load(), FrameworkB::kSourceSilence);
    p.setSampleStep(nullptr);
}


// The mode step leaves the processor's nine mode flags at their places, as the mode fields work
// them out, and the block configuration reads them there. The composite hold follows the rates of
// the set-up before, so every case runs two set-ups.
TEST(BlockDriver, TheModeStepWritesTheProcessorsNineModeFlags)
{
    enum Flag { S09P, S09S, S16P, S16S, BOOST, MODE, OUTPUT, HOLD, RETURN, kFlags };
    struct Case {
        const char* what;
        void (*arrange)(InstanceProcessor&);
        std::vector<Flag> set;
    };
    const Case cases[] = {
        {"nothing", [](InstanceProcessor&) {}, {}},
        {"the ninth stage, first kind",
         [](InstanceProcessor& p) {
             p.setupB().linkedStage.sourceBand->enabledByte = true;
             p.setupB().linkedStage.sourceBand->modeB = 1;
             p.setupB().sourceTableB.enabledByte = true;
             p.setupB().sourceTableB.modeA = 1;
         },
         {S09P}},
        {"the ninth stage, other kind",
         [](InstanceProcessor& p) {
             p.setupB().linkedStage.sourceBand->enabledByte = true;
             p.setupB().linkedStage.sourceBand->modeB = 1;
             p.setupB().sourceTableB.enabledByte = true;
             p.setupB().sourceTableB.modeA = 2;
         },
         {S09S}},
        {"the sixteenth stage, first kind",
         [](InstanceProcessor& p) {
             p.setupB().sourceTableA.enabledByte = true;
             p.setupB().sourceTableA.modeA = 1;
         },
         {S16P}},
        {"the sixteenth stage, other kind",
         [](InstanceProcessor& p) {
             p.setupB().sourceTableA.enabledByte = true;
             p.setupB().sourceTableA.modeA = 2;
         },
         {S16S}},
        {"the low-cut boost in its mode",
         [](InstanceProcessor& p) {
             p.settings.lowpassFilterEnabled = true;
             p.settings.highpassPhaseLinearMode = 1;
             p.setupB().lowpassSettings.highpassHz = 30.0f;
         },
         {BOOST, MODE}},
        {"the second composite section alone",
         [](InstanceProcessor& p) {
             p.fmModesEnabled = true;
             p.setupB().fmSettings.modeB = true;
         },
         {OUTPUT}},
        {"the composite hold",
         [](InstanceProcessor& p) {
             p.fmModesEnabled = true;
             p.ratioControlSetting = true;
             p.setupB().fmSettings.fmMode = true;
             p.setupB().fmSettings.stereoEncoder = true;
             p.setupB().fmSettings.highRateMode = true;
         },
         {HOLD}},
        {"the host return override", [](InstanceProcessor& p) { p.settings.winampOutputOverrule = true; },
         {RETURN}},
    };
    for (const Case& c : cases) {
        InstanceProcessor p;
        ASSERT_NE(p.setupB().linkedStage.sourceBand, nullptr);
        // The low-cut condition holds in no high-pass mode but its first two.
        p.settings.highpassPhaseLinearMode = 2;
        c.arrange(p);
        p.commitSettings();
        BlockDriver driver;
        driver.prepareBlock(p, 48000.0f);
        driver.prepareBlock(p, 48000.0f);
        const bool flags[kFlags] = {p.stage09Primary, p.stage09Secondary, p.stage16Primary,
                                    p.stage16Secondary, p.stage20Boost,   p.stage20Mode,
                                    p.outputModeFlag,   p.compositeHold,  p.hostReturnTargetSet};
        for (int f = 0; f < kFlags; ++f) {
            const bool expected = std::find(c.set.begin(), c.set.end(), f) != c.set.end();
            EXPECT_EQ(flags[f], expected) << c.what << ", flag " << f;
        }
        BlockConfig config;
        p.snapshotBlockConfig(config, p.planGeometry(), 0, 0, driver.plan());
        EXPECT_EQ(config.stage09Primary, p.stage09Primary) << c.what;
        EXPECT_EQ(config.stage16Secondary, p.stage16Secondary) << c.what;
        EXPECT_EQ(config.stage20Boost, p.stage20Boost) << c.what;
        EXPECT_EQ(config.outputModeFlag, p.outputModeFlag) << c.what;
    }
}

// The override switch engages the host return once and for all: switched off, the return keeps
// the last target taken while it was on (a target changed while it is off is not taken).
TEST(BlockDriver, TheOverrideKeepsItsLastTargetWhenItsSwitchGoesOff)
{
    InstanceProcessor p;
    BlockDriver driver;
    p.setSampleStep(&driver);
    EXPECT_FALSE(p.modeFields.hostReturnTargetSet);
    EXPECT_EQ(p.modeFields.hostReturnTarget, 6) << "\"Streaming\" before any override";
    struct Step {
        bool overrule;
        int32_t target;
        int32_t source;
    };
    const Step steps[] = {
        {false, 0, FrameworkB::kSourceProcessed}, // never engaged
        {true, 2, 0},                             // "Unprocessed input"
        {false, 3, 0},                            // off: the last target stays
        {true, 0, FrameworkB::kSourceSilence},    // "Silence"
        {false, 6, FrameworkB::kSourceSilence},
        {true, 3, FrameworkB::kSourceProcessed}, // "Normal" brings the processed signal back
        {false, 2, FrameworkB::kSourceProcessed},
    };
    for (const Step& step : steps) {
        p.settings.winampOutputOverrule = step.overrule;
        p.settings.winampOutputOverruleTarget = step.target;
        p.commitSettings();
        float s = 0.0f;
        driver.runBlock(p, &s, 48000.0f, true, 0, 0.0f);
        driver.runBlock(p, &s, 48000.0f, false, 1, 0.0f);
        EXPECT_EQ(p.frameworkB().normalSource.load(), step.source)
            << "switch " << step.overrule << " target " << step.target;
    }
    EXPECT_TRUE(p.modeFields.hostReturnTargetSet);
    p.setSampleStep(nullptr);
}
TEST(BlockDriver, SetUpPlansTheBlockAndPublishesTheChainSettings)
{
    InstanceProcessor p;
    p.settings.preAmpGain = 2.0f;
    p.settings.postAmpGain = 0.5f;
    p.commitSettings();
    BlockDriver driver;
    p.setSampleStep(&driver);
    // The block set-up restarts framework B's delivery: its state cleared, the collect mode 2.
    p.frameworkB().deliveryValue = 3;
    p.frameworkB().collectMode.store(0);
    driver.setUpBlock(p, 96000.0f);
    EXPECT_EQ(driver.plan().rateDivisor, 2);
    EXPECT_EQ(p.frameworkB().deliveryValue, 0);
    EXPECT_EQ(p.frameworkB().collectMode.load(), 2);
    const BlockConfiguration& c = p.frameworkB().requestedConfig();
    EXPECT_FLOAT_EQ(c.inputRate, 96000.0f);
    EXPECT_EQ(c.decimation, 2);
    EXPECT_EQ(c.inputHop(), driver.plan().inputHop());
    // The post-amplifier is the outputs' gain; the chain keeps its final gain at unity and runs
    // its single-pass mode, as no setting turns the instance's mode switch on.
    EXPECT_FLOAT_EQ(p.frameworkB().outputGain.load(), 0.5f);
    ChainContext::ChainSettings s;
    ASSERT_TRUE(p.chainContextB().readSettings(s));
    EXPECT_FLOAT_EQ(s.prEtcGain, 2.0f);
    EXPECT_FLOAT_EQ(s.endGain, 1.0f);
    EXPECT_EQ(s.processMode, 1);
    // The second output's own copy is asked for only together with separate outputs.
    EXPECT_TRUE(!s.altOutCopy || s.separateOutputs);
    // The band-limit filter is off by default, whatever the rate: no user low-pass, no high-pass.
    EXPECT_FALSE(s.bandLimitOn);
    EXPECT_FALSE(s.guardUsed);
    EXPECT_FLOAT_EQ(s.bandLimit.cutoffHz, p.setupB().lowpassSettings.cutoffHz);

    // The bypass has one source, the block configuration: the chain's processing switch (and its
    // unity gains) follow the configuration's bypass, and the block in progress keeps its settings.
    p.settings.bypass = true;
    p.commitSettings();
    BlockConfig config;
    p.snapshotBlockConfig(config, p.planGeometry(), 0, 1, driver.plan());
    EXPECT_FALSE(config.bypass) << "the block in progress keeps its settings";
    EXPECT_FALSE(snapshotChainSettings(p, config).processingOff);
    p.takeBlockSettings();
    p.snapshotBlockConfig(config, p.planGeometry(), 0, 1, driver.plan());
    ASSERT_TRUE(config.bypass);
    const ChainContext::ChainSettings bypassed = snapshotChainSettings(p, config);
    EXPECT_TRUE(bypassed.processingOff);
    EXPECT_TRUE(bypassed.blockConfig.bypass);
    // The record keeps the pre-amplifier while bypassed: the chain's processing switch skips it.
    EXPECT_FLOAT_EQ(bypassed.prEtcGain, 2.0f);
    EXPECT_FLOAT_EQ(bypassed.endGain, 1.0f);
    EXPECT_FALSE(bypassed.bandLimitOn);
    EXPECT_TRUE(!bypassed.altOutCopy || bypassed.separateOutputs);
    config.bypass = false;
    const ChainContext::ChainSettings running = snapshotChainSettings(p, config);
    EXPECT_FALSE(running.processingOff) << "the configuration decides, not the live setting";
    EXPECT_FLOAT_EQ(running.prEtcGain, 2.0f);
    driver.setUpBlock(p, 96000.0f);
    ASSERT_TRUE(p.chainContextB().readSettings(s));
    EXPECT_TRUE(s.processingOff);
    EXPECT_TRUE(s.blockConfig.bypass);
    p.setSampleStep(nullptr);
}

// The alternative cutoffs of the chain's low-pass are those of setup B's FM and second modes,
// each only while the processor's enabling switch of the modes is on; the FM output's connection
// (and the bypass) play no part, so a connected FM output keeps the band unlimited while the
// band-limit filter is off.
TEST(BlockDriver, TheAlternativeCutoffsFollowTheModesNotTheFmOutput)
{
    const struct {
        bool fmOutput, enabling, fmMode, modeB, bypass;
        bool fmCutoff, amCutoff;
    } cases[] = {
        {true, false, false, false, false, false, false}, {true, false, true, true, false, false, false},
        {false, true, true, false, false, true, false},   {false, true, true, true, true, true, false},
        {true, true, false, true, false, false, true},    {false, true, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        InstanceProcessor p;
        p.settings.fmOutputEnabled = c.fmOutput;
        p.settings.bypass = c.bypass;
        p.commitSettings();
        p.fmModesEnabled = c.enabling;
        p.setupB().fmSettings.fmMode = c.fmMode;
        p.setupB().fmSettings.modeB = c.modeB;
        BlockDriver driver;
        p.setSampleStep(&driver);
        runFrames(driver, p, 2, 2, 1.0f);
        ChainContext::ChainSettings s;
        ASSERT_TRUE(p.chainContextB().readSettings(s));
        const char* what = c.fmOutput ? "FM output" : "no FM output";
        EXPECT_EQ(s.blockConfig.compositeOnFlag, c.fmCutoff) << what << c.enabling << c.fmMode << c.modeB << c.bypass;
        EXPECT_EQ(s.blockConfig.outputModeFlag, c.amCutoff) << what << c.enabling << c.fmMode << c.modeB << c.bypass;
        // The chain's own record carries them for the block under its names.
        EXPECT_EQ(s.cutoff2Used, c.fmCutoff) << what << c.enabling << c.fmMode << c.modeB << c.bypass;
        EXPECT_EQ(s.cutoff3Used, c.amCutoff) << what << c.enabling << c.fmMode << c.modeB << c.bypass;
        if (!c.fmCutoff && !c.amCutoff && !c.bypass) {
            EXPECT_EQ(ZidudEntry::decide(s, 48000.0f).limitCutoff, ZidudChain::kNoCutoff) << what;
        }
        p.setSampleStep(nullptr);
    }
}

// A nine-band block switched on asks for the input copy from the next block's set-up on: the
// driver publishes the request in the chain's record, and switched off again it withdraws it.
TEST(BlockDriver, ANineBandBlockSwitchedOnAsksForTheInputCopy)
{
    InstanceProcessor p;
    p.commitSettings();
    BlockDriver driver;
    p.setSampleStep(&driver);
    ChainContext::ChainSettings s;
    for (const bool on : {true, false}) {
        p.setupB().nineBandE.enabled = on;
        p.blockSetupPending.store(true);
        runFrames(driver, p, 2, 2, 1.0f);
        ASSERT_TRUE(p.chainContextB().readSettings(s));
        EXPECT_EQ(s.inputCopyRequest[4], on);
        EXPECT_EQ(ZidudEntry::decide(s, 48000.0f).inputCopyWanted, on) << "the chain's gate follows it";
    }
    p.setSampleStep(nullptr);
}

// Every block the mode fields copy the on switches of the first, second, fourth and fifth
// nine-band blocks into processor flags; the second block's flag is what the chain's second
// input-copy request follows.
TEST(BlockDriver, TheModeFieldsCopyTheNineBandBlocksSwitches)
{
    InstanceProcessor p;
    p.commitSettings();
    BlockDriver driver;
    p.setSampleStep(&driver);
    InstanceProcessingSetupB& b = p.setupB();
    const ModeFlags& m = p.modeFields;
    ChainContext::ChainSettings s;
    const struct {
        const char* what;
        bool* block;
        const bool* flag;
    } cases[] = {
        {"first", &b.nineBandA.enabled, &m.stage06},
        {"second", &b.nineBandB.enabled, &m.nineBandBOn},
        {"fourth", &b.nineBandD.enabled, &m.stage10},
        {"fifth", &b.nineBandE.enabled, &m.stage12},
    };
    for (const auto& c : cases) {
        for (const bool on : {true, false}) {
            *c.block = on;
            driver.prepareBlock(p, 48000.0f);
            EXPECT_EQ(*c.flag, on) << c.what;
        }
    }
    for (const bool on : {true, false}) {
        b.nineBandB.enabled = on;
        p.blockSetupPending.store(true);
        runFrames(driver, p, 2, 2, 1.0f);
        ASSERT_TRUE(p.chainContextB().readSettings(s));
        EXPECT_EQ(m.nineBandBOn, on);
        EXPECT_EQ(s.inputCopyRequest[1], on) << "the second request";
    }
    p.setSampleStep(nullptr);
}

// The block snapshot hands its two composite flags to framework B as the FM ring requests, so
// the collect step gathers rings 0 and 1 for either section while the FM output is off, and a
// section switched off withdraws its request at the next set-up.
TEST(BlockDriver, TheSnapshotsCompositeFlagsAreTheFmRingRequests)
{
    const struct {
        bool enabling, fmMode, modeB;
        bool first, second;
    } steps[] = {
        {false, true, true, false, false}, {true, true, false, true, false}, {true, false, true, false, true},
        {true, true, true, true, false},   {true, false, false, false, false}, {false, true, false, false, false},
    };
    InstanceProcessor p;
    p.settings.fmOutputEnabled = false;
    p.commitSettings();
    BlockDriver driver;
    p.setSampleStep(&driver);
    FrameworkB& fw = p.frameworkB();
    for (const auto& c : steps) {
        p.fmModesEnabled = c.enabling;
        p.setupB().fmSettings.fmMode = c.fmMode;
        p.setupB().fmSettings.modeB = c.modeB;
        runFrames(driver, p, 2, 2, 1.0f);
        const ChainContext& context = p.chainContextB();
        const char* what = c.enabling ? "modes enabled" : "modes disabled";
        EXPECT_EQ(context.fmRingRequests[0].load(), c.first) << what << c.fmMode << c.modeB;
        EXPECT_EQ(context.fmRingRequests[1].load(), c.second) << what << c.fmMode << c.modeB;
        ASSERT_FALSE(fw.outputHub.enabled[OutputHubState::kFmOutput].load());
        EXPECT_EQ(fw.outputStage().collectsFmRings(fw), c.first || c.second) << what << c.fmMode << c.modeB;
    }
    p.setSampleStep(nullptr);
}

// "Enable Hear and Difference buttons" alone says whether the chain's difference monitor and stage
// limit work: a difference that the low-pass record asks to hear does not switch them on, and
// the bypass does not switch them off.
TEST(BlockDriver, HearAndDifferenceFollowTheirSettingAlone)
{
    InstanceProcessor p;
    const struct {
        bool enabled, listen, bypass;
    } cases[] = {{true, false, false}, {false, true, false}, {true, true, true}, {false, false, true}};
    for (const auto& c : cases) {
        p.settings.hearDifferenceEnabled = c.enabled;
        p.settings.bypass = c.bypass;
        p.setupB().lowpassSettings.listenLowpassDifference = c.listen;
        p.setupB().lowpassSettings.listenHighpassDifference = c.listen;
        p.commitSettings();
        p.takeBlockSettings();
        EXPECT_EQ(snapshotChainSettings(p, BlockConfig{}).diffListening, c.enabled) << c.enabled << c.listen << c.bypass;
    }
}

// The block configuration takes the first high-frequency reconstruction record's place, and its
// switch only through the processor's own gate; the slots' skip bytes are cleared every block.
TEST(BlockDriver, TheSnapshotTakesTheFirstReconstructionRecordsSwitchAndPlace)
{
    InstanceProcessor p;
    const ChainContext::ChainSettings fresh = snapshotChainSettings(p, BlockConfig{});
    EXPECT_FALSE(fresh.highsStageOn);
    EXPECT_EQ(fresh.highsStageLocation, 2) << "\"After Multibands\" as the record starts";
    const struct {
        bool gate, on;
        int32_t location;
        bool expectedOn;
    } cases[] = {{true, true, 1, true}, {false, true, 0, false}, {true, false, 2, false}, {false, false, 1, false}};
    for (const auto& c : cases) {
        p.highsStageGate = c.gate;
        p.setupB().levelBlockA.on = c.on;
        p.setupB().levelBlockA.location = c.location;
        p.setupB().levelBlockB.on = !c.on;
        p.setupB().levelBlockB.location = 2 - c.location;
        const ChainContext::ChainSettings s = snapshotChainSettings(p, BlockConfig{});
        EXPECT_EQ(s.highsStageOn, c.expectedOn) << c.gate << c.on << c.location;
        EXPECT_EQ(s.highsStageLocation, c.location) << c.gate << c.on << c.location;
        for (bool skip : s.slotSkip)
            EXPECT_FALSE(skip);
    }
}

// The BIYF stage point follows the place of setup B's BIYF record, every block. Setup B's final
// gain reaches the end of the chain only through the instance's final-gain switch with two passes
// in modes 4 and 5 not allowed; no setting turns that switch on, so the chain ends at unity.
TEST(BlockDriver, TheSnapshotTakesTheBiyfPlaceAndTheFinalGainOnlyUnderItsSwitch)
{
    InstanceProcessor p;
    EXPECT_EQ(snapshotChainSettings(p, BlockConfig{}).biyfPosition, 0);
    p.setupB().finalGain = 0.25f;
    for (int32_t place : {2, 1, 0}) {
        p.setupB().biyf.place = place;
        const ChainContext::ChainSettings s = snapshotChainSettings(p, BlockConfig{});
        EXPECT_EQ(s.biyfPosition, place);
        EXPECT_EQ(s.endGain, 1.0f) << "no setting turns the final-gain switch on";
    }
    const struct {
        bool finalGainSwitch, twoPassModes45;
        float gain;
    } cases[] = {{true, false, 0.25f}, {true, true, 1.0f}, {false, false, 1.0f}, {false, true, 1.0f}};
    for (const auto& c : cases)
        EXPECT_EQ(chainFinalGain(p.setupB(), c.finalGainSwitch, c.twoPassModes45), c.gain)
            << c.finalGainSwitch << c.twoPassModes45;
}

// The input captures' point: the block's entry below level 11, from 11 on PR ETC or the end of
// LP2 ETC by the chosen form; nothing wanted sets none. No setting asks for an input capture, so
// the snapshot leaves all three clear at every level.
TEST(BlockDriver, TheInputCapturePointFollowsTheLevelWhileACaptureIsWanted)
{
    const struct {
        bool wanted, prEtcForm;
        int32_t level;
        bool atInput, atPrEtc, atLp2;
    } cases[] = {
        {true, false, 10, true, false, false},
        {true, true, 10, true, false, false},
        {true, true, 11, false, true, false},
        {true, false, 11, false, false, true},
        {true, false, 12, false, false, true},
        {false, true, 12, false, false, false},
        {false, false, 8, false, false, false},
    };
    for (const auto& c : cases) {
        const ChainCapturePoints points = chainCapturePoints(c.wanted, c.prEtcForm, c.level);
        EXPECT_EQ(points.atInput, c.atInput) << c.wanted << c.prEtcForm << c.level;
        EXPECT_EQ(points.atPrEtc, c.atPrEtc) << c.wanted << c.prEtcForm << c.level;
        EXPECT_EQ(points.atLp2, c.atLp2) << c.wanted << c.prEtcForm << c.level;
    }
    InstanceProcessor p;
    for (int32_t level : {12, 10}) {
        p.settings.blockSizeSetting = level;
        p.commitSettings();
        p.takeBlockSettings();
        const ChainContext::ChainSettings s = snapshotChainSettings(p, BlockConfig{});
        EXPECT_FALSE(s.captureAtInput || s.captureAtPrEtc || s.captureAtLp2) << level;
    }
}

// The band-limit filter's switch puts the user's low-pass, the pre-filter and the output edge in
// force, and with them the high-pass: active above a 1 Hz corner, run in the first LP ETC pass
// when phase linear, which the set-up writes into the shared record while the filter is on.
TEST(BlockDriver, TheBandLimitSwitchBringsTheLowpassAndThePhaseLinearHighpass)
{
    struct Case {
        const char* what;
        bool filter, before;
        float corner;
        int32_t mode, blockSize;
        bool recordBefore;
        // Expected: low-pass, pre-filter, high-pass active, phase linear, the record's switch.
        bool lowpass, preFilter, active, fft, recordAfter;
    };
    const Case cases[] = {
        {"filter off keeps the record", false, true, 30.0f, 0, 12, true, false, false, false, true, true},
        {"filter off, record off", false, true, 30.0f, 0, 12, false, false, false, false, true, false},
        {"on, automatic at 12", true, true, 30.0f, 0, 12, false, true, true, true, true, true},
        {"on, automatic at 10", true, true, 30.0f, 0, 10, true, true, true, true, false, false},
        {"on, always phase linear", true, true, 30.0f, 1, 10, false, true, true, true, true, true},
        {"on, never phase linear", true, true, 30.0f, 2, 12, true, true, true, true, false, false},
        {"on, corner at 1 Hz", true, true, 1.0f, 0, 12, true, true, true, false, true, false},
        {"on without the pre-filter", true, false, 30.0f, 0, 12, false, true, false, true, true, true},
    };
    for (const Case& c : cases) {
        InstanceProcessor p;
        p.settings.lowpassFilterEnabled = c.filter;
        p.settings.lowpassBeforeProcessing = c.before;
        p.settings.highpassPhaseLinearMode = c.mode;
        p.settings.blockSizeSetting = c.blockSize;
        p.commitSettings();
        LowpassSettings& shared = p.setupB().lowpassSettings;
        shared.highpassHz = c.corner;
        shared.highpassOn = c.recordBefore;
        BlockDriver driver;
        driver.setUpBlock(p, 48000.0f);
        ChainContext::ChainSettings s;
        ASSERT_TRUE(p.chainContextB().readSettings(s)) << c.what;
        EXPECT_EQ(s.bandLimitOn, c.lowpass) << c.what;
        EXPECT_EQ(s.transitionLowpassOn, c.lowpass) << c.what;
        EXPECT_EQ(s.prEtcLowpassOn, c.preFilter) << c.what;
        EXPECT_EQ(s.guardUsed, c.active) << c.what;
        EXPECT_EQ(s.guardFractionalEdge, c.fft) << c.what;
        EXPECT_EQ(shared.highpassOn, c.recordAfter) << c.what;
        EXPECT_EQ(s.bandLimit.highpassOn, c.recordAfter) << c.what << ": the chain takes the block's record";
        const ZidudEntry e = ZidudEntry::decide(s, 48000.0f);
        EXPECT_EQ(e.limitOn, c.lowpass) << c.what;
        EXPECT_EQ(e.limitCutoff < ZidudChain::kNoCutoff, c.lowpass) << c.what;
    }
}

// The stage terms of the mode fields come from setup B's lead and pending switches and the bands
// they are read with; the set-up writes the lead block switch from them every block.
TEST(BlockDriver, TheModeFieldsReadSetupBsLeadAndPendingSwitches)
{
    struct Case {
        const char* what;
        bool leadA, leadK, leadL, pendingB, nineBandD, recordQ, gateOption;
        bool tableA;
        int32_t tableAMode;
        bool band;
        int32_t bandMode;
        // Expected: stage10, 11, 13, 15, 16 missing / primary / secondary, 07, 08, lead block
        // switch.
        bool s10, s11, s13, s15, s16m, s16p, s16s, s07, s08, leadBlock;
    };
    const Case cases[] = {
        {"all off", false, false, false, false, false, false, false, false, 0, false, 0,
         false, false, false, false, false, false, false, false, false, false},
        {"lead A alone", true, false, false, false, false, false, false, false, 0, false, 0,
         false, true, false, false, false, false, false, false, false, false},
        {"lead A with block 4 on", true, false, false, false, true, false, false, false, 0, false, 0,
         true, false, false, false, false, false, false, false, false, false},
        {"lead K without its gate", false, true, false, false, false, false, false, false, 0, false, 0,
         false, false, false, false, false, false, false, false, false, false},
        {"lead K with its gate", false, true, false, false, false, false, true, false, 0, false, 0,
         false, false, false, true, false, false, false, false, false, false},
        {"lead L, table A off", false, false, true, false, false, false, false, false, 0, false, 0,
         false, false, true, false, true, false, false, false, false, false},
        {"lead L, table A mode 1", false, false, true, false, false, false, false, true, 1, false, 0,
         false, false, true, false, false, true, false, false, false, false},
        {"table A mode 2 without lead L", false, false, false, false, false, false, false, true, 2, false, 0,
         false, false, false, false, false, false, true, false, false, false},
        {"lead L held back by lead A", true, false, true, false, false, false, false, false, 0, false, 0,
         false, true, false, false, true, false, false, false, false, true},
        {"lead L held back, record Q lets it", true, false, true, false, false, true, false, false, 0, false, 0,
         false, true, true, false, true, false, false, false, false, false},
        {"pending with the band in mode 1", false, false, false, true, false, false, false, false, 0, true, 1,
         false, false, false, false, false, false, false, true, true, false},
        {"pending with the band in mode 2", false, false, false, true, false, false, false, false, 0, true, 2,
         false, false, false, false, false, false, false, false, false, false},
    };
    InstanceProcessor p;
    BlockDriver driver;
    InstanceProcessingSetupB& b = p.setupB();
    ASSERT_NE(b.linkedStage.sourceBand, nullptr);
    for (const Case& c : cases) {
        b.leadSwitchA = c.leadA;
        b.leadSwitchK = c.leadK;
        b.leadSwitchL = c.leadL;
        b.linkedStage.pendingSwitchB = c.pendingB;
        b.nineBandD.enabled = c.nineBandD;
        b.switchRecordQ.enabled = c.recordQ;
        p.updateFlagOption = c.gateOption;
        b.sourceTableA.enabledByte = c.tableA;
        b.sourceTableA.modeA = c.tableAMode;
        b.linkedStage.sourceBand->enabledByte = c.band;
        b.linkedStage.sourceBand->modeB = c.bandMode;
        b.leadBlockSwitch = !c.leadBlock;
        driver.prepareBlock(p, 48000.0f);
        const ModeFlags& m = p.modeFields;
        EXPECT_EQ(m.stage10, c.s10) << c.what;
        EXPECT_EQ(m.stage11, c.s11) << c.what;
        EXPECT_EQ(m.stage13, c.s13) << c.what;
        EXPECT_EQ(m.stage15, c.s15) << c.what;
        EXPECT_EQ(m.stage16Missing, c.s16m) << c.what;
        EXPECT_EQ(m.stage16Primary, c.s16p) << c.what;
        EXPECT_EQ(m.stage16Secondary, c.s16s) << c.what;
        EXPECT_EQ(m.stage07, c.s07) << c.what;
        EXPECT_EQ(m.stage08, c.s08) << c.what;
        EXPECT_EQ(b.leadBlockSwitch, c.leadBlock) << c.what;
    }
}

// The amount switch's stage term needs the switch and an amount of more than 0.00005 either way;
// the low-cut term needs the low-pass switch and a low-cut frequency above 1 Hz.
TEST(BlockDriver, TheAmountSwitchAndTheLowCutFrequencyFeedTheirStageTerms)
{
    const struct {
        bool enabled;
        float amount;
        bool s19;
    } amounts[] = {
        {true, 0.001f, true},     {true, -0.0001f, true}, {true, 0.00005f, false},
        {true, -0.00005f, false}, {false, 0.001f, false}, {true, 0.0f, false},
    };
    for (const auto& c : amounts) {
        InstanceProcessor p;
        p.setupB().amountSwitch = {c.enabled, c.amount};
        BlockDriver driver;
        driver.prepareBlock(p, 48000.0f);
        EXPECT_EQ(p.modeFields.stage19, c.s19) << c.enabled << " " << c.amount;
    }
    // The low-cut term is the low-pass switch with a corner above 1 Hz; the low-cut condition
    // follows the high-pass mode (0: block sizes above 10, 1: always, else never).
    const struct {
        bool lowpass;
        float lowCut;
        int32_t mode, blockSize;
        bool boost, condition;
    } lowCuts[] = {
        {true, 30.0f, 0, 12, true, true},  {true, 1.5f, 0, 10, true, false}, {true, 1.0f, 1, 10, false, true},
        {false, 30.0f, 0, 12, false, true}, {true, 30.0f, 2, 12, true, false},
    };
    for (const auto& c : lowCuts) {
        InstanceProcessor p;
        p.settings.lowpassFilterEnabled = c.lowpass;
        p.settings.highpassPhaseLinearMode = c.mode;
        p.settings.blockSizeSetting = c.blockSize;
        p.commitSettings();
        p.setupB().lowpassSettings.highpassHz = c.lowCut;
        BlockDriver driver;
        driver.prepareBlock(p, 48000.0f);
        EXPECT_EQ(p.modeFields.stage20, c.lowpass) << c.lowpass << " " << c.lowCut;
        EXPECT_EQ(p.modeFields.stage20Boost, c.boost) << c.lowpass << " " << c.lowCut;
        EXPECT_EQ(p.modeFields.stage20Mode, c.condition) << c.mode << " " << c.blockSize;
    }
}

// The first stage terms read the switches of the first two channel matrices; a flag of theirs that
// no term reads changes nothing.
TEST(BlockDriver, TheFirstStageTermsReadTheFirstTwoChannelMatrices)
{
    struct Case {
        const char* what;
        int matrix;
        bool ChannelMatrix::*field;
        int flag;  // index into flags, or -1 for the field
        bool s01, s04, s05;
    };
    const Case cases[] = {
        {"first matrix's mode flag", 0, &ChannelMatrix::modeFlag, -1, true, false, false},
        {"first matrix's third flag", 0, nullptr, 2, true, false, false},
        {"first matrix's fourth switch", 0, &ChannelMatrix::switchD, -1, true, false, false},
        {"first matrix's first flag", 0, nullptr, 0, false, false, false},
        {"second matrix's first flag", 1, nullptr, 0, false, true, false},
        {"second matrix's second flag", 1, nullptr, 1, false, false, true},
        {"second matrix's mode flag", 1, &ChannelMatrix::modeFlag, -1, false, false, false},
        {"third matrix's first flag", 2, nullptr, 0, false, false, false},
    };
    for (const Case& c : cases) {
        InstanceProcessor p;
        BlockDriver driver;
        ChannelMatrix& m = p.setupB().channelMatrix[c.matrix];
        if (c.flag >= 0)
            m.flags[c.flag] = true;
        else
            m.*c.field = true;
        driver.prepareBlock(p, 48000.0f);
        const ModeFlags& modes = p.modeFields;
        EXPECT_EQ(modes.stage01, c.s01) << c.what;
        EXPECT_EQ(modes.stage04, c.s04) << c.what;
        EXPECT_EQ(modes.stage05, c.s05) << c.what;
    }

    // The second matrix's first flag lets the lead L term through past lead A.
    InstanceProcessor p;
    BlockDriver driver;
    p.setupB().leadSwitchA = true;
    p.setupB().leadSwitchL = true;
    driver.prepareBlock(p, 48000.0f);
    EXPECT_FALSE(p.modeFields.stage13);
    p.setupB().channelMatrix[1].flags[0] = true;
    driver.prepareBlock(p, 48000.0f);
    EXPECT_TRUE(p.modeFields.stage13);
}

// The high-latency stage's delay counts twice in the block latency while the stage runs and
// counts, from block size 12 on, and not while bypassed.
TEST(BlockDriver, TheHighLatencyStageAddsItsDelayFromBlockSize12)
{
    const struct {
        bool enabled, counted;
        int32_t blockSize;
        bool bypass;
        bool adds;
    } cases[] = {
        {true, true, 12, false, true},   {true, true, 13, false, true},  {true, true, 11, false, false},
        {false, true, 12, false, false}, {true, false, 12, false, false}, {true, true, 12, true, false},
    };
    for (const auto& c : cases) {
        InstanceProcessor p;
        p.settings.blockSizeSetting = c.blockSize;
        p.settings.bypass = c.bypass;
        p.commitSettings();
        BlockDriver without;
        without.prepareBlock(p, 48000.0f);
        p.setupB().highLatencyStage.enabled = c.enabled;
        p.setupB().highLatencyStage.delayCounted = c.counted;
        p.chainContextB().auxStageLatency = 300;
        BlockDriver with;
        with.setUpBlock(p, 48000.0f);
        EXPECT_EQ(with.plan().latencySamples - without.plan().latencySamples, c.adds ? 600 : 0)
            << c.enabled << c.counted << c.blockSize << c.bypass;
        EXPECT_EQ(with.plan().totalLatency - without.plan().totalLatency, c.adds ? 600 : 0);
        // The collect step and the display offsets read whether the stage runs from the block
        // configuration of the set-up step, whether its delay counts from the set-up.
        EXPECT_EQ(p.chainContextB().auxStageActive.load(), c.enabled && c.blockSize >= 12);
        EXPECT_EQ(p.frameworkB().auxStageDelayCounted.load(), c.counted);
    }
}

// Both frame geometries of the set-up carry the quality setting as their overlap factor, not the
// overlap the search settled on (912 of 2048 frames for 0.9, which would give 0.890625).
TEST(BlockDriver, TheFrameGeometriesCarryTheQualityAsTheirOverlapFactor)
{
    const struct {
        float quality;
        int32_t blockSize;
        bool reduced;
    } cases[] = {{0.9f, 11, false}, {1.5f, 12, false}, {0.9f, 11, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "quality " << c.quality << " reduced " << c.reduced);
        InstanceProcessor p;
        p.settings.qualitySetting = c.quality;
        p.settings.blockSizeSetting = c.blockSize;
        p.settings.processAt38k = c.reduced;
        p.settings.processAt38kAutoTarget = false;
        p.settings.processAt38kTarget = 16000;
        p.commitSettings();
        BlockDriver driver;
        driver.prepareBlock(p, 48000.0f);
        EXPECT_EQ(p.planGeometry().overlapFactor, c.quality);
        EXPECT_EQ(p.blockGeometry().overlapFactor, c.quality);
        EXPECT_EQ(p.planGeometry().overlapLength, driver.plan().auxOverlap);
        EXPECT_EQ(p.blockGeometry().overlapLength, driver.plan().baseOverlap);
    }
}

// A window set that the set-up's frame geometries name is rebuilt by the set-up for the
// geometry the block runs with, though those records carry no pool, and again when the geometry
// changes.
TEST(BlockDriver, AWindowSetTheFrameGeometriesNameFollowsThem)
{
    InstanceProcessor p;
    p.settings.qualitySetting = 0.9f;
    p.settings.blockSizeSetting = 11;
    p.commitSettings();
    SpectralBigfBlock blockWindows(SpectralBigfBlock::kBaseWindowFloats);
    SpectralBigfBlock planWindows(SpectralBigfBlock::kBaseWindowFloats);
    ASSERT_EQ(p.blockGeometry().pool, nullptr);
    p.blockGeometry().block = &blockWindows;
    p.planGeometry().block = &planWindows;
    BlockDriver driver;
    driver.prepareBlock(p, 48000.0f);
    for (const StftGeometry* g : {&p.blockGeometry(), &p.planGeometry()}) {
        ASSERT_TRUE(g->block->ready());
        EXPECT_EQ(g->block->builtFrameLength(), g->frameLength);
        EXPECT_EQ(g->block->tailGain()[0], 1.0f);
    }
    const float before = blockWindows.analysisWindow()[1];
    p.settings.qualitySetting = 1.5f;
    p.commitSettings();
    driver.prepareBlock(p, 48000.0f);
    ASSERT_TRUE(blockWindows.ready());
    EXPECT_EQ(blockWindows.builtFrameLength(), p.blockGeometry().frameLength);
    EXPECT_NE(blockWindows.analysisWindow()[1], before) << "the rebuild for the new overlap";
    p.blockGeometry().block = nullptr;
    p.planGeometry().block = nullptr;
}

TEST(BlockDriver, TheSubcarrierBandFiltersTakeTheirBandEveryBlock)
{
    InstanceProcessor p;
    p.settings.scaBandWidth = 5000.0f;
    p.commitSettings();
    BlockDriver driver;
    p.setSampleStep(&driver);
    driver.setUpBlock(p, 48000.0f);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(testing::Message() << "filter " << i);
        const BlockPlan::ScaBand& band = driver.plan().scaBand[i];
        const FftLowpass* filter = p.scaBandFilter(i);
        ASSERT_NE(filter, nullptr);
        EXPECT_GT(band.upperEdge, band.lowerEdge);
        EXPECT_FLOAT_EQ(band.upperEdge - band.lowerEdge, 2.0f * (250.0f + 5000.0f));
        EXPECT_EQ(filter->settings->cutoffHz, band.upperEdge);
        EXPECT_EQ(filter->settings->highpassHz, band.lowerEdge);
        EXPECT_TRUE(filter->settings->brickWall);
        EXPECT_TRUE(filter->settings->highpassOn);
        EXPECT_EQ(filter->sampleRate, band.rate);
        EXPECT_GT(filter->sampleRate, 0.0f);
    }
    p.setSampleStep(nullptr);
}

TEST(BlockDriver, TheNormalOutputTakesThePostAmplifierUnlessBypassed)
{
    // The normal output's feed applies the post-amplifier, to the processed signal and to the dry
    // input that it takes while the override names another source alike.
    struct Case {
        bool overrule;
        int32_t target;
        bool bypass;
        float gain;
    };
    const Case cases[] = {
        {false, 2, false, 2.0f}, // processed
        {true, 3, false, 2.0f},  // "Normal": processed as well
        {true, 2, false, 2.0f},  // "Unprocessed input"
        {true, 0, false, 2.0f},  // "Silence" (the host return's): the feed still takes the input
        {true, 2, true, 1.0f},   // bypassed: unscaled
    };
    for (const Case& c : cases) {
        InstanceProcessor p;
        p.settings.postAmpGain = 2.0f;
        p.settings.winampOutputOverrule = c.overrule;
        p.settings.winampOutputOverruleTarget = c.target;
        p.settings.bypass = c.bypass;
        p.commitSettings();
        BlockDriver driver;
        p.setSampleStep(&driver);
        std::vector<float> block(2 * 4096, 100.0f);
        p.runSamples(block.data(), 48000.0f, true, 4096, nullptr);
        HeapCallCounter counter;
        p.runSamples(block.data(), 48000.0f, true, 4096, nullptr);
        const HeapCalls calls = counter.calls();
        EXPECT_EQ(calls.total(), 0) << calls;
        EXPECT_FLOAT_EQ(p.frameworkB().outputGain.load(), c.gain)
            << "override " << c.overrule << " target " << c.target << " bypass " << c.bypass;
        p.setSampleStep(nullptr);
    }
}

TEST(BlockDriver, ChannelsBeyondAFrameReturnSilenceAndTheFrameStillCompletes)
{
    InstanceProcessor p;
    p.inputChannels = 20;
    p.settings.winampOutputOverrule = true;
    p.settings.winampOutputOverruleTarget = 2;
    p.commitSettings();
    BlockDriver driver;
    p.setSampleStep(&driver);
    for (int f = 0; f < 3; ++f)
        for (int c = 0; c < 20; ++c) {
            float s = 7.0f;
            driver.runBlock(p, &s, 48000.0f, false, c, 0.0f);
            if (c >= BlockDriver::kMaxChannels) {
                EXPECT_EQ(s, 0.0f);
            } else if (f > 0 && c < 2) {
                EXPECT_NEAR(s, 7.0f, 1e-6);
            }
        }
    EXPECT_EQ(driver.framesSinceRecording(), 3);
    p.setSampleStep(nullptr);
}

// The two tilt displays take the first channel before and after the input tilt filter while the
// filter runs, and nothing while it is off; the input buffers take every frame either way.
TEST(BlockDriver, TheTiltDisplaysTakeTheFirstChannelOnlyWhileTheInputTiltRuns)
{
    for (bool tilt : {false, true}) {
        InstanceProcessor p;
        p.inputChannels = 2;
        p.settings.inputTiltOn = tilt;
        p.commitSettings();
        BlockDriver driver;
        p.setSampleStep(&driver);
        DelayBank& bank = p.delayBank();
        const int32_t start0 = bank.inputBuffers(0)->writeIndex();
        const int32_t start2 = bank.inputBuffers(2)->writeIndex();
        const int32_t start8 = bank.member(8)->writeIndex();
        const int32_t start6 = bank.member(6)->writeIndex();
        // More than one staged run, so that a full run and a partial one both arrive.
        constexpr int kFrames = 300;
        runFrames(driver, p, kFrames, 2, 1.0f);
        // As many frames again, counted: the captures, their staging and their flushes take
        // nothing from the heap.
        HeapCallCounter counter;
        for (int f = kFrames; f < 2 * kFrames; ++f)
            for (int c = 0; c < 2; ++c) {
                float sample = 1.0f + static_cast<float>(f) + 1000.0f * static_cast<float>(c);
                driver.runBlock(p, &sample, 48000.0f, false, c, 0.0f);
            }
        const HeapCalls calls = counter.calls();
        EXPECT_EQ(calls.total(), 0) << calls;
        bank.flushInputSamples();
        p.setSampleStep(nullptr);
        ASSERT_EQ(bank.inputBuffers(0)->writeIndex(), start0 + 2 * kFrames) << tilt;
        ASSERT_EQ(bank.inputBuffers(2)->writeIndex(), start2 + 2 * kFrames) << tilt;
        if (!tilt) {
            EXPECT_EQ(bank.member(8)->writeIndex(), start8) << "tilt off";
            EXPECT_EQ(bank.member(6)->writeIndex(), start6) << "tilt off";
            continue;
        }
        ASSERT_EQ(bank.member(8)->writeIndex(), start8 + 2 * kFrames);
        ASSERT_EQ(bank.member(6)->writeIndex(), start6 + 2 * kFrames);
        auto sampleAt = [](const BlockDelayBuffer& b, int32_t i) { return b.storage.load()->samples[i]; };
        for (int f : {0, 1, 255, 256, kFrames - 1}) {
            // Channel 0 only: before the filter as the raw input buffer holds it, after it as the
            // filtered one.
            EXPECT_EQ(sampleAt(*bank.member(8), start8 + f), sampleAt(*bank.inputBuffers(0), start0 + f)) << f;
            EXPECT_EQ(sampleAt(*bank.member(6), start6 + f), sampleAt(*bank.inputBuffers(2), start2 + f)) << f;
            EXPECT_NEAR(sampleAt(*bank.member(8), start8 + f), 1.0f + static_cast<float>(f), 1e-6) << f;
        }
    }
}

// A block whose input its own high-rate path has already filtered and captured passes the input
// tilt untouched: the filtered input is the input, and the tilt displays take nothing.
TEST(BlockDriver, AnInputTheHighRatePathFilteredSkipsTheInputTilt)
{
    InstanceProcessor p;
    p.inputChannels = 2;
    p.settings.inputTiltOn = true;
    p.commitSettings();
    p.mpxDecodedBlock = true;
    BlockDriver driver;
    p.setSampleStep(&driver);
    DelayBank& bank = p.delayBank();
    const int32_t start0 = bank.inputBuffers(0)->writeIndex();
    const int32_t start1 = bank.inputBuffers(1)->writeIndex();
    const int32_t start2 = bank.inputBuffers(2)->writeIndex();
    const int32_t start3 = bank.inputBuffers(3)->writeIndex();
    const int32_t start8 = bank.member(8)->writeIndex();
    const int32_t start6 = bank.member(6)->writeIndex();
    constexpr int kFrames = 300;
    runFrames(driver, p, kFrames, 2, 1.0f);
    bank.flushInputSamples();
    p.setSampleStep(nullptr);
    ASSERT_EQ(bank.inputBuffers(0)->writeIndex(), start0 + kFrames);
    ASSERT_EQ(bank.inputBuffers(2)->writeIndex(), start2 + kFrames);
    EXPECT_EQ(bank.member(8)->writeIndex(), start8);
    EXPECT_EQ(bank.member(6)->writeIndex(), start6);
    auto sampleAt = [](const BlockDelayBuffer& b, int32_t i) { return b.storage.load()->samples[i]; };
    for (int f : {0, 1, 255, kFrames - 1}) {
        EXPECT_EQ(sampleAt(*bank.inputBuffers(2), start2 + f), sampleAt(*bank.inputBuffers(0), start0 + f)) << f;
        EXPECT_EQ(sampleAt(*bank.inputBuffers(3), start3 + f), sampleAt(*bank.inputBuffers(1), start1 + f)) << f;
    }
}

TEST(BlockDriver, HistoriesRecordOncePer512ProcessingFrames)
{
    InstanceProcessor p;
    BlockDriver driver;
    ProcessingState& state = *p.processingState();
    state.inputs.sampleRate = 48000.0f;
    recordPeriod(driver, p, 511, 1);
    EXPECT_EQ(state.recordedPeriods(), 0);
    EXPECT_EQ(state.monitor.pendingFrames, 511);
    recordPeriod(driver, p, 1, 1);
    EXPECT_EQ(state.recordedPeriods(), 1);
    EXPECT_EQ(state.monitor.pendingFrames, 0);
    // Decimation 4: six input frames count one.
    EXPECT_EQ(state.inputs.decimation, 1);
    recordPeriod(driver, p, 6, 4);
    EXPECT_EQ(state.monitor.pendingFrames, 1);
    EXPECT_EQ(state.inputs.decimation, 4) << "the state's head holds the recorded period's decimation";
}

// The stream layer hands over where the period stands (after a realignment of the frameworks,
// or 0 when the streams open again); the next call counts from there, once.
TEST(BlockDriver, AHandedOverBlockPhaseSetsThePendingFramesOfTheNextCall)
{
    struct Case {
        const char* what;
        int32_t pendingBefore;
        int32_t phase;
        int32_t frames;
        int64_t recordings;
        int32_t pendingAfter;
    };
    const Case cases[] = {
        {"realigned to 300", 0, 300, 212, 1, 0},
        {"realigned to 300, short call", 100, 300, 211, 0, 511},
        {"streams open again", 400, 0, 200, 0, 200},
        {"nothing handed over", 400, -1, 200, 1, 0},
    };
    for (const Case& c : cases) {
        InstanceProcessor p;
        BlockDriver driver;
        ProcessingState& state = *p.processingState();
        state.inputs.sampleRate = 48000.0f;
        state.monitor.pendingFrames = c.pendingBefore;
        if (c.phase >= 0)
            state.requestBlockPhase(c.phase);
        // The phase is taken on the processing thread: no heap call.
        HeapCallCounter counter;
        recordPeriod(driver, p, c.frames, 1);
        const HeapCalls calls = counter.calls();
        EXPECT_EQ(calls.total(), 0) << c.what << ": " << calls;
        EXPECT_EQ(state.recordedPeriods(), c.recordings) << c.what;
        EXPECT_EQ(state.monitor.pendingFrames, c.pendingAfter) << c.what;
        EXPECT_EQ(state.takeBlockPhase(), -1) << c.what << ": the hand-over is used once";
    }
}

TEST(BlockDriver, NoChainSlotsReadNoLoadAndAnEmptyTimingStatsReadsHalf)
{
    InstanceProcessor p;
    BlockDriver driver;
    driver.measureLoads(p.frameworkB(), 0, 1e9);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(driver.threadLoads()[i], 0.0f);
        EXPECT_EQ(driver.threadLoadHistories()[i], 0.0f);
    }
    EXPECT_EQ(driver.cpuTotal(), 0.0f);
    // Slot 0 with an empty timing ring reads half.
    driver.measureLoads(p.frameworkB(), 1, 1e9);
    EXPECT_FLOAT_EQ(driver.threadLoads()[0], 0.5f);
    EXPECT_FLOAT_EQ(driver.cpuTotal(), 0.5f);
}

namespace {

// Chain slot 0's step busy for the given share of the time over its whole timing ring, as its
// thread records it (ticks of 1 ms).
void recordLoad(InstanceProcessor& p, int64_t& now, int busyPerCent)
{
    auto& ring = const_cast<TimingStats&>(p.frameworkB().timing(0));
    for (int i = 0; i < TimingStats::kSize; ++i) {
        now += 100 - busyPerCent;
        ring.start(now);
        now += busyPerCent;
        ring.stop(now);
    }
}

} // namespace

TEST(BlockDriver, AHighLoadWarnsAfterFiveSecondsAndTheWarningGoesWhenItFalls)
{
    InstanceProcessor p;
    BlockDriver driver;
    ProcessingState& state = *p.processingState();
    state.inputs.sampleRate = 48000.0f;
    int64_t now = 0;
    recordLoad(p, now, 95);
    driver.measureLoads(p.frameworkB(), 1, 1000.0);
    ASSERT_GT(driver.threadLoads()[0], 0.9f);
    recordPeriod(driver, p, 4 * 48000, 1);
    EXPECT_FALSE(state.monitor.highCpuWarning.load()) << "four seconds of it";
    const int posted = MessageChannel::process().count();
    recordPeriod(driver, p, 48000, 1);
    EXPECT_TRUE(state.monitor.highCpuWarning.load()) << "five seconds of it";
    EXPECT_EQ(MessageChannel::process().count(), posted) << "the flag is raised, nothing is posted";

    // Above 0.8 the overload holds; below, its timer runs back four times as fast as it ran up.
    recordLoad(p, now, 85);
    driver.measureLoads(p.frameworkB(), 1, 1000.0);
    recordPeriod(driver, p, 10 * 48000, 1);
    EXPECT_TRUE(state.monitor.highCpuWarning.load()) << "held above 0.8";
    recordLoad(p, now, 50);
    driver.measureLoads(p.frameworkB(), 1, 1000.0);
    recordPeriod(driver, p, 48000, 1);
    EXPECT_TRUE(state.monitor.highCpuWarning.load()) << "one second back of five";
    recordPeriod(driver, p, 12000, 1);
    EXPECT_FALSE(state.monitor.highCpuWarning.load()) << "and a quarter more: back at zero";
}

// At each recording framework A's chain slots below its configured chain-thread count are
// measured from their timing rings beside framework B's; the slots above it, and all of them
// while framework A is not built, read 0.
TEST(BlockDriver, TheRecordingMeasuresFrameworkAsChainSlotsInUse)
{
    const float busyShares[3] = {0.9f, 0.3f, 0.7f};
    for (bool built : {false, true}) {
        SCOPED_TRACE(built ? "framework A built" : "no framework A");
        InstanceProcessor p;
        if (built) {
            p.createFrameworkA();
            ASSERT_NE(p.frameworkA(), nullptr);
            // Each slot's step busy for its share of every 1,000 ticks over its whole ring: 256,000
            // ticks, under a second at the counter's rate, so the walk takes in the whole ring.
            for (int s = 0; s < 3; ++s) {
                auto& ring = const_cast<TimingStats&>(p.frameworkA()->timing(s));
                const auto busy = static_cast<int64_t>(busyShares[s] * 1000.0f);
                int64_t now = 0;
                for (int i = 0; i < TimingStats::kSize; ++i) {
                    now += 1000 - busy;
                    ring.start(now);
                    now += busy;
                    ring.stop(now);
                }
            }
        }
        p.chainSlotsA = 2;
        p.commitSettings();
        BlockDriver driver;
        p.setSampleStep(&driver);
        std::vector<float> block(2 * 4096, 100.0f);
        p.runSamples(block.data(), 48000.0f, true, 4096, nullptr);
        const int64_t before = driver.recordings();
        {
            HeapCallCounter counter;
            for (int i = 0; i < 16 && driver.recordings() == before; ++i)
                p.runSamples(block.data(), 48000.0f, false, 4096, nullptr);
            const HeapCalls calls = counter.calls();
            EXPECT_EQ(calls.total(), 0) << calls;
        }
        ASSERT_GT(driver.recordings(), before);
        for (int s = 0; s < 3; ++s) {
            const float expected = built && s < 2 ? busyShares[s] : 0.0f;
            EXPECT_NEAR(driver.threadLoadsA()[s], expected, 0.01f) << "slot " << s;
            EXPECT_NEAR(driver.threadLoadHistoriesA()[s], expected, 0.01f) << "slot " << s;
        }
        p.setSampleStep(nullptr);
    }
}

// The head of the state is filled before each recording, from the processor as it is then, not
// at the block set-up.
TEST(BlockDriver, EachRecordingFillsTheStateHeadFirst)
{
    InstanceProcessor p;
    BlockDriver driver;
    p.setSampleStep(&driver);
    std::vector<float> block(2 * 4096, 100.0f);
    p.runSamples(block.data(), 48000.0f, true, 4096, nullptr);
    ProcessingState& state = *p.processingState();
    state.inputs.ioHubRef = nullptr;
    state.inputs.timingStats = nullptr;
    state.inputs.blockModeFlags[1] = false;
    state.inputs.decimation = 0;
    p.outputModeFlag = true;
    const int64_t before = driver.recordings();
    for (int i = 0; i < 8 && driver.recordings() == before; ++i)
        p.runSamples(block.data(), 48000.0f, false, 4096, nullptr);
    ASSERT_GT(driver.recordings(), before) << "no block completed";
    EXPECT_EQ(state.inputs.ioHubRef, &p.ioHub());
    EXPECT_EQ(state.inputs.timingStats, &p.frameTiming());
    EXPECT_TRUE(state.inputs.blockModeFlags[1]);
    EXPECT_EQ(state.inputs.decimation, driver.plan().rateDivisor);
    p.setSampleStep(nullptr);
}

// The exchange writes the capture table itself before the meters take their rings from it, so
// it needs no earlier block set-up to have filled it.
TEST(BlockDriver, TheExchangeWritesTheCaptureTableItReads)
{
    InstanceProcessor p;
    BlockDriver driver;
    ProcessingState& state = *p.processingState();
    ASSERT_EQ(state.captureBuffers.captureBuffers[12].load(), nullptr) << "no table before the first exchange";
    driver.fillStateHead(p, 1);
    DelayBank& bank = p.delayBank();
    EXPECT_EQ(state.captureBuffers.captureBuffers[12].load(), bank.fmOutput());
    for (int i = 0; i < ProcessingState::kRingRefs; ++i)
        EXPECT_EQ(state.inputs.ringRefs[i], state.captureBuffers.captureBuffers[i].load()) << i;
    EXPECT_NE(state.inputs.ringRefs[0], nullptr);
}

TEST(BlockDriver, SteadyStateAllocatesNothing)
{
    InstanceProcessor p;
    BlockDriver driver;
    p.setSampleStep(&driver);
    std::vector<float> block(2 * 4096, 100.0f);
    p.runSamples(block.data(), 48000.0f, true, 4096, nullptr);
    for (int i = 0; i < 4; ++i)
        p.runSamples(block.data(), 48000.0f, false, 4096, nullptr);
    // The runner asks for the block set-up with every block: it takes the settings snapshot then.
    // Blocks of a device and of a failed input's substitute take turns.
    for (bool setUp : {false, true}) {
        HeapCallCounter counter;
        for (int i = 0; i < 8; ++i) {
            p.blockFromDevice = i % 2 == 0;
            p.runSamples(block.data(), 48000.0f, setUp, 4096, nullptr);
        }
        const HeapCalls calls = counter.calls();
        EXPECT_EQ(calls.total(), 0) << "set-up " << setUp << ": " << calls;
    }
    // With the band-limit filter on, the set-up also rewrites the high-pass switch and the chain
    // runs its low-passes.
    p.settings.lowpassFilterEnabled = true;
    p.commitSettings();
    for (int i = 0; i < 4; ++i)
        p.runSamples(block.data(), 48000.0f, true, 4096, nullptr);
    {
        HeapCallCounter counter;
        for (int i = 0; i < 8; ++i)
            p.runSamples(block.data(), 48000.0f, true, 4096, nullptr);
        const HeapCalls calls = counter.calls();
        EXPECT_EQ(calls.total(), 0) << "band-limit filter on: " << calls;
    }
    EXPECT_TRUE(p.setupB().lowpassSettings.highpassOn);
    EXPECT_GT(driver.recordings(), 0) << "a block completed and was recorded";
    p.setSampleStep(nullptr);
}

// Each frame the driver hands to framework B is noted with where its block came from, so that the
// block launched with it knows whether all its frames came from a device: one substitute frame
// (the block an outage cuts in two, or the one audio comes back in) is enough to hold it.
TEST(BlockDriver, EveryFrameIsNotedWithWhereItsBlockCameFrom)
{
    InstanceProcessor p;
    BlockDriver driver;
    runFrames(driver, p, 16, 2, 0.0f);
    p.chainContextB().takeAnySubstitute();
    const struct {
        std::vector<bool> blocks;
        bool anySubstitute;
    } cases[] = {
        {{false}, true},
        {{true}, false},
        {{false, true}, true},
        {{true, false}, true},
        {{true, true}, false},
    };
    for (const auto& c : cases) {
        for (bool fromDevice : c.blocks) {
            p.blockFromDevice = fromDevice;
            runFrames(driver, p, 8, 2, 0.0f);
        }
        EXPECT_EQ(p.chainContextB().takeAnySubstitute(), c.anySubstitute) << c.blocks.size() << " blocks";
    }
}

TEST(BlockDriver, EachBlockRunsWithOneWholeCommitWhileTheSettingsChange)
{
    // The settings side commits two records in turn, each with pre- and post-amplifier gains
    // whose product is 1; the processing sets blocks up meanwhile. A block that mixed the fields
    // of two commits would publish a chain pre-amplifier and an output gain whose product is 4 or
    // 1/4, and the race checker sees fields read while the commit writes them.
    InstanceProcessor p;
    BlockDriver driver;
    p.setSampleStep(&driver);
    std::atomic<bool> done{false};
    std::thread settingsSide([&] {
        for (int k = 0; k < 4000; ++k) {
            const float pre = k % 2 == 0 ? 2.0f : 4.0f;
            p.settings.preAmpGain = pre;
            p.settings.postAmpGain = 1.0f / pre;
            p.commitSettings();
        }
        done.store(true, std::memory_order_release);
    });
    int blocks = 0;
    int mixed = 0;
    while (!done.load(std::memory_order_acquire) || blocks == 0) {
        driver.setUpBlock(p, 48000.0f);
        ChainContext::ChainSettings s;
        ASSERT_TRUE(p.chainContextB().readSettings(s));
        mixed += s.prEtcGain * p.frameworkB().outputGain.load() != 1.0f ? 1 : 0;
        ++blocks;
    }
    settingsSide.join();
    EXPECT_EQ(mixed, 0) << "of " << blocks << " blocks";
    driver.setUpBlock(p, 48000.0f);
    EXPECT_EQ(p.blockSettings().preAmpGain, 4.0f) << "the next block takes the last commit";
    p.setSampleStep(nullptr);
}

// The display capture's rings take the rates of the stages that write them: the chain's rings the
// spectral stages' rate (the reduced one while high frequencies are ignored), the input side the
// block's rate, the FM side the high-path rate and the scaled outputs the scaled rate.
TEST(BlockDriver, TheCaptureRingsTakeTheRatesOfTheStagesThatWriteThem)
{
    const struct {
        float rate;
        bool reduced;
        float chain;
    } cases[] = {
        {48000.0f, false, 48000.0f},
        {48000.0f, true, 32000.0f},
        {96000.0f, false, 48000.0f},
        {96000.0f, true, 32000.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " reduced " << c.reduced);
        InstanceProcessor p;
        p.settings.blockSizeSetting = 11;
        p.settings.processAt38k = c.reduced;
        p.settings.processAt38kAutoTarget = false;
        p.settings.processAt38kTarget = 16000;
        p.commitSettings();
        BlockDriver driver;
        driver.prepareBlock(p, c.rate);
        const BlockPlan& plan = driver.plan();
        EXPECT_FLOAT_EQ(plan.reducedRate, c.chain);
        DelayBank& bank = p.delayBank();
        ASSERT_NE(bank.chainBank(0), nullptr);
        EXPECT_FLOAT_EQ(bank.chainBank(0)->frameRate(), c.chain);
        EXPECT_FLOAT_EQ(bank.member(24)->frameRate(), c.chain);
        EXPECT_FLOAT_EQ(bank.member(0)->frameRate(), c.rate);
        EXPECT_FLOAT_EQ(bank.member(16)->frameRate(), plan.raisedRate);
        EXPECT_FLOAT_EQ(bank.member(10)->frameRate(), plan.scaledRate);
    }
}

// The power meter runs at the high-path rate, or at the scaled rate while the processor's latch
// (which the output stage keeps) asks for the alternative, divided by the processor's divisor.
TEST(BlockDriver, ThePowerMeterTakesTheHighPathOrTheScaledRate)
{
    const struct {
        float rate;
        bool latch;
        int32_t divisor;
        float meter;
    } cases[] = {
        {48000.0f, false, 1, 48000.0f}, {96000.0f, true, 1, 96000.0f}, {96000.0f, false, 2, 48000.0f},
        {192000.0f, true, 4, 48000.0f},
    };
    for (const auto& c : cases) {
        InstanceProcessor p;
        p.powerMeterRateDivisor = c.divisor;
        p.mpxMeterAltRateLatch.store(c.latch);
        BlockDriver driver;
        driver.prepareBlock(p, c.rate);
        ASSERT_NE(p.powerMeter(), nullptr);
        EXPECT_FLOAT_EQ(p.powerMeter()->meterRate.load(), c.meter) << c.rate << c.latch << c.divisor;
        EXPECT_FLOAT_EQ(driver.plan().meterRate, c.meter);
    }
}

// The block set-up asks for the meter's oversampled rate while the composite runs in setup B's
// high-rate mode, and keeps the streaming feed out of the meter while setup B's FM output switch
// puts the FM output's own signal on air.
TEST(BlockDriver, TheMetersRateAndStreamSwitchesFollowSetupBsFmSettings)
{
    const struct {
        bool composite;
        bool highRateMode;
        bool fmOutput;
        bool altRate;
        bool blocked;
    } cases[] = {
        {true, true, false, true, false}, {true, false, false, false, false}, {false, true, false, false, false},
        {true, true, true, true, true},   {false, false, true, false, true},
    };
    for (const auto& c : cases) {
        InstanceProcessor p;
        p.fmModesEnabled = true;
        p.setupB().fmSettings.fmMode = c.composite;
        p.setupB().fmSettings.highRateMode = c.highRateMode;
        p.setupB().fmSettings.fmOutput = c.fmOutput;
        p.mpxMeterAltRate = !c.altRate;
        p.streamMeterBlocked = !c.blocked;
        BlockDriver driver;
        driver.prepareBlock(p, 48000.0f);
        EXPECT_EQ(p.mpxMeterAltRate.load(), c.altRate) << c.composite << c.highRateMode << c.fmOutput;
        EXPECT_EQ(p.streamMeterBlocked.load(), c.blocked) << c.composite << c.highRateMode << c.fmOutput;
    }
}

// The applied composite hold is dropped by the first set-up and by one that sees a changed frame
// plan or a change between short and long blocks; an unchanged set-up keeps it.
TEST(BlockDriver, AChangedFramePlanDropsTheAppliedCompositeHold)
{
    InstanceProcessor p;
    p.settings.blockSizeSetting = 12;
    p.commitSettings();
    BlockDriver driver;
    p.setupFactorSelect = true;
    driver.prepareBlock(p, 48000.0f);
    EXPECT_FALSE(p.setupFactorSelect) << "the first set-up";
    EXPECT_FALSE(p.lastSmallBlocks);

    const struct {
        const char* what;
        float quality;
        int32_t blockSize;
        float rate;
        bool dropped;
    } steps[] = {
        {"unchanged", 1.0f, 12, 48000.0f, false},   {"quality", 1.5f, 12, 48000.0f, true},
        {"unchanged again", 1.5f, 12, 48000.0f, false}, {"rate", 1.5f, 12, 44100.0f, true},
        {"short blocks", 1.5f, 10, 44100.0f, true},  {"unchanged short", 1.5f, 10, 44100.0f, false},
    };
    for (const auto& s : steps) {
        p.settings.qualitySetting = s.quality;
        p.settings.blockSizeSetting = s.blockSize;
        p.commitSettings();
        p.setupFactorSelect = true;
        driver.prepareBlock(p, s.rate);
        EXPECT_EQ(p.setupFactorSelect, !s.dropped) << s.what;
        EXPECT_EQ(p.lastSmallBlocks, s.blockSize < 12) << s.what;
        EXPECT_EQ(p.lastDecimation, driver.plan().rateDivisor) << s.what;
        EXPECT_EQ(p.lastHopBase, driver.plan().baseHop) << s.what;
    }
}

// The whole set-up step applies the composite hold its mode fields decided, whatever was applied
// before (the plan part above only drops it); the next set-up reads what this one applied.
TEST(BlockDriver, TheSetUpAppliesTheCompositeHoldOfItsModeFields)
{
    InstanceProcessor p;
    p.settings.blockSizeSetting = 12;
    p.commitSettings();
    BlockDriver driver;
    driver.setUpBlock(p, 48000.0f);
    p.setupFactorSelect = true;
    driver.setUpBlock(p, 48000.0f);
    EXPECT_FALSE(p.modeFields.compositeHold) << "no hold in force";
    EXPECT_EQ(p.setupFactorSelect, p.modeFields.compositeHold) << "an unchanged plan keeps no stale hold";
}

// The set-up leaves its results where their readers find them: the hub's I/O rates, the main
// share and the high-path rate's inverse; it takes the hub's latency restart request, which
// restarts the processor's latency counter, and a set-up without the request leaves the counter.
TEST(BlockDriver, TheSetUpStoresTheIoRatesTheMainShareAndTakesTheRestartRequest)
{
    InstanceProcessor p;
    IoHub& hub = p.ioHub();
    EXPECT_FALSE(hub.ioRatesSet.load());
    hub.rateResetRequest.store(true);
    p.optionalBlocksFactor = 0.25f;
    p.latencyResetCounter = 5;
    BlockDriver driver;
    driver.prepareBlock(p, 44100.0f);
    EXPECT_TRUE(hub.ioRatesSet.load());
    for (int kind = 0; kind < IoHub::kKinds; ++kind)
        EXPECT_EQ(hub.ioRate[kind].load(), driver.plan().ioRate[kind]) << kind;
    EXPECT_EQ(hub.ioRate[IoHub::kNormalOutput].load(), 44100);
    EXPECT_FALSE(hub.rateResetRequest.load());
    EXPECT_EQ(p.latencyResetCounter, 0);
    EXPECT_FLOAT_EQ(p.optionalBlocksFactor, 1.0f);
    EXPECT_FLOAT_EQ(p.inverseProcessingRate, 1.0f / 44100.0f);
    p.latencyResetCounter = 3;
    driver.prepareBlock(p, 44100.0f);
    EXPECT_EQ(p.latencyResetCounter, 3) << "no request, no restart";
}

// The set-up's flags and pipeline latency are the processor's: they equal the plan's after
// every set-up. Setup B's stage switch 42 is the high-path flag, which the snapshot passes on.
TEST(BlockDriver, TheSetUpsFlagsAndLatencyReachTheProcessorAndTheHighPathFlagFollowsSetupB)
{
    for (const bool highPath : {false, true}) {
        InstanceProcessor p;
        p.setupB().stageSwitch42 = highPath;
        // Values no set-up leaves, so each field shows that the set-up wrote it.
        p.auxOverlap = p.auxOverlap2 = p.baseOverlap2 = p.hopSamples = p.hopInputSamples = -1;
        p.latencySamplesCopy = -1;
        p.reducedRateRatio = -1.0f;
        p.forceReturnTarget = p.mainBoostOn = p.compositeHighRate4x = true;
        p.highPathFlag = !highPath;
        BlockDriver driver;
        driver.prepareBlock(p, 48000.0f);
        const BlockPlan& plan = driver.plan();
        EXPECT_EQ(plan.highPathFlag, highPath);
        EXPECT_EQ(p.totalLatency, plan.totalLatency);
        EXPECT_EQ(p.heldStageActive, plan.heldStageActive);
        EXPECT_EQ(p.stageRelease, plan.stageRelease);
        EXPECT_EQ(p.compositeHighRateAny, plan.compositeHighRateAny);
        EXPECT_EQ(p.rdsAtHighRate, plan.rdsAtHighRate);
        EXPECT_FALSE(p.clearedStageFlag);
        EXPECT_EQ(p.auxOverlap, plan.auxOverlap);
        EXPECT_EQ(p.auxOverlap2, plan.auxOverlap);
        EXPECT_EQ(p.baseOverlap2, plan.baseOverlap);
        EXPECT_EQ(p.hopSamples, plan.channels * plan.baseHop);
        EXPECT_EQ(p.hopInputSamples, plan.hopSamples * plan.rateDivisor);
        EXPECT_EQ(p.latencySamplesCopy, plan.latencySamples);
        EXPECT_EQ(p.forceReturnTarget, plan.forceReturnTarget);
        EXPECT_EQ(p.mainBoostOn, plan.mainBoostOn);
        EXPECT_EQ(p.compositeHighRate4x, plan.compositeHighRate4x);
        EXPECT_EQ(p.highPathFlag, highPath);
        EXPECT_FLOAT_EQ(p.reducedRateRatio, plan.reducedRateRatio);
        BlockConfig config;
        p.snapshotBlockConfig(config, p.planGeometry(), 0, 0, driver.plan());
        EXPECT_EQ(config.highPathFlag, highPath);
    }
}

// The set-up leaves the parallel processing, setup B's high-path switch and the main share in the
// processor's configuration flag, setup flag copy and configuration value, and the block
// configuration takes them from there, not from the plan.
TEST(BlockDriver, TheConfigurationTakesTheSetUpsFlagCopyAndValueFromTheProcessor)
{
    InstanceProcessor p;
    p.multiProcessor = true;
    p.setupB().stageSwitch42 = true;
    BlockDriver driver;
    driver.prepareBlock(p, 48000.0f);
    const BlockPlan& plan = driver.plan();
    ASSERT_TRUE(plan.parallelProcessing) << "several processors, multicore allowed, order 12";
    EXPECT_TRUE(p.configurationFlag);
    EXPECT_TRUE(p.setupFlagCopy);
    EXPECT_FLOAT_EQ(p.configurationValue, plan.mainShare);

    p.configurationFlag = false;
    p.setupFlagCopy = false;
    p.configurationValue = 0.5f;
    BlockConfig config;
    p.snapshotBlockConfig(config, p.planGeometry(), 0, 0, plan);
    EXPECT_FALSE(config.parallelProcessing);
    EXPECT_FALSE(config.highPathFlag);
    EXPECT_FLOAT_EQ(config.mainShareInverse, 2.0f);
    EXPECT_FLOAT_EQ(config.auxiliaryShare, 0.5f);
}

// The high-rate path raises the input rate by the least power of two, at most four, that takes it
// to 120 kHz; the scaled rate of framework B's FM rings follows. Here the composite forces the
// path, with the FM output off.
TEST(BlockDriver, TheHighRatePathPlansTheRaisedRate)
{
    const struct {
        bool composite;
        float rate;
        int32_t raise;
        int32_t divisor;
        int32_t multiplier;
        float scaled;
    } cases[] = {
        {true, 48000.0f, 4, 1, 4, 192000.0f},  {true, 44100.0f, 4, 1, 4, 176400.0f},
        {true, 96000.0f, 2, 2, 4, 192000.0f},  {true, 192000.0f, 1, 4, 4, 192000.0f},
        {false, 48000.0f, 1, 1, 1, 48000.0f},  {false, 96000.0f, 1, 2, 2, 96000.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "composite " << c.composite << " rate " << c.rate);
        InstanceProcessor p;
        p.settings.blockSizeSetting = 11;
        p.settings.qualitySetting = 1.0f;
        p.settings.inputSampleRate = static_cast<int32_t>(c.rate);
        p.commitSettings();
        p.fmModesEnabled = c.composite;
        p.setupB().fmSettings.fmMode = true;
        BlockDriver driver;
        driver.prepareBlock(p, c.rate);
        ASSERT_EQ(p.modeFields.highRatePath, c.composite);
        const BlockPlan& plan = driver.plan();
        const float raised = static_cast<float>(c.raise) * c.rate;
        EXPECT_EQ(plan.rateRaise, c.raise);
        EXPECT_FLOAT_EQ(plan.raisedRate, raised);
        EXPECT_EQ(plan.rateDivisor, c.divisor);
        EXPECT_EQ(plan.rateMultiplier, c.multiplier);
        EXPECT_FLOAT_EQ(plan.scaledRate, c.scaled);
        EXPECT_FLOAT_EQ(p.processingRate, raised);
        EXPECT_FLOAT_EQ(p.inverseProcessingRate, 1.0f / raised);
        const BlockConfiguration config = plan.configuration();
        EXPECT_EQ(config.outputFactor, c.multiplier);
        EXPECT_FLOAT_EQ(config.firstStageRate, c.scaled);
        // The FM output's format asks for no high rate: its rate stays the block's.
        EXPECT_EQ(p.ioHub().ioRate[IoHub::kFmOutput].load(), static_cast<int32_t>(c.rate));
        // The frame geometry does not depend on the raise.
        EXPECT_EQ(plan.auxBlock, 2048);
        EXPECT_EQ(plan.baseBlock, 2048);
        EXPECT_EQ(plan.baseOverlap, 1024);
        EXPECT_EQ(plan.baseHop, 1024);
    }
}

// The FM output asks for the high-rate path with an instance rate above 120 kHz or with a format
// that needs a high rate. A block at a lower rate is then raised only for an ASIO connection, whose
// FM frames the hub thins back to the block's rate; on any other device (which plays the block's
// rate) framework B's FM rings stay at the block's rate.
TEST(BlockDriver, TheFmOutputTakesRaisedFramesOnlyThinnedBackToItsRate)
{
    const struct {
        int32_t instanceRate;
        int32_t format;
        int32_t state;
        bool path;
        int32_t raise;
        int32_t fmRate;
    } cases[] = {
        {192000, 1, 1, true, 4, 48000}, {192000, 1, 0, true, 1, 48000}, {48000, 2, 1, true, 4, 192000},
        {48000, 2, 0, true, 1, 48000},  {48000, 1, 1, false, 1, 48000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "instance rate " << c.instanceRate << " format " << c.format
                                        << " state " << c.state);
        InstanceProcessor p;
        p.settings.fmOutputEnabled = true;
        p.settings.inputSampleRate = c.instanceRate;
        p.commitSettings();
        IoHub& hub = p.ioHub();
        hub.ioState[IoHub::kFmOutput].store(c.state);
        hub.ioFormat[IoHub::kFmOutput].store(c.format);
        BlockDriver driver;
        p.setSampleStep(&driver);
        driver.setUpBlock(p, 48000.0f);
        EXPECT_EQ(p.modeFields.highRatePath, c.path);
        EXPECT_EQ(driver.plan().rateRaise, c.raise);
        EXPECT_EQ(hub.ioRate[IoHub::kFmOutput].load(), c.fmRate);
        EXPECT_EQ(hub.fmDecimation.load(), c.raise != 1);
        // The FM rings' format (geometry 4 of a chain slot) against the input's (geometry 2): the
        // raise times the frames, and the order step that the delivery thins by.
        FrameGeometry g[FrameGeometry::kPerSlot];
        FrameGeometry::fromConfiguration(p.frameworkB().requestedConfig(), g);
        EXPECT_EQ(g[4].frameSize, c.raise * g[2].frameSize);
        EXPECT_FLOAT_EQ(g[4].rate, 48000.0f * static_cast<float>(c.raise));
        EXPECT_EQ(g[4].order - g[2].order, c.raise == 4 ? 2 : 0);
        p.setSampleStep(nullptr);
    }
}

// The two subcarrier channels take the subcarrier low-pass as their upper edge and the bands' rate,
// the raised one with the high-rate path.
TEST(BlockDriver, TheSubcarrierChannelsTakeTheLowpassAndTheBandsRate)
{
    for (const bool composite : {false, true}) {
        SCOPED_TRACE(testing::Message() << "composite " << composite);
        InstanceProcessor p;
        p.settings.scaBandWidth = 5000.0f;
        p.commitSettings();
        p.fmModesEnabled = composite;
        p.setupB().fmSettings.fmMode = true;
        BlockDriver driver;
        driver.prepareBlock(p, 48000.0f);
        for (int i = 0; i < 2; ++i) {
            const FftBandpass* channel = p.scaAudioFilter(i);
            ASSERT_NE(channel, nullptr);
            EXPECT_FLOAT_EQ(channel->highEdge, 5000.0f) << i;
            EXPECT_FLOAT_EQ(channel->bandSampleRate, composite ? 192000.0f : 48000.0f) << i;
            EXPECT_EQ(channel->bandSampleRate, driver.plan().scaBand[i].channelRate) << i;
        }
    }
}

// The chain holds back for the composite's other components what the set-up leaves of the main
// channel's share: nothing while the composite is off, the pilot's 9 % while it carries stereo.
TEST(BlockDriver, TheChainsOutputReserveIsWhatTheMainShareLeaves)
{
    InstanceProcessor p;
    BlockDriver driver;
    p.setSampleStep(&driver);
    driver.setUpBlock(p, 48000.0f);
    ChainContext::ChainSettings s;
    ASSERT_TRUE(p.chainContextB().readSettings(s));
    EXPECT_FLOAT_EQ(s.blockConfig.auxiliaryShare, 0.0f);
    EXPECT_FLOAT_EQ(s.levelOffset, 0.0f);

    p.fmModesEnabled = true;
    p.setupB().fmSettings.fmMode = true;
    p.setupB().fmSettings.stereoEncoder = true;
    p.setupB().fmSettings.pilotLevelPercent = 9.0f;
    driver.setUpBlock(p, 48000.0f);
    ASSERT_TRUE(p.modeFields.stereoActive);
    ASSERT_FLOAT_EQ(p.optionalBlocksFactor, 0.91f);
    ASSERT_TRUE(p.chainContextB().readSettings(s));
    EXPECT_NEAR(s.blockConfig.auxiliaryShare, 0.09f, 1e-6f);
    EXPECT_NEAR(s.levelOffset, 0.09f, 1e-6f) << "the chain's record takes the configuration's share";
    p.setSampleStep(nullptr);
}

// The short-block stage adds setup B's stage delay to the block latency below block size 11 while
// it runs; only the standard rates are taken as reduced rates while the processor asks for them.
TEST(BlockDriver, TheStageDelayAndTheStandardReducedRatesReachThePlan)
{
    const struct {
        bool stageOn;
        int32_t blockSize;
        int32_t added;
    } cases[] = {{true, 10, 32}, {true, 11, 0}, {false, 10, 0}};
    for (const auto& c : cases) {
        InstanceProcessor p;
        p.settings.blockSizeSetting = c.blockSize;
        p.commitSettings();
        BlockDriver without;
        without.prepareBlock(p, 48000.0f);
        p.updateFlagOption = c.stageOn;
        p.setupB().leadSwitchK = c.stageOn;
        BlockDriver with;
        with.prepareBlock(p, 48000.0f);
        EXPECT_EQ(with.plan().latencySamples - without.plan().latencySamples, c.added) << c.stageOn << c.blockSize;
    }

    for (const bool standard : {false, true}) {
        InstanceProcessor p;
        p.settings.blockSizeSetting = 11;
        p.settings.processAt38k = true;
        p.settings.processAt38kAutoTarget = false;
        p.settings.processAt38kTarget = 16000;
        p.commitSettings();
        p.standardReducedRates = standard;
        BlockDriver driver;
        driver.prepareBlock(p, 48000.0f);
        EXPECT_FLOAT_EQ(driver.plan().reducedRate, standard ? 38400.0f : 32000.0f);
    }
}

// Of setup B the set-up writes the lead block switch and, while the low-pass switch is on, the
// low-cut switch (a corner above 1 Hz and the low-cut condition, which follows the block size
// above 10); every other byte of the record stays as it was.
TEST(BlockDriver, OfSetupBTheSetUpWritesOnlyTheLeadBlockSwitchAndTheLowCut)
{
    const struct {
        bool lowpass;
        float lowCut;
        int32_t blockSize;
        bool lowCutOn;
    } cases[] = {
        {false, 30.0f, 12, true}, {false, 1.0f, 10, true},  {true, 30.0f, 12, true},
        {true, 30.0f, 11, true},  {true, 30.0f, 10, false}, {true, 1.0f, 12, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lowpass << " " << c.lowCut << " " << c.blockSize);
        InstanceProcessor p;
        p.settings.lowpassFilterEnabled = c.lowpass;
        p.settings.blockSizeSetting = c.blockSize;
        p.commitSettings();
        InstanceProcessingSetupB& b = p.setupB();
        b.lowpassSettings.highpassHz = c.lowCut;
        b.lowpassSettings.highpassOn = true;
        const auto* base = reinterpret_cast<const unsigned char*>(&b);
        const std::vector<unsigned char> before(base, base + sizeof(InstanceProcessingSetupB));
        BlockDriver driver;
        driver.prepareBlock(p, 48000.0f);
        EXPECT_EQ(b.lowpassSettings.highpassOn, c.lowCutOn);
        const std::size_t owned[] = {
            static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(&b.leadBlockSwitch) - base),
            static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(&b.lowpassSettings.highpassOn) - base),
        };
        std::vector<std::size_t> changed;
        for (std::size_t i = 0; i < before.size(); ++i)
            if (base[i] != before[i] && i != owned[0] && i != owned[1])
                changed.push_back(i);
        EXPECT_TRUE(changed.empty()) << changed.size() << " other bytes changed, the first at offset "
                                     << (changed.empty() ? 0 : changed.front());
    }
}

// The delay stage's table adds twice its stage's delay to the block latency while its switch is
// on, and not while bypassed.
TEST(BlockDriver, TheDelayStageTableAddsItsStagesDelayUnlessBypassed)
{
    const struct {
        bool enabled;
        bool bypass;
        bool adds;
    } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
    for (const auto& c : cases) {
        InstanceProcessor p;
        p.settings.bypass = c.bypass;
        p.commitSettings();
        BlockDriver without;
        without.prepareBlock(p, 48000.0f);
        p.setupB().delayStageTable.enabled = c.enabled;
        p.chainContextB().delayStageLatency = 200;
        BlockDriver with;
        with.setUpBlock(p, 48000.0f);
        EXPECT_EQ(with.plan().latencySamples - without.plan().latencySamples, c.adds ? 400 : 0)
            << c.enabled << c.bypass;
        EXPECT_EQ(with.plan().totalLatency - without.plan().totalLatency, c.adds ? 400 : 0) << c.enabled << c.bypass;
    }
}

// The set-up keeps the on switch of the step-set record in the processor's state, block by block.
TEST(BlockDriver, TheSetUpCopiesTheStepSetRecordsSwitch)
{
    InstanceProcessor p;
    BlockDriver driver;
    for (const bool on : {true, false}) {
        p.setupB().switchRecordP.enabled = on;
        driver.prepareBlock(p, 48000.0f);
        EXPECT_EQ(p.switchRecordPEnabled, on);
    }
}

// The automatic reduced-rate target keeps 19,200 Hz of bandwidth while the applied composite hold
// comes with either composite target option, unless heavy processing is blocked strictly from
// the third level; otherwise 16,000 Hz (here above a measured 5,000 Hz).
TEST(BlockDriver, TheAutomaticTargetKeepsRoomForTheCompositeWithItsOptions)
{
    const struct {
        bool hold, switchB, switchD;
        int32_t heavy;
        bool strict;
        float rate;
    } cases[] = {
        {true, false, false, 1, false, 32000.0f}, {true, true, false, 1, false, 38400.0f},
        {true, false, true, 1, false, 38400.0f},  {true, true, true, 3, true, 32000.0f},
        {true, true, false, 3, false, 38400.0f},  {true, false, true, 2, true, 38400.0f},
        {false, true, true, 1, false, 32000.0f},
    };
    for (const auto& c : cases) {
        InstanceProcessor p;
        p.settings.blockSizeSetting = 11;
        p.settings.processAt38k = true;
        p.settings.processAt38kAutoTarget = true;
        p.settings.quality = c.heavy;
        p.commitSettings();
        p.qualityOptionFlag = c.strict;
        p.setupFactorSelect = c.hold;
        p.setupB().fmSettings.switchB = c.switchB;
        p.setupB().fmSettings.switchD = c.switchD;
        p.chainContextB().effectiveCutoff = 5000.0f;
        BlockDriver driver;
        driver.prepareBlock(p, 48000.0f);
        EXPECT_FLOAT_EQ(driver.plan().reducedRate, c.rate)
            << c.hold << c.switchB << c.switchD << " " << c.heavy << c.strict;
    }
}

TEST(BlockDriver, TheCompletionTestReadsAndClearsTheLastCompletedSlotsFlag)
{
    struct Case {
        std::vector<int> completed; // slots in the order they finish a block
        int lastSlot;
        bool first;
        bool second;
    };
    const Case cases[] = {
        {{}, 0, false, false},
        {{3}, 3, true, false},
        {{1, 3}, 3, true, false},
        // Slot 3 finished last and its flag was taken; slot 1's finish before it does not count.
        {{3, 1, 3}, 3, true, false},
        {{6, 2}, 2, true, false},
    };
    for (const Case& c : cases) {
        InstanceProcessor p;
        FrameworkB& framework = p.frameworkB();
        for (int slot : c.completed)
            framework.noteBlockCompleted(slot);
        EXPECT_EQ(framework.lastCompletedSlot(), c.lastSlot);
        EXPECT_EQ(framework.takeBlockCompletion(), c.first);
        EXPECT_FALSE(framework.completionFlag(c.lastSlot)) << "the look clears the flag";
        EXPECT_EQ(framework.takeBlockCompletion(), c.second);
    }
    // Another slot's timing ring moving on is no completion of the last-completed slot.
    InstanceProcessor p;
    FrameworkB& framework = p.frameworkB();
    framework.noteBlockCompleted(3);
    ASSERT_TRUE(framework.takeBlockCompletion());
    auto& ring = const_cast<TimingStats&>(framework.timing(1));
    ring.start(10);
    ring.stop(20);
    EXPECT_FALSE(framework.takeBlockCompletion());
}

// Framework B's outputActive: the FM output on the ASIO driver while the instance's output flag
// (the redundant buffer protection) is on, or the normal output on the ASIO driver; a connection
// counts only while the engine runs it. Its outputTargetValues are the audio recombination
// thread's placement, its entryPlacement the audio input thread's.
TEST(BlockDriver, FrameworkBsOutputActiveAndOutputTargetValues)
{
    const struct {
        bool flag;
        bool fmActive;
        int32_t fmState;
        bool normalActive;
        int32_t normalState;
        bool outputActive;
    } cases[] = {
        {true, true, 1, false, 0, true},   {false, true, 1, false, 0, false}, {true, true, 0, false, 0, false},
        {true, false, 1, false, 0, false}, {false, false, 0, true, 1, true},  {false, false, 0, true, 0, false},
        {true, false, 0, false, 1, false}, {false, true, 1, true, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flag " << c.flag << " FM " << c.fmActive << "/" << c.fmState
                                        << " normal " << c.normalActive << "/" << c.normalState);
        InstanceProcessor p;
        p.settings.soundCardBufferRedundancy = c.flag;
        p.placementSettings.entries[TargetSlots::kRecombinationEntry] = CpuPlacement{3, 0x0Cull, true};
        p.placementSettings.entries[TargetSlots::kAudioInputEntry] = CpuPlacement{5, 0x30ull, false};
        p.commitSettings();
        IoHub& hub = p.ioHub();
        hub.active[IoHub::kFmOutput].store(c.fmActive);
        hub.ioState[IoHub::kFmOutput].store(c.fmState);
        hub.active[IoHub::kNormalOutput].store(c.normalActive);
        hub.ioState[IoHub::kNormalOutput].store(c.normalState);
        BlockDriver driver;
        p.setSampleStep(&driver);
        driver.setUpBlock(p, 48000.0f);
        EXPECT_EQ(p.frameworkB().outputActive.load(), c.outputActive);
        // The processor and display capture references go with them.
        EXPECT_EQ(p.frameworkB().processor.load(), &p);
        EXPECT_EQ(p.frameworkB().displayCapture.load(), &p.displayCapture());
        const CpuPlacement target = p.frameworkB().outputTargetValues();
        EXPECT_EQ(target.core, 3);
        EXPECT_EQ(target.mask, 0x0Cull);
        EXPECT_TRUE(target.forced);
        // The neighbouring entry, the audio input thread's placement, goes with it.
        EXPECT_EQ(p.frameworkB().entryPlacement.core, 5);
        EXPECT_EQ(p.frameworkB().entryPlacement.mask, 0x30ull);
        EXPECT_FALSE(p.frameworkB().entryPlacement.forced);
        p.setSampleStep(nullptr);
    }
}
