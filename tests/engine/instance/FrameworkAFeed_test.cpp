#include "dsp/chain/ZidudChain.h"
#include "engine/framework/ChainContext.h"
#include "engine/framework/FrameworkA.h"
#include "engine/instance/BlockDriver.h"
#include "engine/instance/BlockPlan.h"
#include "engine/instance/EnginePort.h"
#include "engine/instance/FrameworkAFeed.h"
#include "engine/instance/InstanceProcessor.h"
#include "engine/instance/IoHub.h"
#include "engine/instance/TargetSlots.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <thread>

namespace {

// The engine side of the hub's hand-overs: counts the frames each engine slot receives.
class CountingEngine : public EnginePort {
public:
    bool lockEngine(int) override { return true; }
    void unlockEngine() override {}
    int32_t instanceNumber() const override { return 0; }
    void deliverToTargets(int32_t, int32_t slot, int32_t, const float*, int32_t frames, int32_t blockFrames,
                          const float*, int32_t, int32_t) override
    {
        if (slot < 0 || slot >= 6)
            return;
        slotFrames[slot].fetch_add(frames, std::memory_order_acq_rel);
        // The frames of the hand-over with its provisional tail, the narrowest and widest seen.
        int32_t seen = narrowestBlock[slot].load();
        while (blockFrames < seen && !narrowestBlock[slot].compare_exchange_weak(seen, blockFrames)) {
        }
        seen = widestBlock[slot].load();
        while (blockFrames > seen && !widestBlock[slot].compare_exchange_weak(seen, blockFrames)) {
        }
    }
    std::atomic<int64_t> slotFrames[6] = {};
    std::atomic<int32_t> narrowestBlock[6] = {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX};
    std::atomic<int32_t> widestBlock[6] = {};
};

// The block set-up's plan as it stands before any set-up: the feed's block configuration is made
// from it where a test does not run a set-up itself.
const BlockPlan kPlan;

// The engine slot that serves I/O connection 1, the "Low latency output".
constexpr int kLowLatencySlot = 3;

// Waits (bounded) until the engine slot has received `frames`, or a little longer when it should
// stay below: blocks still in flight after the feed returns are collected by framework A's threads.
int64_t framesAfterSettling(const CountingEngine& engine, int64_t frames)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (engine.slotFrames[kLowLatencySlot].load() < frames && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return engine.slotFrames[kLowLatencySlot].load();
}

TEST(FrameworkAFeed, PreRollOfChainThreadsTimes256ValuesReachesTheLowLatencyOutput)
{
    for (bool enabled : {true, false}) {
        for (int32_t slots : {0, 1, 3}) {
            SCOPED_TRACE(testing::Message() << "chain threads " << slots << (enabled ? "" : ", output off"));
            // The engine outlives the processor, whose threads may hand it blocks until they stop.
            CountingEngine engine;
            InstanceProcessor p;
            p.createFrameworkA();
            ASSERT_NE(p.frameworkA(), nullptr);
            p.ioHub().setEngine(&engine);
            p.chainSlotsA = slots;
            p.settings.lowLatencyOutputEnabled = enabled;
            p.commitSettings();
            ASSERT_EQ(p.ioHub().connectionEnabled[1].load(), enabled);
            // The attach's pre-roll: 256 values per chain thread, two values per frame.
            const int32_t values = 256 * slots;
            for (int32_t k = 0; k < values; ++k)
                ASSERT_FALSE(p.feedFrameworkA(48000.0f, 48000.0f, k == 0, kPlan));
            // Blocks of 256 frames with 192 overlapping: one hop of 64 frames per block.
            const int64_t expected = enabled ? values / 2 : 0;
            EXPECT_EQ(framesAfterSettling(engine, expected), expected);
            EXPECT_EQ(p.frameworkA()->launches(), values / 2 / 64);
            for (int s = 0; s < 6; ++s) {
                if (s != kLowLatencySlot) {
                    EXPECT_EQ(engine.slotFrames[s].load(), 0) << "engine slot " << s;
                }
            }
        }
    }
}

// The low-latency output takes whole blocks, its hop and the overlap tail after it, while the
// buffer underrun masking is on and the output runs on the ASIO driver; otherwise the hop alone.
// The first call of a series decides it.
TEST(FrameworkAFeed, TheLowLatencyOutputTakesWholeBlocksWhileMaskingUnderrunsOnAsio)
{
    const struct {
        bool masking;
        int32_t ioState;
        int32_t handedOver;
    } cases[] = {{true, 1, 256}, {true, 0, 128}, {false, 1, 128}, {true, 2, 128}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "masking " << c.masking << ", device type " << c.ioState);
        CountingEngine engine;
        InstanceProcessor p;
        p.createFrameworkA();
        p.ioHub().setEngine(&engine);
        p.frameworkABlockExponent = 8;
        p.frameworkAOverlapMode = 0;
        p.settings.lowLatencyOutputEnabled = true;
        p.settings.soundCardBufferRedundancy = c.masking;
        p.commitSettings();
        p.takeBlockSettings();
        ASSERT_TRUE(p.ioHub().connectionEnabled[1].load());
        p.ioHub().ioState[1].store(c.ioState);
        // 1,024 frames: blocks of 256 frames, one hop of 128 frames each.
        for (int32_t k = 0; k < 2048; ++k)
            ASSERT_FALSE(p.feedFrameworkA(48000.0f, 48000.0f, k == 0, kPlan));
        const int64_t committed = framesAfterSettling(engine, 1024);
        ASSERT_GT(committed, 0);
        EXPECT_EQ(committed % 128, 0) << "each hand-over moves the output on by one hop";
        EXPECT_EQ(engine.narrowestBlock[kLowLatencySlot].load(), c.handedOver);
        EXPECT_EQ(engine.widestBlock[kLowLatencySlot].load(), c.handedOver);
    }
}

// The feed's channel toggle and the value it holds for the frame are the processor's
// submitPhaseA and noiseSampleA: the first call of a pair takes the value from the first noise
// source and flips the phase to 1, the second keeps the value and brings the phase back to 0.
TEST(FrameworkAFeed, TheSubmissionPhaseAndItsNoiseValueAreTheProcessors)
{
    InstanceProcessor p;
    p.createFrameworkA();
    p.commitSettings();
    EXPECT_EQ(p.submitPhaseA, 0) << "after construction";
    EXPECT_EQ(p.noiseSampleA, 0.0f);
    for (int frame = 0; frame < 2; ++frame) {
        const float expected = p.denormalNoiseA.values[p.denormalNoiseA.position];
        ASSERT_FALSE(p.feedFrameworkA(48000.0f, 48000.0f, frame == 0, kPlan));
        EXPECT_EQ(p.submitPhaseA, 1) << "frame " << frame;
        EXPECT_EQ(p.noiseSampleA, expected);
        ASSERT_FALSE(p.feedFrameworkA(48000.0f, 48000.0f, false, kPlan));
        EXPECT_EQ(p.submitPhaseA, 0);
        EXPECT_EQ(p.noiseSampleA, expected) << "both channels of the frame carry the value";
    }
}

TEST(FrameworkAFeed, TheFirstCallLaysDownTheGeometryAndTwoCallsMakeOneFrame)
{
    InstanceProcessor p;
    p.createFrameworkA();
    p.frameworkABlockExponent = 12;
    p.frameworkAOverlapMode = 2;
    p.chainSlotsA = 9;
    p.commitSettings();
    FrameworkA& fw = *p.frameworkA();
    ASSERT_FALSE(p.feedFrameworkA(96000.0f, 96000.0f, true, kPlan));
    EXPECT_EQ(fw.threadsInUse(), 3) << "chain threads clamped to 0..3";
    EXPECT_EQ(fw.requestedConfig().inputBlockFrames, 512);
    EXPECT_EQ(fw.requestedConfig().inputOverlapFrames, 320);
    EXPECT_EQ(fw.requestedConfig().secondStageRate, 48000.0f);
    EXPECT_EQ(fw.deliveryGain(), 1.0f);
    ASSERT_NE(p.geometryA(), nullptr);
    EXPECT_EQ(p.geometryA()->frameLength, 256);
    EXPECT_EQ(p.geometryA()->overlapLength, 160);
    EXPECT_EQ(p.geometryA()->hopLength, 96);
    EXPECT_EQ(fw.fillCount(), 0) << "the first value only starts a frame";
    ASSERT_FALSE(p.feedFrameworkA(96000.0f, 96000.0f, false, kPlan));
    EXPECT_EQ(fw.fillCount(), 1);
    const float* ring = fw.inputRing();
    EXPECT_EQ(ring[0], ring[1]) << "both channels carry the same value";
    EXPECT_GE(ring[0], 0.0f);
    EXPECT_LT(ring[0], 1e-9f);
    p.chainSlotsA = -2;
    p.commitSettings();
    ASSERT_FALSE(p.feedFrameworkA(48000.0f, 48000.0f, true, kPlan));
    EXPECT_EQ(fw.threadsInUse(), 0);
}

// The first call of a series equips every slot the rotation will use before the first block is
// handed over: slot 0 with one slot (or none: slot 0's chain step then runs on the feeding thread,
// and the slot is equipped all the same, its thread included), slots 0 to 2 with three, so that
// each block finds its slot ready.
TEST(FrameworkAFeed, TheFirstCallEquipsEverySlotOfTheRotationBeforeItsFirstBlock)
{
    const struct {
        int32_t slots, equipped;
    } cases[] = {{0, 1}, {1, 1}, {3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slots);
        InstanceProcessor p;
        p.createFrameworkA();
        p.frameworkABlockExponent = 8;
        p.chainSlotsA = c.slots;
        p.commitSettings();
        FrameworkA& fw = *p.frameworkA();
        EXPECT_EQ(fw.slotsPrepared(), 0) << "no slot before the feed's first call";
        ASSERT_FALSE(p.feedFrameworkA(48000.0f, 48000.0f, true, kPlan));
        EXPECT_EQ(fw.slotsPrepared(), c.equipped);
        EXPECT_EQ(fw.fillCount(), 0) << "before any block";
        // Three blocks' worth: every slot of the rotation has had one, and no further slot was
        // set up.
        for (int32_t i = 0; i < 2 * 3 * 256; ++i)
            ASSERT_FALSE(p.feedFrameworkA(48000.0f, 48000.0f, false, kPlan));
        EXPECT_EQ(fw.slotsPrepared(), c.equipped);
    }
}

// Framework A's collect thread runs where the audio recombination thread's placement says, as
// framework B's does, and the audio input thread's placement goes with it; each series takes the
// placements that stand at its first call.
TEST(FrameworkAFeed, EachSeriesHandsFrameworkATheRecombinationPlacement)
{
    InstanceProcessor p;
    p.createFrameworkA();
    ASSERT_NE(p.frameworkA(), nullptr);
    for (const CpuPlacement wanted : {CpuPlacement{1, 2, true}, CpuPlacement{3, 0xF0, false}}) {
        SCOPED_TRACE(testing::Message() << "core " << wanted.core);
        p.placementSettings.entries[TargetSlots::kRecombinationEntry] = wanted;
        const CpuPlacement input{wanted.core + 4, wanted.mask << 8, !wanted.forced};
        p.placementSettings.entries[TargetSlots::kAudioInputEntry] = input;
        p.commitSettings();
        CpuPlacement stored;
        ASSERT_TRUE(p.placement(TargetSlots::kRecombinationEntry, stored));
        ASSERT_EQ(stored.core, wanted.core);
        ASSERT_FALSE(p.feedFrameworkA(48000.0f, 48000.0f, true, kPlan));
        const CpuPlacement got = p.frameworkA()->outputTargetValues();
        EXPECT_EQ(got.core, wanted.core);
        EXPECT_EQ(got.mask, wanted.mask);
        EXPECT_EQ(got.forced, wanted.forced);
        // The neighbouring entry, the audio input thread's placement, goes with it.
        EXPECT_EQ(p.frameworkA()->entryPlacement.core, input.core);
        EXPECT_EQ(p.frameworkA()->entryPlacement.mask, input.mask);
        EXPECT_EQ(p.frameworkA()->entryPlacement.forced, input.forced);
        ASSERT_FALSE(p.feedFrameworkA(48000.0f, 48000.0f, false, kPlan));
    }
}

// Every call, the set-up call and a later one alike, hands framework A its chain context before
// the frame goes in: a framework found without it has it again afterwards.
TEST(FrameworkAFeed, EveryCallHandsFrameworkAItsChainContext)
{
    InstanceProcessor p;
    p.createFrameworkA();
    ASSERT_NE(p.frameworkA(), nullptr);
    ASSERT_NE(p.chainContextA(), nullptr);
    FrameworkA& fw = *p.frameworkA();
    for (const bool first : {true, false}) {
        SCOPED_TRACE(testing::Message() << "first " << first);
        fw.attachChainContext(nullptr);
        ASSERT_FALSE(p.feedFrameworkA(48000.0f, 48000.0f, first, kPlan));
        EXPECT_EQ(fw.chainContext(), p.chainContextA());
    }
}

// The low-latency path never takes the heavy processing block nor any of the block options,
// whatever the processor's own settings say.
TEST(FrameworkAFeed, TheFirstCallFixesTheHeavyBlockAndClearsTheBlockOptions)
{
    InstanceProcessor p;
    p.createFrameworkA();
    ASSERT_NE(p.frameworkA(), nullptr);
    FrameworkA& fw = *p.frameworkA();
    for (uint8_t& flag : fw.blockOptionFlags)
        flag = 1;
    fw.heavyProcessingBlock = 0;
    ASSERT_FALSE(p.feedFrameworkA(48000.0f, 48000.0f, true, kPlan));
    EXPECT_EQ(fw.heavyProcessingBlock, 4);
    for (int i = 0; i < FrameworkA::kBlockOptions; ++i) {
        EXPECT_EQ(fw.blockOptionFlags[i], 0) << "option " << i;
    }
}

// Framework A runs no output tilt stage and refreshes no display state: the feed clears its
// collect hooks, whatever they held.
TEST(FrameworkAFeed, TheFeedClearsTheCollectHooks)
{
    InstanceProcessor p;
    p.createFrameworkA();
    ASSERT_NE(p.frameworkA(), nullptr);
    FrameworkA& fw = *p.frameworkA();
    fw.tiltEnabled.store(true);
    fw.tiltFilter.store(p.tiltFilter(2));
    fw.displayCapture.store(&p.displayCapture());
    fw.processingState.store(p.processingState());
    ASSERT_FALSE(p.feedFrameworkA(48000.0f, 48000.0f, true, kPlan));
    EXPECT_FALSE(fw.tiltEnabled.load());
    EXPECT_EQ(fw.tiltFilter.load(), nullptr);
    EXPECT_EQ(fw.displayCapture.load(), nullptr);
    EXPECT_EQ(fw.processingState.load(), nullptr);
}

TEST(FrameworkAFeed, TheLowLatencyOutputTakesThePostAmplifierAndTheChainKeepsUnity)
{
    struct Case {
        bool bypass;
        float delivery;
    };
    for (const Case c : {Case{false, 2.0f}, Case{true, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << "bypass " << c.bypass);
        InstanceProcessor p;
        p.createFrameworkA();
        p.settings.postAmpGain = 2.0f;
        p.settings.bypass = c.bypass;
        p.commitSettings();
        p.takeBlockSettings();
        ASSERT_FALSE(p.feedFrameworkA(48000.0f, 48000.0f, true, kPlan));
        EXPECT_FLOAT_EQ(p.frameworkA()->deliveryGain(), c.delivery);
        ChainContext::ChainSettings s;
        ASSERT_NE(p.chainContextA(), nullptr);
        ASSERT_TRUE(p.chainContextA()->readSettings(s));
        EXPECT_FLOAT_EQ(s.endGain, 1.0f);
    }
}

// Framework A's settings capture, on the feed's set-up call, writes the instance's settings into
// the settings members of framework A's chain context: the bypass, the pre-amplifier as the
// input gain, the band-limit switch as cutoff source 1 and the second C/L low-pass, the BIYF
// place, the roll-off variant, the Hear and Difference switch; the single-pass mode 1 without
// the mode-six extension or the mode-three switch, and unity at END. The blocks it launches
// take those members from the record.
TEST(FrameworkAFeed, TheSettingsCaptureWritesTheChainContextsSettingsMembers)
{
    InstanceProcessor p;
    p.createFrameworkA();
    p.settings.bypass = true;
    p.settings.preAmpGain = 0.5f;
    p.settings.lowpassFilterEnabled = true;
    p.settings.hearDifferenceEnabled = false;
    p.setupB().biyf.place = 2;
    p.setupB().lowpassSettings.highpassHalfBin = false;
    p.commitSettings();
    // As every block set-up: the block's settings, then the mode step that copies the
    // pre-amplifier into the per-block gain.
    p.takeBlockSettings();
    p.updateModeFlags();
    ChainContext& c = *p.chainContextA();
    ASSERT_FALSE(p.feedFrameworkA(48000.0f, 48000.0f, true, kPlan));
    struct Member {
        const char* name;
        double value, expected;
    };
    const Member members[] = {
        {"bypass", double(c.bypass.load()), 1},
        {"inputGain", double(c.inputGain.load()), 0.5},
        {"cutoffSource1On", double(c.cutoffSource1On.load()), 1},
        {"clFinalLowpassOn", double(c.clFinalLowpassOn.load()), 1},
        {"biyfMode", double(c.biyfMode.load()), 2},
        {"rollOffVariant", double(c.rollOffVariant.load()), 0},
        {"hearAndDifferenceEnabled", double(c.hearAndDifferenceEnabled.load()), 0},
        {"processingMode", double(c.processingMode.load()), 1},
        {"modeSixExtension", double(c.modeSixExtension.load()), 0},
        {"modeThreeSwitch", double(c.modeThreeSwitch.load()), 0},
        {"midSideOutput", double(c.midSideOutput.load()), 0},
        {"outputGain", double(c.outputGain.load()), 1.0},
        {"cutoffSource2On", double(c.cutoffSource2On.load()), 0},
        {"cutoffSource3On", double(c.cutoffSource3On.load()), 0},
    };
    for (const Member& m : members)
        EXPECT_EQ(m.value, m.expected) << m.name;
    c.inputGain.store(0.75f);
    ChainBlockSettings launched;
    ASSERT_TRUE(c.readSettings(launched));
    EXPECT_EQ(launched.prEtcGain, 0.75f) << "a launched block takes the record's member";
    EXPECT_TRUE(launched.processingOff);
    EXPECT_TRUE(launched.bandLimitOn);
}

// Framework A's chain takes the alternative cutoffs by setup B's modes as framework B's does,
// and holds back what the block set-up leaves of the main channel's share.
TEST(FrameworkAFeed, TheChainTakesTheAlternativeCutoffsByTheModesAndTheShareLeft)
{
    const struct {
        bool enabling, fmMode, modeB;
        bool fmCutoff, amCutoff;
    } cases[] = {{false, true, true, false, false}, {true, true, true, true, false}, {true, false, true, false, true}};
    for (const auto& c : cases) {
        InstanceProcessor p;
        p.createFrameworkA();
        p.commitSettings();
        p.takeBlockSettings();
        p.planWorkingRate.store(48000.0f);
        p.fmModesEnabled = c.enabling;
        p.setupB().fmSettings.fmMode = c.fmMode;
        p.setupB().fmSettings.modeB = c.modeB;
        // The modes reach the configuration through the set-up's mode fields, as the attach
        // runs it before the feed.
        BlockDriver driver;
        driver.prepareBlock(p, 48000.0f);
        p.configurationValue = 0.75f;
        ASSERT_FALSE(p.feedFrameworkA(48000.0f, 48000.0f, true, driver.plan()));
        ASSERT_NE(p.chainContextA(), nullptr);
        ChainBlockSettings s;
        ASSERT_TRUE(p.chainContextA()->readSettings(s));
        EXPECT_EQ(s.blockConfigA.compositeOnFlag, c.fmCutoff) << c.enabling << c.fmMode << c.modeB;
        EXPECT_EQ(s.blockConfigA.outputModeFlag, c.amCutoff) << c.enabling << c.fmMode << c.modeB;
        EXPECT_FLOAT_EQ(s.blockConfigA.auxiliaryShare, 0.25f);
        EXPECT_EQ(s.cutoff2Used, c.fmCutoff) << c.enabling << c.fmMode << c.modeB;
        EXPECT_EQ(s.cutoff3Used, c.amCutoff) << c.enabling << c.fmMode << c.modeB;
        EXPECT_FLOAT_EQ(s.levelOffset, 0.25f);
    }
}

TEST(FrameworkAFeed, TheChainMakesNoInputCopyAndNoSecondLowpassWhateverTheHighpass)
{
    InstanceProcessor p;
    p.createFrameworkA();
    p.settings.lowpassFilterEnabled = true;
    p.commitSettings();
    p.takeBlockSettings();
    p.planWorkingRate.store(48000.0f);
    LowpassSettings& user = p.setupB().lowpassSettings;
    user.cutoffHz = 15000.0f;
    user.highpassOn = true;
    ASSERT_FALSE(p.feedFrameworkA(48000.0f, 48000.0f, true, kPlan));
    ASSERT_NE(p.chainContextA(), nullptr);
    ChainBlockSettings s;
    ASSERT_TRUE(p.chainContextA()->readSettings(s));
    const ZidudEntry e = ZidudEntry::decide(s, 48000.0f);
    EXPECT_TRUE(e.limitOn) << "the block low-pass is in force";
    EXPECT_FALSE(e.inputCopyWanted);
    // The capture switches the copy off for every worker and clears the further request: a
    // worker then asks for no copy whatever the stages' requests say.
    for (bool skip : s.slotSkip)
        EXPECT_TRUE(skip);
    EXPECT_FALSE(s.extraCopyRequest);
    EXPECT_TRUE(s.altOutCopy) << "END's second routing switch is always on";
    ChainBlockSettings requested = s;
    requested.inputCopyRequest[0] = true;
    EXPECT_TRUE(ZidudEntry::decide(requested, 48000.0f).inputCopyWanted);
    EXPECT_FALSE(ZidudEntry::decide(requested, 48000.0f, requested.slotSkip[0]).inputCopyWanted);
    EXPECT_FALSE(s.guardUsed || s.guardOn || s.guardLate);
    EXPECT_FALSE(s.captureAtInput || s.captureAtPrEtc || s.captureAtLp2) << "none of the tap points";
    EXPECT_TRUE(s.transitionLowpassOn) << "the output edge low-pass follows the low-pass switch";

    // The band-limit filter switched off takes the low-pass, and with it the edge, away.
    p.settings.lowpassFilterEnabled = false;
    p.commitSettings();
    p.takeBlockSettings();
    ASSERT_FALSE(p.feedFrameworkA(48000.0f, 48000.0f, true, kPlan));
    ASSERT_TRUE(p.chainContextA()->readSettings(s));
    EXPECT_FALSE(s.bandLimitOn);
    EXPECT_FALSE(s.transitionLowpassOn);
}

// Framework A's band limit is the user's whole record: the LP ETC low-pass applies its low cut,
// and difference listening hears what the low cut removes as well as what the cut removes.
TEST(FrameworkAFeed, TheBandLimitRecordKeepsItsLowCutAndItsHighpassListening)
{
    InstanceProcessor p;
    p.createFrameworkA();
    p.settings.lowpassFilterEnabled = true;
    p.commitSettings();
    p.takeBlockSettings();
    p.planWorkingRate.store(48000.0f);
    LowpassSettings& user = p.setupB().lowpassSettings;
    user.cutoffHz = 15000.0f;
    user.highpassOn = true;
    user.listenHighpassDifference = true;
    ASSERT_FALSE(p.feedFrameworkA(48000.0f, 48000.0f, true, kPlan));
    ASSERT_NE(p.chainContextA(), nullptr);
    ChainBlockSettings s;
    ASSERT_TRUE(p.chainContextA()->readSettings(s));
    EXPECT_TRUE(s.bandLimit.highpassOn) << "the block low-pass applies the low cut";
    EXPECT_TRUE(s.bandLimit.listenHighpassDifference);
    const ZidudEntry e = ZidudEntry::decide(s, 48000.0f);
    EXPECT_TRUE(e.listenHighpassDiff) << "what the low cut removes is listened to";
    EXPECT_TRUE(e.listenDiff);
    EXPECT_FALSE(e.listenLowpassDiff);
    EXPECT_EQ(e.limitCutoff, 15000.0f);
    EXPECT_TRUE(user.highpassOn && user.listenHighpassDifference) << "the user's record stays";

    // Listening to the low-pass difference still holds.
    user.listenLowpassDifference = true;
    ASSERT_FALSE(p.feedFrameworkA(48000.0f, 48000.0f, true, kPlan));
    ASSERT_TRUE(p.chainContextA()->readSettings(s));
    EXPECT_TRUE(ZidudEntry::decide(s, 48000.0f).listenLowpassDiff);
}

} // namespace

// Framework A's block configuration holds its own fixed values whatever the processor's state:
// three cleared flags set, unity control ratio, no rate correction, the stage release on and the
// heavy processing blocked from the fourth level; the boost-only and release-any flags follow the
// mode fields without the terms framework B adds.
TEST(FrameworkAFeed, TheBlockConfigurationHoldsFrameworkAsFixedValues)
{
    const struct {
        int32_t quality;
        float controlRatio, rateCorrection;
        bool stage20Boost, stage20Mode, compositeStageActive, compositeStageHeld, outputMode, rateSwitch;
        bool releaseAny;
    } cases[] = {
        {0, 0.0f, 0.0f, false, false, false, false, false, false, false},
        {2, 0.5f, 0.25f, true, true, true, true, false, false, true},
        {5, 1.5f, -0.5f, false, false, false, false, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "quality " << c.quality << " boost " << c.stage20Boost);
        InstanceProcessor p;
        p.createFrameworkA();
        p.settings.quality = c.quality;
        p.commitSettings();
        p.takeBlockSettings();
        p.planWorkingRate.store(48000.0f);
        p.modeFields.controlRatio = c.controlRatio;
        p.modeFields.rateCorrection = c.rateCorrection;
        p.stage20Boost = c.stage20Boost;
        p.stage20Mode = c.stage20Mode;
        p.modeFields.compositeStageActive = c.compositeStageActive;
        p.modeFields.compositeStageHeld = c.compositeStageHeld;
        p.outputModeFlag = c.outputMode;
        p.setupB().fmSettings.rateSwitch = c.rateSwitch;
        ASSERT_FALSE(p.feedFrameworkA(48000.0f, 48000.0f, true, kPlan));
        ASSERT_NE(p.chainContextA(), nullptr);
        ChainBlockSettings s;
        ASSERT_TRUE(p.chainContextA()->readSettings(s));
        const BlockConfigA& config = s.blockConfigA;
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(config.clearedFlags[i]) << "flag " << i;
        EXPECT_EQ(config.controlRatio, 1.0f);
        EXPECT_EQ(config.rateCorrection, 0.0f);
        EXPECT_TRUE(config.stageRelease);
        EXPECT_EQ(config.heavyProcessingBlock, 4);
        EXPECT_FALSE(config.parallelProcessing);
        EXPECT_FALSE(config.stage20Boost);
        EXPECT_EQ(config.stage20BoostOnly, c.stage20Boost);
        EXPECT_EQ(config.stageReleaseAny, c.releaseAny);
    }
}

// Each value goes through framework A's slots of the processor's frame exchange block, with a
// side value of 0, and framework A's output frame comes back in place of the values.
TEST(FrameworkAFeed, TheFrameGoesThroughFrameworkASlotsOfTheFrameExchangeBlock)
{
    InstanceProcessor p;
    p.createFrameworkA();
    ASSERT_NE(p.frameworkA(), nullptr);
    FrameSlots* exchange = p.frameExchange();
    ASSERT_NE(exchange, nullptr);
    float* values = exchange->valuesA;
    int32_t* side = exchange->sideValuesA;
    for (int c = 0; c < 2; ++c) {
        values[c] = 5.0f;
        side[c] = 7;
    }
    ASSERT_FALSE(p.feedFrameworkA(48000.0f, 48000.0f, true, kPlan));
    const float held = values[0];
    EXPECT_GE(held, 0.0f);
    EXPECT_LT(held, 1e-9f);
    EXPECT_EQ(side[0], 0);
    EXPECT_EQ(values[1], 5.0f) << "the second channel's slot waits for its own call";
    EXPECT_EQ(side[1], 7);
    ASSERT_FALSE(p.feedFrameworkA(48000.0f, 48000.0f, false, kPlan));
    EXPECT_EQ(side[1], 0);
    const float* ring = p.frameworkA()->inputRing();
    EXPECT_EQ(ring[0], held);
    EXPECT_EQ(ring[1], held);
    // No block has been collected yet: the frame given back is silence.
    EXPECT_EQ(values[0], 0.0f);
    EXPECT_EQ(values[1], 0.0f);
    // Framework B's slots are not touched.
    for (int i = 0; i < FrameSlots::kChannels; ++i) {
        EXPECT_EQ(exchange->values[i], 0.0f) << "slot " << i;
        EXPECT_EQ(exchange->outputValues[i], 0.0f) << "slot " << i;
        EXPECT_EQ(exchange->sideValues[i], 0) << "slot " << i;
    }
}
