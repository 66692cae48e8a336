#include "core/UserPaths.h"
#include "audio_io/DriftResampler.h"
#include "dsp/chain/FftBandpass.h"
#include "dsp/chain/FftLowpass.h"
#include "dsp/chain/SampleSetPool.h"
#include "dsp/chain/TiltFilter.h"
#include "dsp/chain/VazurAzeRovede.h"
#include "dsp/spectral/CurveEqualiser.h"
#include "dsp/spectral/EmphasisCurve.h"
#include "dsp/spectral/MpxBandShaper.h"
#include "dsp/spectral/StftTableSet.h"
#include "dsp/spectral/TableBlock.h"
#include "engine/framework/ChainContext.h"
#include "engine/framework/ChainFrameBlock.h"
#include "engine/framework/FrameworkA.h"
#include "engine/framework/FrameworkB.h"
#include "core/GuiRequests.h"
#include "engine/instance/AnalysisBlock.h"
#include "engine/instance/FirstInstanceValues.h"
#include "engine/instance/BlockDriver.h"
#include "engine/instance/DisplayCapture.h"
#include "engine/instance/InstanceProcessor.h"
#include "engine/instance/IoHub.h"
#include "engine/instance/NetworkAdapterList.h"
#include "engine/instance/ProcessingState.h"
#include "audio_io/ResamplerControl.h"
#include "engine/framework/MpxPowerMeter.h"
#include "platform/AlignedAlloc.h"
#include "platform/CrtRandom.h"
#include "platform/RealFft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

// Threads of this process now. The first thread a process starts may bring a helper thread of
// the run time with it (the race checker's), which stays: one thread is started and joined
// before the first count, so that counts before and after an instance compare like with like.
int threadCount()
{
    static const bool settled = [] {
        std::thread([] {}).join();
        return true;
    }();
    (void)settled;
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

// A thread whose join has returned can stay in the task list for a moment while the system
// finishes it. The threads of the process before a test starts its own are the fewest counted
// over 50 ms: one thread is started and joined first, so that a thread the runtime starts with
// the first thread of the process (the race checker's) is counted here rather than taken for one
// the instance left running.
int threadCountAtRest()
{
    std::thread([] {}).join();
    int fewest = threadCount();
    for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        fewest = std::min(fewest, threadCount());
    }
    return fewest;
}

// The threads of the process once those just joined have left the task list: counted again until
// there are no more than `atRest`, for up to a second.
int threadCountOnceJoined(int atRest)
{
    int n = threadCount();
    for (int i = 0; i < 1000 && n > atRest; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        n = threadCount();
    }
    return n;
}

// A start record whose user paths come from a folder of the test's own, so that no test reads
// the user's real folders.
struct TestStart {
    TestStart(int32_t instance = 0)
    {
        sources.profileSet = true;
        sources.profileFolder = "/tmp/zr-instance-test/profile";
        sources.appDataFolder = "/tmp/zr-instance-test/appdata";
        sources.modulePath = "/opt/zorvikrurez/zorvikrurez";
        start.instanceNumber = instance;
        start.pathSources = &sources;
    }
    UserPathSources sources;
    InstanceStartInfo start;
};

// The block configuration of framework B for blocks of 4096 frames at an input rate: the rate
// halved until it is below 63,000 Hz.
BlockConfiguration configurationFor(int32_t rate)
{
    BlockConfiguration c;
    c.decimation = 1;
    while (rate / c.decimation >= 63000)
        c.decimation *= 2;
    c.order = 12;
    c.blockFrames = c.outputBlockFrames = 4096;
    c.overlapFrames = c.outputOverlapFrames = 2048;
    c.inputBlockFrames = 4096 * c.decimation;
    c.inputOverlapFrames = 2048 * c.decimation;
    c.outputFactor = c.decimation;
    c.inputRate = c.firstStageRate = static_cast<float>(rate);
    c.secondStageRate = c.thirdStageRate = static_cast<float>(rate / c.decimation);
    return c;
}

TEST(InstanceConstruction, BuildsProcessesAndTearsDownAtEveryRate)
{
    // The program makes the process-wide transforms before any instance: the chain's rate
    // conversion above 63 kHz runs on them.
    struct Transforms {
        Transforms() { RealFft::acquireTables(); }
        ~Transforms() { RealFft::releaseTables(); }
    } transforms;
    const int threadsBefore = threadCountAtRest();
    for (int32_t rate : {44100, 48000, 96000, 192000}) {
        TestStart start;
        {
            InstanceProcessor p(nullptr, &start.start);
            EXPECT_GE(threadCount(), threadsBefore + 3) << "framework B's collect and chain threads, slot 0's second";
            p.settings.inputSampleRate = rate;
            p.commitSettings();
            const BlockConfiguration c = configurationFor(rate);
            ASSERT_TRUE(p.frameworkB().setRequestedConfig(c)) << rate;
            EXPECT_FALSE(p.setupB().modeFlag.load()) << "no block has run yet";
            // Three hops of a ramp; the pass-through chain brings it back one block later.
            const int32_t frames = 3 * c.inputHop() + c.inputBlockFrames;
            std::vector<float> block(2 * static_cast<std::size_t>(frames));
            for (int32_t i = 0; i < frames; ++i)
                block[2 * i] = block[2 * i + 1] = static_cast<float>(i % 1000 + 1);
            p.runSamples(block.data(), static_cast<float>(rate), true, frames, nullptr);
            EXPECT_GE(p.frameworkB().launches(), 3) << rate;
            EXPECT_TRUE(p.setupB().modeFlag.load()) << "every block's chain step sets setup B's mode byte";
            bool heard = false;
            for (float v : block)
                heard = heard || v != 0.0f;
            EXPECT_TRUE(heard) << "processed frames come back at " << rate;
            // The capture covers four seconds at the working rate once a block has run.
            p.planWorkingRate = static_cast<float>(rate);
            p.updateCaptureLength();
            EXPECT_EQ(p.captureLength.load(), std::min(4 * rate, 1920000)) << rate;
        }
        EXPECT_EQ(threadCountOnceJoined(threadsBefore), threadsBefore) << "every thread joined at " << rate;
    }
}

TEST(InstanceConstruction, DefaultsOfTheProcessorAndItsPlacements)
{
    TestStart start;
    InstanceProcessor p(nullptr, &start.start);

    EXPECT_STREQ(p.webServerWhitelist, "127.0.0.1/32");
    EXPECT_EQ(p.webserverPort, 8080);
    EXPECT_FALSE(p.webserverEnable);
    for (const auto& name : p.viewUserNames)
        ASSERT_TRUE(name.empty());
    for (const auto& account : p.accessAccounts) {
        ASSERT_FALSE(account.enabled.current());
        ASSERT_TRUE(account.password.empty());
    }

    // Every placement "any core" over the lower 32 processors; only the device service and the
    // GUI entry forced; the settings and the placements in force equal.
    const TargetSlots active = p.activePlacements();
    for (int i = 0; i < TargetSlots::kEntries; ++i) {
        EXPECT_EQ(p.placementSettings.entries[i].core, 1022) << i;
        EXPECT_EQ(p.placementSettings.entries[i].mask, 0xFFFFFFFFull) << i;
        EXPECT_EQ(p.placementSettings.entries[i].forced, i == 20 || i == 21) << i;
        EXPECT_EQ(active.entries[i].core, p.placementSettings.entries[i].core) << i;
        EXPECT_EQ(active.entries[i].forced, p.placementSettings.entries[i].forced) << i;
    }
    // The hub's link to the processor's output-target records is the table of the placements
    // in force, through which the engine's hand-over thread finds the audio input entry.
    const PlacementSource* placementsInForce = &p;
    EXPECT_EQ(static_cast<const void*>(p.ioHub().outputTargets), static_cast<const void*>(placementsInForce))
        << "the hub links to the processor's output-target records";

    struct IntCase {
        const char* name;
        int32_t value, expected;
    };
    for (const IntCase& c : {IntCase{"inputSampleRate", p.settings.inputSampleRate, 44100},
                             IntCase{"blockSizeSetting", p.settings.blockSizeSetting, 12},
                             IntCase{"processAt38kTarget", p.settings.processAt38kTarget, 19000},
                             IntCase{"input2Mode", p.settings.input2Mode, 2},
                             IntCase{"quality", p.settings.quality, 1},
                             IntCase{"chainSlotsB", p.chainSlotsB, 1},
                             IntCase{"cpuPreset", p.settings.cpuPreset, 0},
                             IntCase{"cpuPreferences", p.settings.cpuPreferences, 2},
                             IntCase{"frameworkABlockExponent", p.frameworkABlockExponent, 8},
                             IntCase{"latencySamples", p.latencySamples, 2}, IntCase{"snapshotValue", p.snapshotValue, 6},
                             IntCase{"lastBlockSizeExponent", p.lastBlockSizeExponent, -1},
                             IntCase{"planRateFrames", p.planRateFrames, -1},
                             IntCase{"mpxDecodeInput", p.mpxDecodeInput, 1},
                             IntCase{"mpxDecode2Input", p.mpxDecode2Input, 2},
                             IntCase{"lastScheduledEntry", p.lastScheduledEntry.load(), -1},
                             IntCase{"captureProgress", p.captureProgress.load(), 1920001},
                             IntCase{"captureLength", p.captureLength.load(), 1920000}}) {
        EXPECT_EQ(c.value, c.expected) << c.name;
    }
    EXPECT_EQ(p.coreRate, 44100.0f);
    EXPECT_EQ(p.oversampledRate, 0.0f) << "no rate until the first block set-up";
    EXPECT_FALSE(p.configurationFlag);
    EXPECT_FALSE(p.setupFlagCopy);
    EXPECT_EQ(p.configurationValue, 1.0f);
    EXPECT_EQ(p.inverseProcessingRate, 1.0f);
    // The per-block set-up's start state in the record's order.
    {
        const auto at = [&p](const void* field) {
            return reinterpret_cast<const char*>(field) - reinterpret_cast<const char*>(&p);
        };
        const std::ptrdiff_t order[] = {
            at(&p.blockSizeExponent),  at(&p.processingRate),     at(&p.plannedProcessingRate),
            at(&p.configurationFlag),  at(&p.oversampledRate),    at(&p.blockSetupPending),
            at(&p.inverseProcessingRate), at(&p.lastQuality),     at(&p.lastBlockSizeExponent),
            at(&p.lastSmallBlocks),    at(&p.stage09Primary),     at(&p.stage09Secondary),
            at(&p.stage16Primary),     at(&p.stage16Secondary),   at(&p.oversampling),
            at(&p.setupFlagCopy),
            at(&p.configurationValue), at(&p.latencySamples),     at(&p.coreLatencySamples),
            at(&p.blockFrames),        at(&p.hopFrames),          at(&p.hopFramesOut),
            at(&p.planTailFrames),     at(&p.planFrames),         at(&p.planHopFrames),
            at(&p.planHopFramesOut),   at(&p.nativeBlockRate),    at(&p.coreRate),
            at(&p.lastDecimation),     at(&p.lastPlanTailFrames), at(&p.stage20Boost),
            at(&p.stage20Mode),        at(&p.rateFactorShare),
            at(&p.highRatePath),       at(&p.lastInputRate),      at(&p.lastHopBase),
            at(&p.lastPlanFrames),     at(&p.lastBlockFrames),
        };
        for (std::size_t i = 1; i < std::size(order); ++i)
            EXPECT_LT(order[i - 1], order[i]) << "field " << i;
    }
    EXPECT_EQ(p.handOverFaultLimit, 30.0f);
    EXPECT_TRUE(p.settings.hideCpuHeavyMonitoring) << "the CPU heavy displays start shown";
    EXPECT_EQ(p.lastQuality, -1.0f);
    EXPECT_EQ(p.planRate, -1.0f);
    EXPECT_TRUE(p.restartRequested.load());
    EXPECT_TRUE(p.blockSetupPending.load());
    EXPECT_TRUE(p.avoidScreenTearing.load());
    EXPECT_FALSE(p.asioWaitTimedOut.load());
    EXPECT_FALSE(p.mpxDecodeEnabled.load()) << "the composite decoding stays off";
    EXPECT_EQ(p.crossThreadSettings().drawSliceRate, 8);
    EXPECT_EQ(p.activeChainSlotsB.load(), 1);
    EXPECT_EQ(p.frameworkA(), nullptr) << "the instance runs framework B alone";
    EXPECT_EQ(p.chainContextA(), nullptr);
    EXPECT_EQ(p.geometryA(), nullptr);
    EXPECT_EQ(p.blockGeometry().frameLength, -1);
    EXPECT_EQ(p.blockGeometry().sampleRate, -1.0f);

    // The two drift resampler controls.
    for (ResamplerControl* control : {p.resamplerControl(), &p.input2ResamplerControl()}) {
        EXPECT_EQ(control->mode.load(), 0);
        EXPECT_EQ(control->kernelLength.load(), 16);
        EXPECT_EQ(control->correctionGain.load(), 0.005f);
        EXPECT_EQ(control->ratioEstimate.load(), 1.0f);
        EXPECT_EQ(control->appliedRatio.load(), 0.0f);
        EXPECT_EQ(control->active.load(), 0);
    }
    EXPECT_EQ(p.driftResampler()->rebuildKernel, 1);
    EXPECT_EQ(p.driftResampler()->ring.writeIndex, 0);
    // What the engine takes from a control and hands back, in field order.
    DriftControlBlock block;
    p.input2ResamplerControl().kernelLength.store(24);
    p.input2ResamplerControl().readSettings(block);
    EXPECT_EQ(block.mode, DriftControlBlock::kModeAutomatic);
    EXPECT_EQ(block.correctionGain, 0.005f);
    EXPECT_EQ(block.kernelLength, 24);
    EXPECT_EQ(block.startupGain, 0.1f);
    EXPECT_EQ(block.ratioMargin, 0.001f);
    block.reported[2] = 0.75f;
    block.active = true;
    p.input2ResamplerControl().takeReport(block);
    EXPECT_EQ(p.input2ResamplerControl().inputRatio.load(), 0.75f);
    EXPECT_EQ(p.input2ResamplerControl().active.load(), 1);
    const FrameSlots& slots = *p.frameExchange();
    for (int i = 0; i < FrameSlots::kChannels; ++i) {
        ASSERT_EQ(slots.values[i], 0.0f);
        ASSERT_EQ(slots.outputValues[i], 0.0f);
        ASSERT_EQ(slots.sideValues[i], 0);
        ASSERT_EQ(slots.valuesA[i], 0.0f);
        ASSERT_EQ(slots.sideValuesA[i], 0);
    }
}

// Whether the fields lie in memory in the order given.
template <class... Fields>
bool inOrder(const Fields&... fields)
{
    const std::uintptr_t at[] = {reinterpret_cast<std::uintptr_t>(&fields)...};
    for (std::size_t i = 1; i < sizeof...(Fields); ++i)
        if (at[i - 1] >= at[i])
            return false;
    return true;
}

// The records of the later members hold their start values, their fields in order: the base
// part's save-on-stop and busy flags, the drift step's buffer, the timer record, the processing
// options, the geometries, the display record's window state and the adapter list before its
// first count.
TEST(InstanceConstruction, TheLaterRecordsHoldTheirStartValuesInOrder)
{
    TestStart start;
    InstanceProcessor p(nullptr, &start.start);

    EXPECT_FALSE(p.saveSettingsOnStop.load()) << "the start sets it once the instance runs";
    EXPECT_FALSE(p.busy);
    EXPECT_TRUE(inOrder(p.webServerWhitelist, p.userPaths, p.saveSettingsOnStop, p.busy, p.viewUserNames));

    // The drift step's work buffer comes with the resampler at its largest: the step runs on the
    // processing thread and never grows it.
    EXPECT_NE(p.resampleBuffer(), nullptr);
    EXPECT_EQ(p.resampleBufferCapacity, InstanceProcessor::kResampleBufferFrames);
    EXPECT_EQ(p.resampleBufferFill, 0);
    EXPECT_FALSE(p.fmWaveActive.load()) << "the normal output's scope until a block says otherwise";

    const BlockTimerRecord& timers = p.timerRecord();
    for (float v : timers.values)
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(timers.marker, -1);
    EXPECT_EQ(timers.count, 128);
    EXPECT_EQ(timers.spare[0], 0);
    EXPECT_EQ(timers.spare[1], 0);

    // The processing options: every value, in the order they lie in.
    const SetupOptions& o = p.settings.setupOptions;
    const std::vector<double> values = {
        double(o.wordA), double(o.flagA), o.levelA, double(o.flagB), double(o.wordB), double(o.flagC),
        double(o.flagD), o.gainA, o.gainB, o.gainC, double(o.flagE), double(o.flagF), double(o.wordC),
        double(o.wordD), double(o.flagG), double(o.flagH), double(o.flagI), o.gainD, double(o.flagJ),
        double(o.flagK), double(o.flagL), o.levelB, o.levelC, double(o.flagM), double(o.flagN),
        double(o.wordE), double(o.flagO), double(o.wordF), double(o.flagP), o.gainE, double(o.flagQ),
        double(o.flagR), double(o.flagS), double(o.flagT), double(o.flagU)};
    EXPECT_EQ(values, (std::vector<double>{0, 0, 15.0, 0, 0, 0, 0, 1.0, 1.0, 1.0, 0, 0, 0, 0, 0, 0, 1, 1.0,
                                           0, 1, 1, 3.5, 10.0, 1, 1, 0, 0, 1, 0, 1.0, 0, 0, 0, 0, 1}));
    EXPECT_TRUE(inOrder(o.wordA, o.flagA, o.levelA, o.flagB, o.wordB, o.flagC, o.flagD, o.gainA, o.gainC,
                        o.flagE, o.flagF, o.wordC, o.wordD, o.flagG, o.flagH, o.flagI, o.gainD, o.flagJ,
                        o.flagK, o.flagL, o.levelB, o.levelC, o.flagM, o.flagN, o.wordE, o.flagO, o.wordF,
                        o.flagP, o.gainE, o.flagQ, o.flagR, o.flagS, o.flagT, o.flagU));

    // The geometries: frame length, hop, the hop handed on and the size exponent -1, rate -1.0,
    // not overlapping half, no window block, window option (the pool word) 0; the record is its
    // ten fields, one after another, and nothing after them.
    for (StftGeometry* g : {&p.blockGeometry(), &p.planGeometry()}) {
        EXPECT_EQ(g->frameLength, -1);
        EXPECT_EQ(g->overlapLength, -1);
        EXPECT_EQ(g->tailLength, -1);
        EXPECT_EQ(g->fftOrder, -1);
        EXPECT_EQ(g->sampleRate, -1.0f);
        EXPECT_FALSE(g->wideOverlap);
        EXPECT_EQ(g->block, nullptr);
        EXPECT_EQ(g->pool, nullptr);
        EXPECT_TRUE(inOrder(g->frameLength, g->overlapLength, g->tailLength, g->overlapFactor, g->fftOrder,
                            g->sampleRate, g->wideOverlap, g->block, g->pool, g->hopLength));
    }
    EXPECT_EQ(offsetof(StftGeometry, frameLength), 0u);
    EXPECT_EQ(offsetof(StftGeometry, hopLength), offsetof(StftGeometry, pool) + sizeof(void*));
    constexpr std::size_t kEnd = offsetof(StftGeometry, hopLength) + sizeof(int32_t);
    EXPECT_EQ(sizeof(StftGeometry), (kEnd + alignof(StftGeometry) - 1) / alignof(StftGeometry) * alignof(StftGeometry))
        << "a field after the hop";

    const DisplayCapture& d = p.displayCapture();
    EXPECT_FALSE(d.guiShown.load());
    EXPECT_FALSE(d.inTray.load());
    EXPECT_EQ(d.windowHandle.load(), nullptr);
    EXPECT_TRUE(inOrder(d.frameRate, d.dialogAnswers, d.guiShown, d.inTray, d.clientWidth));
    EXPECT_TRUE(inOrder(d.titleExtraText, d.windowHandle, d.sliderPartsShown));

    // Before the first count the list is empty: every index lies outside it.
    const NetworkAdapterEntry e = p.networkAdapterEntry(0);
    EXPECT_EQ(e.name, "Invalid index");
    EXPECT_EQ(e.index, -1);
    EXPECT_FALSE(p.networkAdapters().listed()) << "an entry does not read the system's list";
}

// The end of the construction seeds the constructing thread's generator with the time, in
// whole seconds: what the thread draws next follows that seed, not the noise tables' seed 0.
// The state tables between the input members and the decoder members: setup B's source table
// (81 entries of 1,024.0, the last of them setup B's) and its 80 values of 0.0, ten values of 0.0
// and a unit value, a 2,048-byte area, the counters {0, 0, -1} and a 65,536-byte area, all
// cleared, in this order.
// The schedule table and the higher level action mutex are the processor's: the table cleared
// and rebuilt once by the construction (no event, no test row, nothing applied, one row shown),
// the rate plan and the data folder before the denormal-noise sources, the table after them and
// before the instance number, the mutex after it and before the final values; the mutex free.
// The members the processor shows lie in the object in their order: the scratch buffers first,
// the hand-over's fault sums before the processor count's flag, the per-block set-up's start state
// beside the tilt filters with framework A's submission phase before the set-up request, the
// noise samples, the restart request and the further backup values after the resampler
// controls, the later per-block state (change memories of decimation and second group, the run
// word, the input gains, the high-rate path) after the chain contexts with the output scope's
// choice first, the placements as the settings give them after the timing record, the rate plan
// after setup B with its working rate in it and the change memories of the input rate and the
// frame figures after it, the deprecated-settings switch after the meter's rate divisor, then,
// after the frameworks and the frame exchange, the path gates, the block count, framework A's
// block settings and the derived mode flags, the data folder, the noise sources, the schedule
// table, the last scheduled entry, the option pairs and the capture length with its lock, the
// instance number, the restricted-I/O switch and the action mutex.
TEST(InstanceConstruction, TheProcessorsMembersLieInTheirOrder)
{
    InstanceProcessor p;
    const auto at = [&p](const void* field) {
        return reinterpret_cast<const char*>(field) - reinterpret_cast<const char*>(&p);
    };
    const struct {
        const char* name;
        std::ptrdiff_t offset;
    } order[] = {
        {"scratchBufferA", at(&p.scratchBufferA)}, {"scratchBufferB", at(&p.scratchBufferB)},
        {"handOverFaultSeconds", at(&p.handOverFaultSeconds)}, {"displaySyncFallback", at(&p.displaySyncFallback)},
        {"multiProcessor", at(&p.multiProcessor)}, {"blockSizeExponent", at(&p.blockSizeExponent)},
        {"oversampledRate", at(&p.oversampledRate)}, {"submitPhaseA", at(&p.submitPhaseA)},
        {"blockSetupPending", at(&p.blockSetupPending)}, {"coreRate", at(&p.coreRate)},
        {"noiseSampleB", at(&p.noiseSampleB)}, {"noiseSampleA", at(&p.noiseSampleA)},
        {"resampleBufferCapacity", at(&p.resampleBufferCapacity)}, {"resampleBufferFill", at(&p.resampleBufferFill)},
        {"restartRequested", at(&p.restartRequested)}, {"input2BackupParamA", at(&p.input2BackupParamA)},
        {"input2BackupParamB", at(&p.input2BackupParamB)}, {"fmWaveActive", at(&p.fmWaveActive)},
        {"lastDecimation", at(&p.lastDecimation)},
        {"lastPlanTailFrames", at(&p.lastPlanTailFrames)}, {"rateFactorShare", at(&p.rateFactorShare)},
        {"blockRunWord", at(&p.blockRunWord)}, {"effectiveInputGains", at(&p.effectiveInputGains)},
        {"highRatePath", at(&p.highRatePath)}, {"placementSettings", at(&p.placementSettings)},
        {"planRate", at(&p.planRate)}, {"planBlockExponent", at(&p.planBlockExponent)},
        {"planWorkingRate", at(&p.planWorkingRate)}, {"planMinimumRate", at(&p.planMinimumRate)},
        {"planReduce", at(&p.planReduce)},
        {"lastInputRate", at(&p.lastInputRate)}, {"lastBlockFrames", at(&p.lastBlockFrames)},
        {"powerMeterRateDivisor", at(&p.powerMeterRateDivisor)}, {"showDeprecatedSettings", at(&p.showDeprecatedSettings)},
        {"mpxDecodeEnabled", at(&p.mpxDecodeEnabled)}, {"chainSlotsA", at(&p.chainSlotsA)},
        {"derivedModeFlags", at(&p.derivedModeFlags)},
        {"setupBGates", at(&p.setupBGates)}, {"pendingBlocks", at(&p.pendingBlocks)},
        {"frameworkABlockExponent", at(&p.frameworkABlockExponent)},
        {"frameworkAOverlapMode", at(&p.frameworkAOverlapMode)}, {"driverSwitch", at(&p.driverSwitch)},
        {"outputModeFlag", at(&p.outputModeFlag)},
        {"compositeHold", at(&p.compositeHold)}, {"hostReturnTargetSet", at(&p.hostReturnTargetSet)},
        {"dataFolder", at(&p.dataFolder)},
        {"denormalNoiseA", at(&p.denormalNoiseA)}, {"denormalNoiseB", at(&p.denormalNoiseB)},
        {"scheduler", at(&p.scheduler)}, {"lastScheduledEntry", at(&p.lastScheduledEntry)},
        {"optionFlagValue", at(&p.optionFlagValue)}, {"captureLength", at(&p.captureLength)},
        {"captureProgress", at(&p.captureProgress)}, {"instanceNumber", at(&p.instanceNumber)},
        {"restrictedIo", at(&p.restrictedIo)},
        {"actionMutex", at(&p.actionMutex)}, {"avoidScreenTearing", at(&p.avoidScreenTearing)},
    };
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(order[i - 1].offset, order[i].offset) << order[i - 1].name << " before " << order[i].name;
    // The scratch buffers open the processor's own part: nothing of it lies before them.
    EXPECT_LE(at(&p.scratchBufferA), static_cast<std::ptrdiff_t>(sizeof(InstanceProcessorBase) + 64));
    // The values placed among the owners keep their start values.
    EXPECT_EQ(p.submitPhaseA, 0);
    EXPECT_EQ(p.noiseSampleB, 0.0f);
    EXPECT_EQ(p.noiseSampleA, 0.0f);
    EXPECT_EQ(p.blockRunWord, 0);
    EXPECT_FALSE(p.updateFlagOption) << "the second mode switch, cleared after the display capture";
    // The fifth group's state: fifteen false flags before the three open gates, the driver's
    // switch on after framework A's two block settings.
    for (bool flag : p.derivedModeFlags)
        EXPECT_FALSE(flag);
    EXPECT_EQ(std::size(p.derivedModeFlags), 15u);
    EXPECT_TRUE(p.driverSwitch);
}

// The published settings record keeps the processor's settings in the order the processor
// declares them: the first group (sample rate to CPU limit), then the second (input gains to the
// input-2 mode), then the fifth group's from the Hear and Difference switch on.
TEST(InstanceConstruction, TheSettingsRecordKeepsTheProcessorsOrder)
{
    const ProcessorSettings s;
    EXPECT_TRUE(inOrder(s.inputSampleRate, s.screenUpdate, s.blockSizeSetting, s.qualitySetting, s.processAt38k,
                        s.processAt38kAutoTarget, s.processAt38kTarget, s.operatingMode, s.hideCpuHeavyMonitoring,
                        s.watchdogSoundcardEnable, s.watchdogRestartEnable, s.watchdogRestartSoundcardEnable,
                        s.autostartEnable, s.autostartDelay, s.screenUpdateAuto, s.cpuMultiple, s.quality))
        << "the first group";
    EXPECT_TRUE(inOrder(s.quality, s.input1Gain, s.input2Gain, s.processPriority, s.processPriorityRtDesired,
                        s.allowMulticore, s.displaySync, s.input2AddToInput1, s.input2AsBackup, s.input2BackupLevel,
                        s.input2BackupTime, s.soundCardBufferRedundancy, s.input1GainBalance, s.input2ExternalRds,
                        s.input2ModeVuru, s.input2Mode))
        << "the second group after the first";
    EXPECT_TRUE(inOrder(s.input2Mode, s.hearDifferenceEnabled, s.scaleFactors, s.channelSelection, s.oldMouse,
                        s.cpuPreset, s.cpuOptThroughput, s.cpuOptLatency, s.cpuPreferences))
        << "the fifth group's settings after the second group";
    // Nothing the groups do not list lies between the Hear and Difference switch and the factors.
    EXPECT_EQ(reinterpret_cast<const char*>(&s.scaleFactors) - reinterpret_cast<const char*>(&s.hearDifferenceEnabled),
              static_cast<std::ptrdiff_t>(alignof(float)));
}

TEST(InstanceConstruction, TheScheduleTableAndTheActionMutexAreTheProcessors)
{
    TestStart start;
    InstanceProcessor p(nullptr, &start.start);

    const Scheduler& table = p.scheduler;
    struct Case {
        const char* name;
        int32_t value, expected;
    };
    const Case cases[] = {
        {"enabled", table.enabled(), 0},       {"load all", table.loadAll(), 0},
        {"rows shown", table.rowsShown(), 1},  {"events", table.eventCount(), 0},
        {"test row", table.testRow(), -1},     {"row in force", table.currentRow(), -1},
        {"last loaded", table.lastLoadedRow(), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.name;
    for (int row = 0; row < Scheduler::kRows; ++row) {
        EXPECT_EQ(table.rowTime(row), "") << row;
        EXPECT_EQ(table.rowFile(row), "") << row;
    }
    EXPECT_FALSE(table.event(0).valid);
    EXPECT_EQ(table.event(0).timeOfWeek, -1);
    EXPECT_TRUE(inOrder(p.scratchBufferA, p.scratchBufferB, p.planRate, p.planRateFrames, p.planBlockExponent,
                        p.planWorkingRate, p.planMinimumRate, p.planReduce, p.dataFolder, p.denormalNoiseA,
                        p.denormalNoiseB, p.scheduler, p.instanceNumber, p.actionMutex,
                        p.modelStartValue, p.avoidScreenTearing, p.asioWaitTimedOut));
    ASSERT_NE(p.actionMutex, nullptr);
    ASSERT_TRUE(p.actionMutex->tryLockFor(0)) << "made by the construction, and nothing holds it";
    EXPECT_TRUE(p.actionMutex->unlock());
}

TEST(InstanceConstruction, TheStateTablesAfterTheInputMembersHoldTheirStartValuesInOrder)
{
    TestStart start;
    // On the heap, as the program makes it: the construction alone must give every value, not a
    // zeroed stack or allocation.
    void* storage = malloc_aligned(sizeof(InstanceProcessor), 64);
    ASSERT_NE(storage, nullptr);
    std::memset(storage, 0x5a, sizeof(InstanceProcessor));
    InstanceProcessor* made = ::new (storage) InstanceProcessor(nullptr, &start.start);
    struct Release {
        InstanceProcessor* p;
        ~Release()
        {
            p->~InstanceProcessor();
            free_aligned(p);
        }
    } release{made};
    const InstanceProcessor& p = *made;

    ASSERT_EQ(std::size(p.setupBSourceTable), 81u);
    ASSERT_EQ(std::size(p.setupBSourceValues), 80u);
    for (float v : p.setupBSourceTable)
        ASSERT_EQ(v, 1024.0f);
    EXPECT_EQ(p.setupBSourceTable[80], 1024.0f) << "the entry setup B reads";
    for (float v : p.setupBSourceValues)
        ASSERT_EQ(v, 0.0f);
    ASSERT_EQ(std::size(p.stateValues), 10u);
    for (float v : p.stateValues)
        ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(p.stateUnit, 1.0f);
    ASSERT_EQ(sizeof(p.stateArea), 2048u);
    ASSERT_EQ(sizeof(p.largeStateArea), 65536u);
    EXPECT_TRUE(std::all_of(std::begin(p.stateArea), std::end(p.stateArea), [](unsigned char b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(std::begin(p.largeStateArea), std::end(p.largeStateArea),
                            [](unsigned char b) { return b == 0; }));
    EXPECT_EQ(p.stateCounters[0], 0);
    EXPECT_EQ(p.stateCounters[1], 0);
    EXPECT_EQ(p.stateCounters[2], -1);
    EXPECT_TRUE(inOrder(p.effectiveInputGains, p.setupBSourceTable, p.setupBSourceValues, p.stateValues, p.stateUnit,
                        p.stateArea, p.stateCounters, p.largeStateArea));
}

TEST(InstanceConstruction, TheConstructingThreadsGeneratorIsSeededWithTheTime)
{
    TestStart start;
    const auto before = static_cast<uint32_t>(std::time(nullptr));
    int drawn[4];
    {
        InstanceProcessor p(nullptr, &start.start);
        for (int& v : drawn)
            v = crt_rand();
    }
    const auto after = static_cast<uint32_t>(std::time(nullptr));
    bool matched = false;
    for (uint32_t t = before; t <= after && !matched; ++t) {
        CrtRandom expected(t);
        matched = true;
        for (int v : drawn)
            matched = matched && expected.next() == v;
    }
    EXPECT_TRUE(matched) << "the thread's next values come from a seed of the construction's time";
    CrtRandom zero(0);
    for (int i = 0; i < 4096; ++i)
        zero.next();
    EXPECT_NE(drawn[0] * 32768 + drawn[1], zero.next() * 32768 + zero.next()) << "not the noise tables' sequence";
}

// The start record's instance number is the processor's, and the user paths record it; -1 leaves
// the user paths at the number they hold from their creation (0). Without a record the number
// is 0.
TEST(InstanceConstruction, TheInstanceNumberReachesTheUserPathsUnlessItIsMinusOne)
{
    for (const auto& [number, recorded] : {std::pair{-1, 0}, {3, 3}}) {
        TestStart start(number);
        InstanceProcessor p(nullptr, &start.start);
        EXPECT_EQ(p.instanceNumber, number);
        EXPECT_EQ(p.userPaths->instanceIndex(), recorded) << number;
    }
    InstanceProcessor p(nullptr, nullptr);
    EXPECT_EQ(p.instanceNumber, 0);
    EXPECT_EQ(p.userPaths->instanceIndex(), 0);
}

// The first instance's construction resets the process-wide GUI state: no show request, its
// window counted as shown (the other instance numbers' windows as they were), no popup request
// and an empty popup name; another instance leaves what the GUI put there. The first instance also sets the four process-wide values to 0, 1, 1
// and 3; a later one leaves them.
TEST(InstanceConstruction, TheFirstInstanceResetsTheWindowRequests)
{
    GuiRequests& requests = GuiRequests::process();
    FirstInstanceValues& values = FirstInstanceValues::process();
    for (int32_t instance : {1, 0}) {
        TestStart start(instance);
        requests.showRequest.store(-1);
        for (std::atomic<bool>& shown : requests.guiShown)
            shown.store(false);
        requests.popupRequest.store(true);
        requests.popupId.fill('p');
        for (auto& v : values.values)
            v.store(7);
        { InstanceProcessor p(nullptr, &start.start); }
        const bool reset = instance == 0;
        const int32_t want[4] = {reset ? 0 : 7, reset ? 1 : 7, reset ? 1 : 7, reset ? 3 : 7};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(values.values[i].load(), want[i]) << instance << " value " << i;
        EXPECT_EQ(requests.showRequest.load(), reset ? 0 : -1) << instance;
        EXPECT_EQ(requests.guiShown[0].load(), reset) << instance;
        for (int other = 1; other < GuiRequests::kInstances; ++other)
            EXPECT_FALSE(requests.guiShown[other].load()) << instance << " shown flag of instance " << other;
        EXPECT_EQ(requests.popupRequest.load(), !reset) << instance;
        EXPECT_EQ(requests.popupId.front(), reset ? '\0' : 'p') << instance;
        EXPECT_EQ(requests.popupId.back(), reset ? '\0' : 'p') << instance;
    }
    requests.showRequest.store(0);
    for (std::atomic<bool>& shown : requests.guiShown)
        shown.store(true);
    requests.popupRequest.store(false);
    requests.popupId.fill('\0');
}

// The processor, its I/O hub, framework B and its chain context live on 64-byte aligned storage;
// when that storage cannot be had, the allocation message names the object's size and nothing
// is built.
TEST(InstanceConstruction, TheLargeObjectsLiveOnAlignedStorage)
{
    TestStart start;
    auto p = std::make_unique<InstanceProcessor>(nullptr, &start.start);
    for (const void* object : {static_cast<const void*>(p.get()), static_cast<const void*>(&p->ioHub()),
                               static_cast<const void*>(&p->frameworkB()), static_cast<const void*>(&p->chainContextB())})
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(object) % 64, 0u);
    p.reset();

    const struct {
        const char* name;
        std::size_t size;
        // True when the object was had after all (the processor and the hub throw instead; the
        // chain context answers null, which the construction goes on without).
        std::function<bool()> build;
    } objects[] = {
        {"processor", sizeof(InstanceProcessor),
         [&] { return std::make_unique<InstanceProcessor>(nullptr, &start.start) != nullptr; }},
        {"hub", sizeof(IoHub), [] { return std::make_unique<IoHub>(0) != nullptr; }},
        {"chain context", sizeof(ChainContext), [] { return ChainContext::forFrameworkB(nullptr) != nullptr; }},
    };
    for (const auto& o : objects) {
        testing::internal::CaptureStderr();
        fail_aligned_allocation_after(0);
        bool refused = false;
        try {
            refused = !o.build();
        } catch (const std::bad_alloc&) {
            refused = true;
        }
        fail_aligned_allocation_after(-1);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(refused) << o.name;
        EXPECT_EQ(err, "Memory allocation of size " + std::to_string(o.size) + " failed.\n") << o.name;
    }
}

// Framework B's chain context is built near the end of the construction, after setup B, the
// display capture and the data paths, and framework B, built well before it, is given it then.
// Failing one aligned allocation after another from the last one back, the context's storage is
// met before that of framework B or of setup B.
TEST(InstanceConstruction, FrameworkBsChainContextIsBuiltAfterFrameworkBAndSetupB)
{
    TestStart start;
    fail_aligned_allocation_after(-1);
    long total = 0;
    {
        InstanceProcessor p(nullptr, &start.start);
        total = aligned_allocations_counted();
        EXPECT_EQ(p.frameworkB().chainContext(), &p.chainContextB());
    }
    const auto message = [](std::size_t size) { return "Memory allocation of size " + std::to_string(size) + " failed.\n"; };
    const std::string context = message(sizeof(ChainContext));
    const std::string earlier[] = {message(sizeof(FrameworkB)), message(sizeof(InstanceProcessingSetupB))};
    std::string found;
    for (long n = total - 1; n >= 0 && found.empty(); --n) {
        testing::internal::CaptureStderr();
        fail_aligned_allocation_after(n);
        try {
            InstanceProcessor p(nullptr, &start.start);
        } catch (const std::bad_alloc&) {
        }
        fail_aligned_allocation_after(-1);
        const std::string err = testing::internal::GetCapturedStderr();
        if (err.find(context) != std::string::npos)
            found = "chain context";
        for (const std::string& e : earlier)
            if (err.find(e) != std::string::npos)
                found = e;
    }
    EXPECT_EQ(found, "chain context");
}

// The instance's small record, the frame exchange block's storage: 320 bytes on a 64-byte
// boundary, or null after the allocation message with its size.
TEST(InstanceConstruction, TheSmallRecordIs320AlignedBytesOrNullWithTheMessage)
{
    AlignedFloats record = InstanceProcessor::allocateSmallRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(record.get()) % 64, 0u);
    EXPECT_EQ(InstanceProcessor::kSmallRecordBytes, 320u);
    testing::internal::CaptureStderr();
    fail_aligned_allocation_after(0);
    AlignedFloats none = InstanceProcessor::allocateSmallRecord();
    fail_aligned_allocation_after(-1);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Memory allocation of size 320 failed.\n");
}

// The first construction, failing one aligned allocation after another, that comes out whole
// but without what `lacks` looks for (null if none does); `err` gets what it wrote to stderr. An
// object the construction makes near its end is looked for from the last allocation back. With
// `locate`, which gives the object looked for in a whole processor, the allocation that gave its
// storage is failed first: the object is then found with one construction more instead of one
// for every allocation before it; the others follow, in case it goes with another allocation.
enum class SearchFrom { First, Last };
using Locate = std::function<const void*(InstanceProcessor&)>;
template <typename Lacks>
std::unique_ptr<InstanceProcessor> builtWithout(TestStart& start, Lacks lacks, std::string& err,
                                                SearchFrom from = SearchFrom::First, Locate locate = nullptr)
{
    fail_aligned_allocation_after(-1);
    std::vector<const void*> blocks;
    observe_aligned_allocations(
        [](std::size_t, void* block, void* context) { static_cast<std::vector<const void*>*>(context)->push_back(block); },
        &blocks);
    // Built as the searched constructions are (on storage of its own, which is an allocation of
    // its own), so that the counts of both are alike.
    auto whole = std::make_unique<InstanceProcessor>(nullptr, &start.start);
    observe_aligned_allocations(nullptr, nullptr);
    const void* wanted = locate ? locate(*whole) : nullptr;
    whole.reset();
    const long total = static_cast<long>(blocks.size());
    std::vector<long> order;
    for (const bool itsOwn : {true, false})
        for (long i = 0; i < total; ++i) {
            const long n = from == SearchFrom::First ? i : total - 1 - i;
            if ((wanted != nullptr && blocks[static_cast<std::size_t>(n)] == wanted) == itsOwn)
                order.push_back(n);
        }
    for (const long n : order) {
        testing::internal::CaptureStderr();
        fail_aligned_allocation_after(n);
        std::unique_ptr<InstanceProcessor> p;
        try {
            p = std::make_unique<InstanceProcessor>(nullptr, &start.start);
        } catch (const std::bad_alloc&) {
        }
        fail_aligned_allocation_after(-1);
        err = testing::internal::GetCapturedStderr();
        if (p && lacks(*p))
            return p;
    }
    return nullptr;
}

// Framework B or its chain context whose storage cannot be had: the one allocation message with
// its size, the construction completes with the member null and the later steps done (framework
// B's links to the hub and setup B where it exists, the plan defaults, no framework A), and the
// instance takes blocks, settings and a restart and gives its blocks back silent.
TEST(InstanceConstruction, WithoutFrameworkBOrItsChainContextTheConstructionCompletes)
{
    TestStart start;
    const struct {
        const char* name;
        std::size_t size;
        bool (*lacks)(InstanceProcessor&);
        SearchFrom from;
    } cases[] = {
        {"chain context", sizeof(ChainContext), [](InstanceProcessor& q) { return !q.hasChainContextB(); },
         SearchFrom::Last},
        {"framework B", sizeof(FrameworkB), [](InstanceProcessor& q) { return !q.hasFrameworkB(); }, SearchFrom::First},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string err;
        std::unique_ptr<InstanceProcessor> p = builtWithout(start, c.lacks, err, c.from);
        ASSERT_NE(p, nullptr) << "no completed construction without the " << c.name;
        EXPECT_EQ(err, "Memory allocation of size " + std::to_string(c.size) + " failed.\n");
        EXPECT_NE(p->hasFrameworkB(), p->hasChainContextB()) << "only the one missing";
        if (p->hasFrameworkB()) {
            EXPECT_EQ(p->frameworkB().ioHubLink.load(), &p->ioHub());
            EXPECT_EQ(p->frameworkB().setupBLink, &p->setupB());
            EXPECT_EQ(p->frameworkB().setupLink, nullptr) << "the instance's further links stay null";
            EXPECT_EQ(p->frameworkB().processorLink, nullptr);
            EXPECT_EQ(p->frameworkB().chainContext(), nullptr);
        }
        EXPECT_EQ(p->frameworkA(), nullptr);
        EXPECT_EQ(p->chainContextA(), nullptr);
        EXPECT_EQ(p->geometryA(), nullptr);
        EXPECT_FLOAT_EQ(p->planRate, -1.0f);
        EXPECT_EQ(p->planRateFrames, -1);
        EXPECT_EQ(p->planBlockExponent, -1);
        EXPECT_FLOAT_EQ(p->planWorkingRate.load(), -1.0f);
        EXPECT_FLOAT_EQ(p->planMinimumRate, -1.0f);
        EXPECT_FALSE(p->planReduce);
        EXPECT_EQ(p->modelStartValue, 0);
        EXPECT_TRUE(p->avoidScreenTearing.load());
        EXPECT_FALSE(p->asioWaitTimedOut.load());

        p->commitSettings();
        p->requestStreamRestart();
        p->updateCaptureOffsets();
        BlockDriver driver;
        driver.prepareBlock(*p, 48000.0f);
        for (SampleStep* step : {static_cast<SampleStep*>(nullptr), static_cast<SampleStep*>(&driver)}) {
            p->setSampleStep(step);
            std::vector<float> block(2 * 4096, 0.5f);
            p->runSamples(block.data(), 48000.0f, true, 4096, nullptr);
            EXPECT_EQ(std::count(block.begin(), block.end(), 0.0f), static_cast<std::ptrdiff_t>(block.size()));
            std::fill(block.begin(), block.end(), 0.5f);
            p->feedProcessingRings(block.data(), 48000.0f, true, 4096);
            EXPECT_EQ(std::count(block.begin(), block.end(), 0.0f), static_cast<std::ptrdiff_t>(block.size()));
        }
        p->setSampleStep(nullptr);
        p.reset();
    }
}

// Without its power meter (the storage could not be had) the construction goes on, framework B
// measures nothing and the blocks run.
TEST(InstanceConstruction, WithoutItsPowerMeterTheBlocksRunUnmeasured)
{
    TestStart start;
    std::string err;
    if (auto p = builtWithout(
            start, [](InstanceProcessor& q) { return q.powerMeter() == nullptr; }, err, SearchFrom::Last,
            [](InstanceProcessor& q) -> const void* { return q.powerMeter(); })) {
        EXPECT_NE(err.find("Memory allocation of size " + std::to_string(sizeof(MpxPowerMeter)) + " failed.\n"),
                  std::string::npos) << err;
        EXPECT_EQ(p->frameworkB().powerMeter.load(), nullptr);
        EXPECT_NE(p->tiltFilter(0), nullptr) << "the blocks after it are built";
        // The meter would run: the FM output makes a multiplex.
        p->fmModesEnabled = true;
        p->setupB().fmSettings.fmMode = true;
        p->setupB().fmSettings.stereoEncoder = true;
        p->ioHub().connectionEnabled[IoHub::kFmOutput].store(true);
        BlockDriver driver;
        p->setSampleStep(&driver);
        for (int f = 0; f < 2048; ++f)
            for (int c = 0; c < 2; ++c) {
                float x = 1000.0f;
                driver.runBlock(*p, &x, 48000.0f, f == 0, c, 0.0f);
            }
        p->setSampleStep(nullptr);
    } else {
        ADD_FAILURE() << "no construction without its power meter";
    }
}

// The input synchronisation object as the construction leaves it: the one in use, 64-byte
// aligned, its settings head first, the window area zero, the ring area -1.0 over its first
// 264,192 floats and zero after, the frame buffer and chunk area zero, the ring's pointer at the
// window area, the statistics group's 2.0 and its first-pass flag, the rebuild flag set; the
// second input's settings head on its own with the same values.
TEST(InstanceConstruction, TheInputSynchronisationIsInUseWithItsAreasAsBuilt)
{
    TestStart start;
    InstanceProcessor p(nullptr, &start.start);
    InputSync* sync = p.inputSyncActive();
    ASSERT_NE(sync, nullptr);
    EXPECT_EQ(sync, p.driftResampler());
    EXPECT_EQ(static_cast<void*>(p.resamplerControl()), static_cast<void*>(sync)) << "the head first";
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(sync) % 64, 0u);
    EXPECT_TRUE(inOrder(sync->control, sync->window, sync->sincTable, sync->ring, sync->bestDeviation,
                        sync->ratioHistory, sync->sortedHistory, sync->rebuildKernel, sync->scratch));
    EXPECT_TRUE(std::all_of(std::begin(sync->window), std::end(sync->window), [](float v) { return v == 0.0f; }));
    EXPECT_TRUE(std::all_of(sync->sincTable, sync->sincTable + 264192, [](float v) { return v == -1.0f; }));
    EXPECT_TRUE(std::all_of(sync->sincTable + 264192, std::end(sync->sincTable), [](float v) { return v == 0.0f; }));
    const float* frames = &sync->ring.frames[0][0];
    EXPECT_TRUE(std::all_of(frames, frames + 65536, [](float v) { return v == 0.0f; }));
    EXPECT_EQ(sync->ring.kernelTables, sync->window);
    EXPECT_EQ(sync->ring.readPosition, 0.0);
    const float* chunk = &sync->scratch[0][0];
    EXPECT_TRUE(std::all_of(chunk, chunk + 256, [](float v) { return v == 0.0f; }));
    EXPECT_EQ(sync->bestDeviation, 2.0f);
    EXPECT_EQ(sync->historyFull, 0);
    EXPECT_EQ(sync->firstPass, 1);
    EXPECT_EQ(sync->rebuildKernel, 1);
    SyncSettings& second = p.input2ResamplerControl();
    EXPECT_NE(&second, &sync->control);
    EXPECT_EQ(second.fillOffset.load(), 0.0f);
    EXPECT_EQ(second.maxDeviation.load(), 0.01f);
}

// The analysis block: a frame block of order 13 on its own 64-byte boundary, its parameter -1.0,
// its frame-size pair 0 on an 8-byte boundary and four 32-bit values and a float 0 at its end.
// Its reset clears the run state, the pair and the five values, and keeps the parameter.
TEST(InstanceConstruction, TheAnalysisBlockIsAnOrder13FrameBlockWithItsOwnReset)
{
    TestStart start;
    InstanceProcessor p(nullptr, &start.start);
    AnalysisBlock* a = p.analysisBlock();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 64, 0u);
    EXPECT_EQ(a->frameOrder, 13);
    EXPECT_EQ(a->frameLength, 8192);
    EXPECT_EQ(a->halfLength, 4096);
    EXPECT_EQ(a->hopLength, 1024);
    EXPECT_EQ(a->firstParameter, -1.0f);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&a->frameSize) % 8, 0u);
    EXPECT_TRUE(inOrder(a->firstParameter, a->frameSize, a->endValues, a->endValue));
    EXPECT_EQ(static_cast<void*>(a), static_cast<FftFrameBlock*>(a)) << "the frame block's values first";
    for (int32_t v : a->frameSize)
        EXPECT_EQ(v, 0);
    for (int32_t v : a->endValues)
        EXPECT_EQ(v, 0);
    EXPECT_EQ(a->endValue, 0.0f);

    a->runFlag = 1;
    a->runValueA = a->runValueB = a->runValueC = 5;
    a->frameSize[0] = a->frameSize[1] = 7;
    for (int32_t& v : a->endValues)
        v = 7;
    a->endValue = 7.0f;
    a->firstParameter = 3.0f;
    FftFrameBlock& asBlock = *a;
    asBlock.reset();
    EXPECT_EQ(a->runFlag, 0);
    EXPECT_EQ(a->runValueA + a->runValueB + a->runValueC, 0);
    EXPECT_EQ(a->frameSize[0] + a->frameSize[1], 0);
    for (int32_t v : a->endValues)
        EXPECT_EQ(v, 0);
    EXPECT_EQ(a->endValue, 0.0f);
    EXPECT_EQ(a->firstParameter, 3.0f) << "the parameter stays";
}

// Without its analysis block (the storage could not be had) the construction writes the
// allocation message with the block's size and goes on with the tilt filters.
TEST(InstanceConstruction, WithoutItsAnalysisBlockTheConstructionGoesOn)
{
    TestStart start;
    std::string err;
    if (auto p = builtWithout(
            start, [](InstanceProcessor& q) { return q.analysisBlock() == nullptr; }, err, SearchFrom::Last,
            [](InstanceProcessor& q) -> const void* { return q.analysisBlock(); })) {
        EXPECT_NE(err.find("Memory allocation of size " + std::to_string(sizeof(AnalysisBlock)) + " failed.\n"),
                  std::string::npos) << err;
        EXPECT_NE(p->tiltFilter(0), nullptr) << "the blocks after it are built";
        EXPECT_NE(p->powerMeter(), nullptr);
    } else {
        ADD_FAILURE() << "no construction without its analysis block";
    }
}

// Without its processing state (the storage could not be had) the construction goes on after the
// one allocation message, and the blocks run with nothing recorded.
TEST(InstanceConstruction, WithoutItsProcessingStateTheBlocksRunUnrecorded)
{
    TestStart start;
    std::string err;
    if (auto p = builtWithout(start, [](InstanceProcessor& q) { return q.processingState() == nullptr; }, err,
                              SearchFrom::First,
                              [](InstanceProcessor& q) -> const void* { return q.processingState(); })) {
        EXPECT_EQ(err, "Memory allocation of size " + std::to_string(sizeof(ProcessingState)) + " failed.\n");
        EXPECT_NE(p->tiltFilter(0), nullptr) << "the blocks after it are built";
        p->settings.fmOutputEnabled = true;
        p->commitSettings();
        p->ioHub().connectionEnabled[IoHub::kFmOutput].store(true);
        BlockDriver driver;
        p->setSampleStep(&driver);
        for (int f = 0; f < 65536; ++f)
            for (int c = 0; c < 2; ++c) {
                float x = 1000.0f;
                driver.runBlock(*p, &x, 48000.0f, f == 0, c, 0.0f);
            }
        p->setSampleStep(nullptr);
        EXPECT_EQ(driver.recordings(), 0) << "no history to record into";
        EXPECT_EQ(p->frameworkB().processingState.load(), nullptr) << "no capture table to publish";
    } else {
        ADD_FAILURE() << "no construction without its processing state";
    }
}

// Without a capture block (its storage could not be had) the construction goes on and the blocks
// run: the input side, the output stage and the display alignment pass the empty slot by.
TEST(InstanceConstruction, WithoutACaptureBlockTheBlocksRunPastItsSlot)
{
    for (const int missing : {0, 16}) {
        SCOPED_TRACE(testing::Message() << "slot " << missing);
        TestStart start;
        std::string err;
        auto p = builtWithout(
            start, [missing](InstanceProcessor& q) { return q.displayCapture().slot(missing) == nullptr; }, err,
            SearchFrom::First, [missing](InstanceProcessor& q) -> const void* {
                // The block goes with its ring, whose record is the storage looked for.
                return q.displayCapture().slot(missing)->storage.load();
            });
        if (!p) {
            ADD_FAILURE() << "no construction without the block";
            continue;
        }
        EXPECT_NE(err.find("Memory allocation of size "), std::string::npos) << err;
        EXPECT_EQ(p->delayBank().member(missing), nullptr);
        p->settings.inputTiltOn = true;
        p->settings.fmOutputEnabled = true;
        p->commitSettings();
        p->ioHub().connectionEnabled[IoHub::kFmOutput].store(true);
        BlockDriver driver;
        p->setSampleStep(&driver);
        const int32_t start2 = p->delayBank().member(2)->writeIndex();
        for (int f = 0; f < 8192; ++f)
            for (int c = 0; c < 2; ++c) {
                float x = 1000.0f;
                driver.runBlock(*p, &x, 48000.0f, f == 0, c, 0.0f);
            }
        p->delayBank().flushInputSamples();
        p->prepareRedraw(0);
        p->setSampleStep(nullptr);
        EXPECT_GT(p->delayBank().member(2)->writeIndex(), start2) << "the other input buffers are fed";
    }
}

// Without a tilt filter (its storage could not be had) the construction goes on, the input
// passes untilted while the correction is on, and the commit passes the filter by.
TEST(InstanceConstruction, WithoutItsTiltFilterTheInputPassesUntilted)
{
    TestStart start;
    std::string err;
    if (auto p = builtWithout(start, [](InstanceProcessor& q) { return q.tiltFilter(0) == nullptr; }, err,
                              SearchFrom::First, [](InstanceProcessor& q) -> const void* { return q.tiltFilter(0); })) {
        EXPECT_NE(err.find("Memory allocation of size " + std::to_string(sizeof(TiltFilter)) + " failed.\n"),
                  std::string::npos) << err;
        EXPECT_NE(p->tiltFilter(1), nullptr) << "the others are built";
        p->settings.inputTiltOn = true;
        p->commitSettings();
        BlockDriver driver;
        p->setSampleStep(&driver);
        DelayBank& bank = p->delayBank();
        const int32_t start8 = bank.member(8)->writeIndex();
        const int32_t start6 = bank.member(6)->writeIndex();
        for (int f = 0; f < 300; ++f)
            for (int c = 0; c < 2; ++c) {
                float s = 100.0f + static_cast<float>(f);
                driver.runBlock(*p, &s, 48000.0f, f == 0, c, 0.0f);
            }
        bank.flushInputSamples();
        p->setSampleStep(nullptr);
        ASSERT_EQ(bank.member(8)->writeIndex() - start8, 300) << "the displays follow the input";
        ASSERT_EQ(bank.member(6)->writeIndex() - start6, bank.member(8)->writeIndex() - start8);
        for (int f : {0, 150, 299})
            EXPECT_EQ(bank.member(6)->storage.load()->samples[start6 + f], bank.member(8)->storage.load()->samples[start8 + f])
                << "untilted at frame " << f;
    } else {
        ADD_FAILURE() << "one of the allocations is the first tilt filter's";
    }
}

TEST(InstanceConstruction, FilterBlocksAndTheirPassBands)
{
    TestStart start;
    InstanceProcessor p(nullptr, &start.start);
    struct Band {
        FftBandpass* filter;
        float lower, upper;
    };
    for (const Band& b : {Band{p.bandFilter(0), 54500.0f, 59500.0f}, Band{p.bandFilter(1), 2175.0f, 2575.0f},
                          Band{p.bandFilter(2), 2175.0f, 2575.0f}, Band{p.bandFilter(3), 0.0f, 4750.0f},
                          Band{p.fifthBandFilter(), 0.0f, 4750.0f}}) {
        ASSERT_NE(b.filter, nullptr);
        EXPECT_EQ(b.filter->lowEdge, b.lower);
        EXPECT_EQ(b.filter->highEdge, b.upper);
        EXPECT_EQ(b.filter->bandSampleRate, -1.0f) << "no rate until the block set-up gives one";
        EXPECT_EQ(b.filter->transformWork, p.fftContext(0).transformWork);
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(p.scaBandFilter(i)->scratchArea, p.fftContext(0).scratchArea);
        EXPECT_NE(p.scaAudioFilter(i), nullptr);
    }
    // The meter is the processor's own block, on its own 64-byte boundary, that framework B's
    // output stage is linked to.
    ASSERT_NE(p.powerMeter(), nullptr);
    EXPECT_EQ(p.powerMeter()->meterRate.load(), -1.0f);
    EXPECT_EQ(p.powerMeter()->windowChunks(), 0);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p.powerMeter()) % 64, 0u);
    EXPECT_EQ(p.frameworkB().powerMeter.load(), p.powerMeter());
    const auto* fwStart = reinterpret_cast<const char*>(&p.frameworkB());
    const auto* meterAt = reinterpret_cast<const char*>(p.powerMeter());
    EXPECT_TRUE(meterAt < fwStart || meterAt >= fwStart + sizeof(FrameworkB)) << "not a part of framework B";
    EXPECT_EQ(p.tiltFilter(0)->rc(), 5.0f);
    EXPECT_EQ(p.tiltFilter(2)->slope(), 5.0f);
    // The display capture's blocks are built with the processor's fifth pair (the composite
    // input analysis, slots 20..25, with its sixth), which have no scratch area.
    EXPECT_EQ(p.displayCapture().slot(16)->context().transformWork, p.fftContext(4).transformWork);
    EXPECT_EQ(p.displayCapture().slot(20)->context().transformWork, p.fftContext(5).transformWork);
    EXPECT_EQ(p.displayCapture().setSlot(0)->context().transformWork, p.fftContext(4).transformWork);
    EXPECT_NE(p.fftContext(4).transformWork, nullptr);
    EXPECT_EQ(p.displayCapture().slot(16)->context().scratchArea, nullptr);
}

// The members after the band filters hold their start values, in their order: they follow the
// rate plan and the band filters and come before the data folder (the frameworks and the frame
// exchange lie between), the block's mode flag among the earlier flags; the chain slots are the
// processor's own, one of each framework, and the first commit puts them in force.
TEST(InstanceConstruction, TheMembersAfterTheBandFiltersHoldTheirStartValuesInOrder)
{
    TestStart start;
    void* storage = malloc_aligned(sizeof(InstanceProcessor), 64);
    ASSERT_NE(storage, nullptr);
    std::memset(storage, 0x5a, sizeof(InstanceProcessor));
    InstanceProcessor* made = ::new (storage) InstanceProcessor(nullptr, &start.start);
    struct Release {
        InstanceProcessor* p;
        ~Release()
        {
            p->~InstanceProcessor();
            free_aligned(p);
        }
    } release{made};
    const InstanceProcessor& p = *made;

    EXPECT_TRUE(inOrder(p.planReduce, p.blockModeFlag, p.powerMeterRateDivisor, p.configOptionFlag, p.blockFactorA,
                        p.blockFactorB, p.blockFactorC, p.mpxDecodeEnabled, p.mpxDecodeWritesBlock, p.mpxDecodeOption,
                        p.mpxDecodeInput, p.mpxDecodeMode, p.mpxSubcarrierDelay, p.mpxDecode2Enabled,
                        p.mpxDecode2Input, p.mpxSubcarrierDelay2, p.mpxDecodeOutputIndex, p.mpxDecodeBoth,
                        p.mpxDecodedBlock, p.chainSlotsB, p.chainSlotsA, p.dataFolder));
    struct Case {
        const char* name;
        double value, expected;
    };
    for (const Case& c : {Case{"powerMeterRateDivisor", double(p.powerMeterRateDivisor), 1},
                          Case{"configOptionFlag", double(p.configOptionFlag), 0},
                          Case{"blockFactorA", p.blockFactorA, 1.0}, Case{"blockFactorB", p.blockFactorB, 1.0},
                          Case{"blockFactorC", p.blockFactorC, 1.0},
                          Case{"mpxDecodeEnabled", double(p.mpxDecodeEnabled.load()), 0},
                          Case{"mpxDecodeWritesBlock", double(p.mpxDecodeWritesBlock), 1},
                          Case{"mpxDecodeOption", double(p.mpxDecodeOption), 0},
                          Case{"mpxDecodeInput", double(p.mpxDecodeInput), 1},
                          Case{"mpxDecodeMode", double(p.mpxDecodeMode), 0},
                          Case{"mpxSubcarrierDelay", p.mpxSubcarrierDelay, 0.0},
                          Case{"mpxDecode2Enabled", double(p.mpxDecode2Enabled), 0},
                          Case{"mpxDecode2Input", double(p.mpxDecode2Input), 2},
                          Case{"mpxSubcarrierDelay2", p.mpxSubcarrierDelay2, 0.0},
                          Case{"mpxDecodeOutputIndex", double(p.mpxDecodeOutputIndex), 0},
                          Case{"mpxDecodeBoth", double(p.mpxDecodeBoth), 0},
                          Case{"mpxDecodedBlock", double(p.mpxDecodedBlock), 0},
                          Case{"blockModeFlag", double(p.blockModeFlag), 0},
                          Case{"chainSlotsB", double(p.chainSlotsB), 1}, Case{"chainSlotsA", double(p.chainSlotsA), 1},
                          Case{"activeChainSlotsB", double(p.activeChainSlotsB.load()), 1},
                          Case{"activeChainSlotsA", double(p.activeChainSlotsA.load()), 1}}) {
        EXPECT_EQ(c.value, c.expected) << c.name;
    }
}

// The start record's fields in their order: the framework option, the engine record, the
// instance number and, last, the channel word that the attach sets.
TEST(InstanceConstruction, TheStartRecordsFieldsComeInTheirOrder)
{
    EXPECT_LT(offsetof(InstanceStartInfo, frameworkBOption), offsetof(InstanceStartInfo, engineInstanceRecord));
    EXPECT_LT(offsetof(InstanceStartInfo, engineInstanceRecord), offsetof(InstanceStartInfo, instanceNumber));
    EXPECT_LT(offsetof(InstanceStartInfo, instanceNumber), offsetof(InstanceStartInfo, channel));
    EXPECT_LT(offsetof(InstanceStartInfo, channel), offsetof(InstanceStartInfo, pathSources));
}

// The hub's engine instance index is the start record's channel word: -1 as the program start
// leaves it (and without a record), 0 once an engine attach has set it.
TEST(InstanceConstruction, TheHubsEngineIndexIsTheStartRecordsChannelWord)
{
    EXPECT_EQ(InstanceStartInfo {}.channel, -1) << "the program start's record";
    {
        InstanceProcessor p;
        EXPECT_EQ(p.ioHub().engineInstanceIndex, -1) << "no start record";
    }
    for (const int32_t channel : {-1, 0}) {
        TestStart start;
        start.start.channel = channel;
        InstanceProcessor p(nullptr, &start.start);
        EXPECT_EQ(p.ioHub().engineInstanceIndex, channel);
    }
}

// The record framework B allocates as its second curve's settings starts at generation 1, with
// the emphasis standard 0, the equaliser switch off, the stamp 0, 256 curve points and a flat
// curve; the emphasis curve's first request still receives the curve, the same request again
// does not.
TEST(InstanceConstruction, FrameworkBsEqualiserRecordStartsAtGenerationOneAndIsReadAtFirst)
{
    TestStart start;
    InstanceProcessor p(nullptr, &start.start);
    FrameworkB& b = p.frameworkB();
    ASSERT_NE(b.equaliserRecord(), nullptr);
    const TableBlock& record = *b.equaliserRecord();
    EXPECT_EQ(record.emphasisChoice, 0);
    EXPECT_FALSE(record.equaliserOn);
    EXPECT_EQ(record.curve.revision, 1);
    EXPECT_EQ(record.curve.ownerStamp, 0);
    EXPECT_EQ(record.curve.binCount, 256);
    EXPECT_TRUE(std::all_of(std::begin(record.curve.curveDb), std::end(record.curve.curveDb),
                            [](float v) { return v == 0.0f; }));
    ASSERT_NE(b.secondCurve(), nullptr);
    ASSERT_NE(b.secondCurve()->equaliser, nullptr);
    std::vector<float> out(1025, 7.0f);
    EXPECT_TRUE(b.secondCurve()->equaliser->update(48000.0f, 2048, out.data(), false, 155, 0));
    EXPECT_EQ(out[0], 0.0f) << "the flat curve written";
    EXPECT_FALSE(b.secondCurve()->equaliser->update(48000.0f, 2048, out.data(), false, 155, 0));
}

TEST(InstanceConstruction, FrameworkBsBlocksAndLinksReachIntoSetupB)
{
    TestStart start;
    start.start.frameworkBOption = 7;
    InstanceProcessor p(nullptr, &start.start);
    FrameworkB& b = p.frameworkB();
    InstanceProcessingSetupB& setup = p.setupB();
    EXPECT_EQ(b.setupBLink, &setup);
    EXPECT_EQ(b.ioHub(), &p.ioHub());
    EXPECT_EQ(&b.hub(), static_cast<OutputHubState*>(&p.ioHub()))
        << "the output stage's switches and watchdogs are the hub's";
    EXPECT_EQ(b.blocksOption, 7);
    ASSERT_NE(b.bandShaper(), nullptr);
    EXPECT_EQ(b.bandShaper()->settings, &setup.bandShaper);
    EXPECT_EQ(b.bandShaper()->transformWork, p.fftContext(2).transformWork);
    EXPECT_EQ(b.bandShaper()->scratchArea, nullptr) << "the third pair has no scratch area";
    EXPECT_EQ(b.bandShaper()->hopShift, 0);
    EXPECT_EQ(b.firstCurve()->settings, static_cast<const EmphasisSettings*>(&setup.emphasisTable));
    EXPECT_EQ(b.secondCurve()->settings, static_cast<const EmphasisSettings*>(b.equaliserRecord()));
    // Each curve asks the curve record of the table block it reads as its equaliser.
    const struct {
        const EmphasisCurve* curve;
        const EqResponseCurve* record;
    } equalisers[] = {{b.firstCurve(), &setup.emphasisTable.curve}, {b.secondCurve(), &b.equaliserRecord()->curve}};
    for (const auto& e : equalisers) {
        const auto* equaliser = dynamic_cast<const CurveEqualiser*>(e.curve->equaliser);
        ASSERT_NE(equaliser, nullptr);
        EXPECT_EQ(equaliser->curve(), e.record);
    }
    for (EmphasisCurve* curve : {b.firstCurve(), b.secondCurve()}) {
        EXPECT_TRUE(curve->useCustomTau);
        EXPECT_TRUE(curve->useFilterResponse);
        EXPECT_EQ(curve->timeConstant, 0.0f);
        EXPECT_EQ(curve->frameLength, 2048);
        EXPECT_EQ(curve->hopShift, 0);
        EXPECT_EQ(curve->hopLength, 1024);
    }

    ChainContext& context = p.chainContextB();
    EXPECT_EQ(context.setupB, &setup) << "the context's link to setup B";
    EXPECT_EQ(context.lowpassSettings, &setup.lowpassSettings);
    EXPECT_EQ(context.stageControl(), &setup.stageControl) << "reached through the link";
    EXPECT_EQ(context.setupModeFlag(), &setup.modeFlag);
    ASSERT_NE(context.rdsSender(), nullptr);
    EXPECT_EQ(context.rdsSender()->lastPiCode(), 0xFFFF) << "a sender that sent nothing yet";
    EXPECT_EQ(context.effectiveCutoff.load(), 100000.0f);
    EXPECT_EQ(context.passOneLevel.load(), 1.0f);
    DisplayCapture& capture = p.displayCapture();
    EXPECT_EQ(context.ndTap, capture.setSlot(2));
    EXPECT_EQ(context.outputTaps[1], capture.setSlot(17));
    EXPECT_EQ(context.inputTaps[0], capture.setSlot(20));
    EXPECT_EQ(context.lowpassTaps[2][1], capture.slot(29));
    // Beside its taps the context keeps the set's other blocks, 0..3, 8..18 (none of 19), and the
    // capture's spare link, empty.
    const int further[] = {0, 1, 3, 8, 9, 10, 11, 12, 13, 14, 15, 18};
    ASSERT_EQ(std::size(further), std::size(ChainContext::kFurtherSetSlots));
    for (std::size_t k = 0; k < std::size(further); ++k) {
        EXPECT_EQ(ChainContext::kFurtherSetSlots[k], further[k]) << k;
        ASSERT_NE(capture.setSlot(further[k]), nullptr) << further[k];
        EXPECT_EQ(context.furtherSetBlocks[k], capture.setSlot(further[k])) << "set slot " << further[k];
    }
    EXPECT_EQ(context.spareBlock, nullptr);
    for (FftLowpass* shared : {context.prEtcLowpass(), context.lpEtcLowpass(), context.lpEtcLowpass2(),
                               context.lp2EtcLowpass()})
        EXPECT_NE(shared, nullptr);
    EXPECT_TRUE(context.slotReady(0));
    EXPECT_NE(context.clLowpass1[0], nullptr);
}

TEST(InstanceConstruction, FrameworkABuiltOnPurposeServesTheLowLatencyOutput)
{
    TestStart start;
    const int threadsBefore = threadCountAtRest();
    {
        InstanceProcessor p(nullptr, &start.start);
        ASSERT_EQ(p.frameworkA(), nullptr) << "not built with the instance";
        for (int i : {0, 1})
            EXPECT_EQ(p.timerRecordA(i), nullptr) << "framework A's timer records stay empty without it";
        p.settings.lowLatencyOutputEnabled = true;
        p.commitSettings();
        EXPECT_TRUE(p.ioHub().connectionEnabled[1].load()) << "wanted without framework A too";
        p.settings.lowLatencyOutputEnabled = false;
        p.createFrameworkA();
        ASSERT_NE(p.frameworkA(), nullptr);
        EXPECT_EQ(p.frameworkA()->setupBLink, &p.setupB()) << "framework A reads the instance's setup B";
        EXPECT_EQ(p.frameworkA()->ioHub(), &p.ioHub()) << "and delivers to the instance's hub";
        EXPECT_EQ(p.frameworkA()->heavyProcessingBlock, 0);
        p.commitSettings();
        EXPECT_FALSE(p.ioHub().connectionEnabled[1].load()) << "the output is off until it is asked for";
        FrameworkA* built = p.frameworkA();
        p.createFrameworkA();
        EXPECT_EQ(p.frameworkA(), built) << "not twice";
        p.settings.lowLatencyOutputEnabled = true;
        EXPECT_EQ(p.frameworkA()->slots(), 3);
        ASSERT_NE(p.chainContextA(), nullptr);
        EXPECT_EQ(p.chainContextA()->ringSize(), 4);
        ASSERT_NE(p.chainContextA()->rdsSender(), nullptr);
        EXPECT_EQ(p.chainContextA()->setupB, &p.setupB());
        EXPECT_EQ(p.chainContextA()->stageControl(), &p.setupB().stageControl);
        EXPECT_EQ(p.chainContextA()->setupModeFlag(), nullptr) << "framework A's chain step writes no mode byte";
        EXPECT_NE(p.chainContextA()->zidudShared().lpEtcLowpass, nullptr);
        EXPECT_EQ(p.chainContextA()->lpEtcLowpass2(), nullptr) << "framework A has no second LP ETC low-pass";
        EXPECT_EQ(p.chainContextA()->lp2EtcLowpass(), nullptr);
        EXPECT_EQ(p.chainContextA()->zidudShared().lp2EtcLowpass, nullptr);
        ASSERT_NE(p.geometryA(), nullptr);
        // Its companion record starts unfilled: every length -1, the rate -1.0, no window block.
        const StftGeometry& companion = *p.geometryA();
        for (int32_t v : {companion.frameLength, companion.overlapLength, companion.tailLength, companion.fftOrder,
                          companion.hopLength})
            EXPECT_EQ(v, -1);
        EXPECT_EQ(companion.sampleRate, -1.0f);
        EXPECT_FALSE(companion.wideOverlap);
        EXPECT_EQ(companion.block, nullptr);
        EXPECT_EQ(companion.pool, nullptr);
        for (int i : {0, 1}) {
            ASSERT_NE(p.timerRecordA(i), nullptr) << "framework A owns two timer records";
            EXPECT_EQ(p.timerRecordA(i)->marker, -1);
            EXPECT_EQ(p.timerRecordA(i)->count, 128);
        }
        EXPECT_NE(p.timerRecordA(0), &p.timerRecord());
        p.placementSettings.entries[14] = CpuPlacement{3, 0x8, true};
        p.commitSettings();
        EXPECT_TRUE(p.ioHub().connectionEnabled[1].load());
        CpuPlacement first;
        ASSERT_TRUE(p.chainContextA()->mainPlacement(0, first));
        EXPECT_EQ(first.core, 3) << "framework A's placements start at entry 14";
    }
    EXPECT_EQ(threadCountOnceJoined(threadsBefore), threadsBefore);
}

// Framework A's allocations that fail are reported and leave only their member empty: the
// instance is built all the same. Framework A needs its context, so a failed context leaves
// framework A empty too; its geometry and timer records are still made.
TEST(InstanceConstruction, FrameworkAsFailedAllocationLeavesThatMemberEmpty)
{
    TestStart start;
    const int threadsBefore = threadCountAtRest();
    {
        InstanceProcessor p(nullptr, &start.start);
        // The aligned allocations of framework A's context as it is built and linked, so that the
        // next one is framework A's own storage.
        fail_aligned_allocation_after(-1);
        {
            auto context = ChainContext::forFrameworkA(nullptr);
            ChainContext::FrameworkBLinks links;
            links.setupB = &p.setupB();
            context->initFrameworkA(links);
        }
        const long contextAllocations = aligned_allocations_counted();
        fail_aligned_allocation_after(-1);

        const struct {
            const char* what;
            long succeeding;
            std::size_t failedSize;
            bool context;
        } cases[] = {
            {"the context's storage", 0, sizeof(ChainContext), false},
            {"framework A's storage", contextAllocations, sizeof(FrameworkA), true},
        };
        for (const auto& c : cases) {
            InstanceProcessor q(nullptr, &start.start);
            testing::internal::CaptureStderr();
            fail_aligned_allocation_after(c.succeeding);
            EXPECT_NO_THROW(q.createFrameworkA()) << c.what;
            fail_aligned_allocation_after(-1);
            EXPECT_EQ(testing::internal::GetCapturedStderr(),
                      "Memory allocation of size " + std::to_string(c.failedSize) + " failed.\n")
                << c.what;
            EXPECT_EQ(q.frameworkA(), nullptr) << c.what;
            EXPECT_EQ(q.chainContextA() != nullptr, c.context) << c.what;
            EXPECT_NE(q.geometryA(), nullptr) << c.what;
            for (int i : {0, 1})
                EXPECT_NE(q.timerRecordA(i), nullptr) << c.what;
        }
    }
    EXPECT_EQ(threadCountOnceJoined(threadsBefore), threadsBefore);
}

TEST(DisplayCapture, RingLengthsFollowRateAndOversampling)
{
    DisplayCapture capture;
    for (int i = 0; i < DisplayCapture::kSlots; ++i) {
        const DisplayCapture::SlotSpec& s = DisplayCapture::kSlotSpecs[i];
        CaptureBlock* block = capture.slot(i);
        if (i == DisplayCapture::kEmptySlot) {
            EXPECT_EQ(block, nullptr);
            continue;
        }
        ASSERT_NE(block, nullptr) << i;
        // rate x oversampling / 8 (/ 16 compact) and the spare entries.
        const int32_t expected = s.nominalRate * s.oversampling / (s.compact ? 16 : 8) + 28672;
        EXPECT_EQ(block->ringLength.load(), expected) << "slot " << i;
        EXPECT_EQ(block->oversampling, (i == 10 || i == 16 || i == 20 || i == 22) ? 4 : 1) << i;
        EXPECT_EQ(s.compact, i >= 20 && i <= 23) << i;
    }
    // Worked lengths: the x4 output scope, a compact x4 analysis ring, a chain tap.
    EXPECT_EQ(capture.slot(16)->ringLength.load(), 124672);
    EXPECT_EQ(capture.slot(20)->ringLength.load(), 76672);
    EXPECT_EQ(capture.slot(24)->ringLength.load(), 34672);
    EXPECT_EQ(capture.slot(6)->ringLength.load(), 31072);
    int setBlocks = 0;
    for (int i = 0; i < DisplayCapture::kSetSlots; ++i) {
        CaptureBlock* block = capture.setSlot(i);
        EXPECT_EQ(block != nullptr, i < 4 || i >= 8) << i;
        if (block != nullptr) {
            ++setBlocks;
            EXPECT_EQ(block->ringLength.load(), 34672);
        }
    }
    EXPECT_EQ(setBlocks, 18);
    EXPECT_EQ(capture.windowX, -1000.0f);
    EXPECT_EQ(capture.windowWidth, 1302.0f);
    EXPECT_EQ(capture.frameRate.load(), 60.0f);
    capture.setTitleExtraText("0123456789012345678901234567890123456789");
    EXPECT_STREQ(capture.titleExtraText, "0123456789012345678901234567890");
    capture.releaseIdleBuffers(-1);
    capture.releaseIdleBuffers(30);
    capture.releaseIdleBuffers(31);
}

// A capture block whose storage cannot be had costs that block alone: one allocation message, its
// slot empty, every other slot and the set built all the same. The first allocation that empties a
// slot is the block object's own, and its message gives the object's size; a later one (its ring)
// empties it the same way.
TEST(DisplayCapture, AFailedCaptureBlockLeavesItsSlotEmptyAndTheOthersBuilt)
{
    struct Case {
        const char* what;
        int slot;  // a capture slot, or -1 - a set slot
    };
    const Case cases[] = {{"slot 1", 1}, {"slot 16, the first built", 16}, {"set slot 9", -1 - 9}};
    auto blockOf = [](const DisplayCapture& d, int slot) { return slot >= 0 ? d.slot(slot) : d.setSlot(-1 - slot); };
    const std::string objectMessage =
        "Memory allocation of size " + std::to_string(sizeof(BlockDelayBuffer)) + " failed.\n";
    fail_aligned_allocation_after(-1);
    long total = 0;
    {
        DisplayCapture whole;
        total = aligned_allocations_counted();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> messages;
        for (long n = 0; n < total && messages.size() < 2; ++n) {
            testing::internal::CaptureStderr();
            fail_aligned_allocation_after(n);
            std::unique_ptr<DisplayCapture> capture;
            try {
                capture = std::make_unique<DisplayCapture>();
            } catch (const std::bad_alloc&) {
            }
            fail_aligned_allocation_after(-1);
            const std::string err = testing::internal::GetCapturedStderr();
            // A set whose own storage failed empties every set slot at once (its own test below).
            if (!capture || blockOf(*capture, c.slot) != nullptr || capture->captureSet == nullptr)
                continue;
            messages.push_back(err);
            EXPECT_EQ(err.rfind("Memory allocation of size ", 0), 0u) << err;
            EXPECT_EQ(err.find("Memory allocation", 1), std::string::npos) << "one message: " << err;
            EXPECT_EQ(err.substr(err.size() - 9), " failed.\n");
            for (int i = 0; i < DisplayCapture::kSlots; ++i) {
                if (i != DisplayCapture::kEmptySlot && i != c.slot) {
                    EXPECT_NE(capture->slot(i), nullptr) << "slot " << i;
                }
            }
            for (int i = 0; i < DisplayCapture::kSetSlots; ++i) {
                if (DisplayCapture::setSlotUsed(i) && -1 - i != c.slot) {
                    EXPECT_NE(capture->setSlot(i), nullptr) << "set slot " << i;
                }
            }
            capture->releaseIdleBuffers(0);
        }
        ASSERT_EQ(messages.size(), 2u) << "the block object and its ring each empty the slot";
        EXPECT_EQ(messages[0], objectMessage) << "the block object's own allocation";
        EXPECT_NE(messages[1], objectMessage);
    }
}

// A capture-block set whose own storage cannot be had: one allocation message with the set's size,
// captureSet empty, every capture slot built all the same, and the record's per-block and redraw
// steps go on without the set.
TEST(DisplayCapture, ASetWhoseStorageCannotBeHadLeavesCaptureSetEmpty)
{
    fail_aligned_allocation_after(-1);
    long total = 0;
    {
        DisplayCapture whole;
        total = aligned_allocations_counted();
        ASSERT_NE(whole.captureSet, nullptr);
    }
    const std::string setMessage =
        "Memory allocation of size " + std::to_string(sizeof(CaptureBlockSet)) + " failed.\n";
    int found = 0;
    for (long n = 0; n < total; ++n) {
        testing::internal::CaptureStderr();
        fail_aligned_allocation_after(n);
        std::unique_ptr<DisplayCapture> capture = std::make_unique<DisplayCapture>();
        fail_aligned_allocation_after(-1);
        const std::string err = testing::internal::GetCapturedStderr();
        if (capture->captureSet != nullptr)
            continue;
        ++found;
        EXPECT_EQ(err, setMessage);
        for (int i = 0; i < DisplayCapture::kSlots; ++i)
            EXPECT_EQ(capture->slot(i) != nullptr, i != DisplayCapture::kEmptySlot) << "slot " << i;
        for (int i = 0; i < DisplayCapture::kSetSlots; ++i)
            EXPECT_EQ(capture->setSlot(i), nullptr) << "set slot " << i;
        EXPECT_EQ(capture->delayBank().chainBank(0), nullptr);
        EXPECT_EQ(capture->delayBank().delayedChainBuffer(), nullptr);
        const float rates[5] = {48000.0f, 48000.0f, 48000.0f, 48000.0f, 48000.0f};
        capture->delayBank().setRates(rates);
        capture->delayBank().updateReadPositions(0);
        capture->releaseIdleBuffers(0);
        EXPECT_FALSE(capture->sliderPartsShown);
    }
    EXPECT_EQ(found, 1) << "only the set's own allocation leaves the whole set out";
}

// The record's fields keep their order: the settings and window fields, the dialog answers among
// them, the title text, the capture slots and the set, the window handle and the slider flag.
TEST(DisplayCapture, TheCaptureSlotsAndSetStandBetweenTheTitleTextAndTheWindowHandle)
{
    const DisplayCapture d;
    const auto at = [&d](const void* field) {
        return reinterpret_cast<const char*>(field) - reinterpret_cast<const char*>(&d);
    };
    const std::ptrdiff_t order[] = {
        at(&d.safeDrawing),  at(&d.frameRate),       at(&d.dialogAnswers), at(&d.guiShown),
        at(&d.postAmpLimit), at(&d.titleExtraText),  at(&d.captureSlots),  at(&d.captureSet),
        at(&d.windowHandle), at(&d.sliderPartsShown), at(&d.guiAttached),
    };
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(order[i - 1], order[i]) << "field " << i;
    EXPECT_EQ(at(&d.captureSet), at(&d.captureSlots) + static_cast<std::ptrdiff_t>(sizeof d.captureSlots));
    // The delay bank is the record's own slots and set.
    EXPECT_EQ(d.delayBank().member(16), d.captureSlots[16]);
    EXPECT_EQ(d.delayBank().chainBank(9), d.captureSet->slot(9));
}

// A view's redraw preparation runs the release twice, for the view and the one after it, so every
// capture ring's published position reaches display slots view, view + 1 and view + 2 (and no
// further, the last display slot being 30). A ring asked for more length gets its larger storage
// prepared by a redraw, its growth started by the collect step's alignment, and completed by the
// next redraw.
TEST(InstanceConstruction, ARedrawRecordsThePositionsOfTheViewAndTheTwoAfterIt)
{
    TestStart start;
    InstanceProcessor p(nullptr, &start.start);
    DisplayCapture& capture = p.displayCapture();
    std::vector<CaptureBlock*> blocks;
    for (int i = 0; i < DisplayCapture::kSlots; ++i)
        if (CaptureBlock* b = capture.slot(i))
            blocks.push_back(b);
    for (int i = 0; i < DisplayCapture::kSetSlots; ++i)
        if (CaptureBlock* b = capture.setSlot(i))
            blocks.push_back(b);
    ASSERT_FALSE(blocks.empty());
    for (int view : {0, 5, 29, 30}) {
        for (std::size_t k = 0; k < blocks.size(); ++k) {
            blocks[k]->publishedPosition.store(100 + static_cast<int32_t>(k) + view);
            for (auto& v : blocks[k]->viewPosition)
                v.store(-7);
        }
        p.prepareRedraw(view);
        for (std::size_t k = 0; k < blocks.size(); ++k) {
            for (int slot = 0; slot < CaptureBlock::kSlotCount; ++slot) {
                const bool recorded = slot >= view && slot <= view + 2;
                EXPECT_EQ(blocks[k]->viewPosition[slot].load(), recorded ? 100 + static_cast<int32_t>(k) + view : -7)
                    << "view " << view << ", block " << k << ", slot " << slot;
            }
        }
    }
    CaptureBlock& grown = *capture.slot(16);
    const int32_t length = grown.ringLength.load();
    grown.requestLength(length + 100);
    p.prepareRedraw(0);
    EXPECT_EQ(grown.ringLength.load(), length) << "a redraw only prepares the larger storage";
    EXPECT_EQ(grown.retiredStorage.load(), nullptr);
    capture.delayBank().updateReadPositions(0);
    EXPECT_NE(grown.retiredStorage.load(), nullptr) << "the alignment starts the growth";
    EXPECT_EQ(grown.ringLength.load(), length);
    p.prepareRedraw(0);
    EXPECT_GT(grown.ringLength.load(), length) << "completed by the next redraw";
    EXPECT_EQ(grown.retiredStorage.load(), nullptr);
}

TEST(InstanceConstruction, NetworkAdapterEntriesOutsideTheListAreMarkedInvalid)
{
    TestStart start;
    InstanceProcessor p(nullptr, &start.start);
    EXPECT_FALSE(p.networkAdapters().listed()) << "the system is asked on the first count only";
    const int32_t count = p.networkAdapterCount();
    EXPECT_GE(count, 0);
    EXPECT_TRUE(p.networkAdapters().listed());
    for (int32_t index : {-1, count}) {
        const NetworkAdapterEntry e = p.networkAdapterEntry(index);
        EXPECT_EQ(e.name, "Invalid index");
        EXPECT_EQ(e.ipv4, "0.0.0.0");
        EXPECT_EQ(e.ipv6, "::0");
        EXPECT_EQ(e.index, -1);
    }
    p.emptyHook();
    p.prepareRedraw(0);
}

// The model holds the processor as its InstanceProcessorBase: the base part at its defaults, the
// four operations reached through the base, and the processor deleted through it.
TEST(InstanceConstruction, TheModelReachesTheProcessorThroughItsBase)
{
    static_assert(std::is_abstract_v<InstanceProcessorBase>);
    static_assert(std::has_virtual_destructor_v<InstanceProcessorBase>);
    static_assert(std::is_base_of_v<InstanceProcessorBase, InstanceProcessor>);
    const int threadsBefore = threadCountAtRest();
    TestStart start;
    std::unique_ptr<InstanceProcessorBase> base = std::make_unique<InstanceProcessor>(nullptr, &start.start);
    EXPECT_EQ(base->owner, nullptr);
    EXPECT_FALSE(base->webserverEnable);
    EXPECT_EQ(base->webserverPort, 8080);
    EXPECT_STREQ(base->webServerWhitelist, "127.0.0.1/32");
    ASSERT_NE(base->userPaths, nullptr);
    EXPECT_EQ(base->userPaths->userFolder(), "/tmp/zr-instance-test/profile") << "resolved for the instance";
    EXPECT_FALSE(base->protectionSwitches[1].current());
    const NetworkAdapterEntry e = base->networkAdapterEntry(base->networkAdapterCount());
    EXPECT_EQ(e.name, "Invalid index");
    EXPECT_EQ(e.index, -1);
    base->prepareRedraw(0);
    base->emptyHook();
    base->emptyHook();
    base.reset();
    EXPECT_EQ(threadCountOnceJoined(threadsBefore), threadsBefore) << "deleted through the base";
}

// The chain contexts go before the frameworks: a chain slot's frame block that holds a set of its
// slot's pool gives it back as it goes, into a pool that must still be there (a use after free
// otherwise).
TEST(InstanceConstruction, TheChainContextGoesBeforeTheFrameworkWhosePoolItsSlotHoldsASetOf)
{
    struct Transforms {
        Transforms() { RealFft::acquireTables(); }
        ~Transforms() { RealFft::releaseTables(); }
    } transforms;
    TestStart start;
    auto p = std::make_unique<InstanceProcessor>(nullptr, &start.start);
    // No chain threads: the chain step runs here, and the pool is this thread's to use after it.
    p->activeChainSlotsB = 0;
    const BlockConfiguration c = configurationFor(48000);
    ASSERT_TRUE(p->frameworkB().setRequestedConfig(c));
    const int32_t frames = 2 * c.inputHop() + c.inputBlockFrames;
    std::vector<float> block(2 * static_cast<std::size_t>(frames), 0.5f);
    p->runSamples(block.data(), 48000.0f, true, frames, nullptr);
    ASSERT_GE(p->frameworkB().launches(), 1);
    ChainFrameBlock* frameBlock = p->chainContextB().slotStorage(0).frameBlock.get();
    ASSERT_NE(frameBlock, nullptr);
    ASSERT_NE(frameBlock->pool, nullptr);
    frameBlock->setA = claim_ss(frameBlock->pool, "held by the frame block");
    ASSERT_NE(frameBlock->setA, nullptr);
    ASSERT_TRUE(frameBlock->pool->inUse(0));
    p.reset();
}

// The instance's teardown frees the slots' sample-set pools and table sets, which are the
// frameworks' slots': in framework A and in framework B, slot by slot, the slot's pool, then its
// table set's table block, then the table set itself.
TEST(InstanceConstruction, TheTeardownFreesEachSlotsPoolThenItsTableSet)
{
    TestStart start;
    auto p = std::make_unique<InstanceProcessor>(nullptr, &start.start);
    p->createFrameworkA();
    ASSERT_NE(p->frameworkA(), nullptr);
    constexpr int kSlots = 2;
    ASSERT_TRUE(p->frameworkA()->prepareSlots(kSlots));
    ASSERT_TRUE(p->frameworkB().prepareSlots(kSlots));
    struct Expected {
        const char* framework;
        std::vector<const void*> blocks;
        std::vector<std::string> names;
    };
    std::vector<Expected> expected;
    for (Framework* framework : {static_cast<Framework*>(p->frameworkA()), static_cast<Framework*>(&p->frameworkB())}) {
        Expected e{framework == p->frameworkA() ? "framework A" : "framework B", {}, {}};
        for (int slot = 0; slot < kSlots; ++slot) {
            const StftTableSet* tables = framework->slotTableSet(slot);
            ASSERT_NE(tables, nullptr) << e.framework << " slot " << slot;
            ASSERT_NE(framework->slotGeometry(slot)[0].pool, nullptr) << e.framework << " slot " << slot;
            e.blocks.push_back(framework->slotGeometry(slot)[0].pool);
            e.blocks.push_back(tables->table(StftTableSet::Table::SoftWindowInvPairs));
            e.blocks.push_back(tables);
            for (const char* part : {"pool", "table block", "table set"})
                e.names.push_back("slot " + std::to_string(slot) + "'s " + part);
        }
        expected.push_back(e);
    }
    std::vector<const void*> released;
    observe_aligned_releases(
        [](void* block, void* context) { static_cast<std::vector<const void*>*>(context)->push_back(block); },
        &released);
    p.reset();
    observe_aligned_releases(nullptr, nullptr);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.framework);
        std::vector<std::ptrdiff_t> at;
        for (const void* block : e.blocks) {
            const auto found = std::find(released.begin(), released.end(), block);
            ASSERT_NE(found, released.end()) << "freed with the instance";
            at.push_back(found - released.begin());
        }
        for (std::size_t k = 1; k < at.size(); ++k)
            EXPECT_LT(at[k - 1], at[k]) << e.names[k - 1] << " goes before " << e.names[k];
    }
}

TEST(InstanceConstruction, DataPathsJoinTheUserFolderAndTheDataName)
{
    struct Case {
        std::string folder, name, data, upload, tls;
    };
    const std::string long254(254, 'f');
    const std::string long253(253, 'f');
    for (const Case& c : {
             Case{"", "", "ZorvikRurez", "ZorvikRurez.upload/", "ZorvikRurez.tls"},
             Case{"C:\\users\\x", "Name", "C:\\users\\x/Name", "C:\\users\\x/Name.upload/", "C:\\users\\x/Name.tls"},
             Case{long254, "Name", long254, long254, long254},
             Case{long253, "Name", long253 + "/", long253 + "/", long253 + "/"},
         }) {
        EXPECT_EQ(InstanceProcessor::dataFolderPath(c.folder, c.name, ""), c.data) << c.folder.size();
        EXPECT_EQ(InstanceProcessor::dataFolderPath(c.folder, c.name, ".upload/"), c.upload) << c.folder.size();
    }
    TestStart start(1);
    InstanceProcessor p(nullptr, &start.start);
    EXPECT_STREQ(p.dataFolder, "/tmp/zr-instance-test/profile/ZorvikRurez");
    EXPECT_STREQ(p.uploadFolder, "/tmp/zr-instance-test/profile/ZorvikRurez.upload/");
    EXPECT_STREQ(p.tlsFolder, "/tmp/zr-instance-test/profile/ZorvikRurez.tls");
    // Each path is a field of 256 characters in the processor, the three side by side.
    for (std::size_t size : {sizeof p.dataFolder, sizeof p.uploadFolder, sizeof p.tlsFolder})
        EXPECT_EQ(size, 256u);
    EXPECT_TRUE(inOrder(p.dataFolder, p.uploadFolder, p.tlsFolder));
    EXPECT_EQ(p.instanceNumber, 1);
    EXPECT_EQ(p.ioHub().instanceNumber, 1);
    EXPECT_EQ(p.ioHub().asioChannels[0][0], 2) << "instance 1's ASIO channel pair";
}

// Whether one of the blocks that setup B allocates for itself (the heap table block, a band object
// or per-band record of a nine-band block) is missing.
bool setupBLacksABlock(const InstanceProcessingSetupB& s)
{
    if (s.linkedStage.link == nullptr)
        return true;
    for (const NineBandBlock* b : {&s.nineBandA, &s.nineBandB, &s.nineBandC, &s.nineBandD, &s.nineBandE,
                                   &s.nineBandF, &s.nineBandG}) {
        for (int j = 0; j < NineBandBlock::kBands; ++j) {
            if (b->bands[j] == nullptr || ((b->flags & 1) != 0 && b->kindParams[j] == nullptr)
                || ((b->flags & 2) != 0 && b->sourced[j] == nullptr))
                return true;
        }
    }
    return false;
}

// The blocks the instance goes on without when their storage cannot be had: the blocks setup B
// allocates for itself, the blocks framework B's chain context shares among its slots (the four
// stage low-passes and the RDS sender), the frame block and the three low-passes of chain slot
// 0's storage in that context, the two subcarrier band low-passes, the two scratch buffers, the
// drift resampler, the frame exchange block, the FFT context's scratch area, the band and
// subcarrier audio filters, the tilt filters, and framework B's composite blocks. Each user leaves
// its work out without it. The names of those missing.
bool captureLacksABlock(const DisplayCapture& d)
{
    for (int i = 0; i < DisplayCapture::kSlots; ++i) {
        if (i != DisplayCapture::kEmptySlot && d.slot(i) == nullptr)
            return true;
    }
    for (int i = 0; i < DisplayCapture::kSetSlots; ++i) {
        if (DisplayCapture::setSlotUsed(i) && d.setSlot(i) == nullptr)
            return true;
    }
    return false;
}

std::vector<std::string> blocksBuiltWithout(InstanceProcessor& p)
{
    // Framework B and its chain context count as one block each: what lies inside a missing one
    // is not looked for.
    ChainContext* c = p.hasChainContextB() ? &p.chainContextB() : nullptr;
    FrameworkB* b = p.hasFrameworkB() ? &p.frameworkB() : nullptr;
    const ChainContext::SlotStorage* slot = c != nullptr ? &c->slotStorage(0) : nullptr;
    const struct {
        const char* name;
        bool missing;
    } blocks[] = {
        {"framework B", b == nullptr},
        {"chain context of framework B", c == nullptr},
        {"processing state", p.processingState() == nullptr},
        {"a block of setup B", setupBLacksABlock(p.setupB())},
        {"PR ETC low-pass", c != nullptr && c->prEtcLowpass() == nullptr},
        {"LP ETC low-pass", c != nullptr && c->lpEtcLowpass() == nullptr},
        {"second LP ETC low-pass", c != nullptr && c->lpEtcLowpass2() == nullptr},
        {"LP2 ETC low-pass", c != nullptr && c->lp2EtcLowpass() == nullptr},
        {"RDS sender", c != nullptr && c->rdsSender() == nullptr},
        {"frame block of the chain body", slot != nullptr && slot->frameBlock == nullptr},
        {"first C/L low-pass", c != nullptr && c->clLowpass1[0] == nullptr},
        {"second C/L low-pass", c != nullptr && c->clLowpass2[0] == nullptr},
        {"framed low-pass", slot != nullptr
             && (slot->framedLowpass == nullptr || slot->framedLowpass->frameBuffers[0] == nullptr
                 || slot->framedLowpass->frameBuffers[1] == nullptr)},
        {"first subcarrier band low-pass", p.scaBandFilter(0) == nullptr},
        {"second subcarrier band low-pass", p.scaBandFilter(1) == nullptr},
        {"first scratch buffer", p.scratchBufferA == nullptr},
        {"second scratch buffer", p.scratchBufferB == nullptr},
        {"drift resampler", p.driftResampler() == nullptr},
        {"frame exchange block", p.frameExchange() == nullptr},
        {"FFT scratch area", p.fftContext(0).scratchArea == nullptr},
        {"first band filter", p.bandFilter(0) == nullptr},
        {"second band filter", p.bandFilter(1) == nullptr},
        {"third band filter", p.bandFilter(2) == nullptr},
        {"fourth band filter", p.bandFilter(3) == nullptr},
        {"fifth band filter", p.fifthBandFilter() == nullptr},
        {"first subcarrier audio filter", p.scaAudioFilter(0) == nullptr},
        {"second subcarrier audio filter", p.scaAudioFilter(1) == nullptr},
        {"first tilt filter", p.tiltFilter(0) == nullptr},
        {"second tilt filter", p.tiltFilter(1) == nullptr},
        {"third tilt filter", p.tiltFilter(2) == nullptr},
        {"band shaper", b != nullptr && b->bandShaper() == nullptr},
        {"first emphasis curve", b != nullptr && b->firstCurve() == nullptr},
        {"equaliser record", b != nullptr && b->equaliserRecord() == nullptr},
        {"second emphasis curve", b != nullptr && b->secondCurve() == nullptr},
        {"a capture block", captureLacksABlock(p.displayCapture())},
    };
    std::vector<std::string> names;
    for (const auto& b : blocks) {
        if (b.missing)
            names.emplace_back(b.name);
    }
    return names;
}

// Every allocation of the construction checked: whichever of them fails, the start ends with the
// allocation message, an exception, every thread joined and (under the sanitiser) nothing leaked,
// unless the failed block is one the instance goes on without (at most one of blocksBuiltWithout,
// or a part not listed there, such as a chain slot's weight tables).
TEST(InstanceConstruction, AFailedAllocationEndsTheConstructionCleanly)
{
    TestStart start;
    const int threadsBefore = threadCountAtRest();
    fail_aligned_allocation_after(-1);
    { InstanceProcessor p(nullptr, &start.start); }
    const long total = aligned_allocations_counted();
    ASSERT_GT(total, 100) << "every block of the instance is an aligned allocation";
    std::vector<long> failAt;
    for (long n = 0; n < total; n += std::max(1L, total / 40))
        failAt.push_back(n);
    failAt.push_back(total - 1);
    for (long n : failAt) {
        testing::internal::CaptureStderr();
        fail_aligned_allocation_after(n);
        bool threw = false;
        size_t without = 0;
        try {
            InstanceProcessor p(nullptr, &start.start);
            without = blocksBuiltWithout(p).size();
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        fail_aligned_allocation_after(-1);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(threw || without <= 1) << "allocation " << n << " of " << total;
        EXPECT_NE(err.find("Memory allocation of size "), std::string::npos) << n;
        EXPECT_NE(err.find(" failed.\n"), std::string::npos) << n;
        EXPECT_EQ(threadCountOnceJoined(threadsBefore), threadsBefore) << "allocation " << n << " left a thread running";
    }
}

// The instance is built without each of the blocks it may go without, one at a time: a failed
// allocation of one of them (or of one of its buffers) costs that block alone, with the
// allocation message, and the instance is built all the same; framework B and its chain context
// are such blocks too. (Other allocations end the construction, or cost a part that is not
// listed here, such as a chain slot's weight tables.)
TEST(InstanceConstruction, ABlockItMayGoWithoutCostsOnlyThatBlock)
{
    TestStart start;
    fail_aligned_allocation_after(-1);
    long total = 0;
    {
        InstanceProcessor p(nullptr, &start.start);
        total = aligned_allocations_counted();
        EXPECT_TRUE(blocksBuiltWithout(p).empty());
    }
    std::set<std::string> seen;
    for (long n = 0; n < total; ++n) {
        testing::internal::CaptureStderr();
        fail_aligned_allocation_after(n);
        try {
            InstanceProcessor p(nullptr, &start.start);
            fail_aligned_allocation_after(-1);
            const std::vector<std::string> names = blocksBuiltWithout(p);
            EXPECT_LE(names.size(), 1u) << "allocation " << n;
            // Without its record the second curve is built all the same, reading no settings.
            if (p.hasFrameworkB() && p.frameworkB().equaliserRecord() == nullptr) {
                ASSERT_NE(p.frameworkB().secondCurve(), nullptr) << "allocation " << n;
                EXPECT_EQ(p.frameworkB().secondCurve()->settings, nullptr);
            }
            // The first input's control record is the resampler's own: gone with it, while the
            // blocks after it are built.
            if (p.driftResampler() == nullptr) {
                EXPECT_EQ(p.resamplerControl(), nullptr) << "allocation " << n;
                EXPECT_NE(p.frameExchange(), nullptr) << "allocation " << n;
            } else {
                EXPECT_EQ(p.resamplerControl(), &p.driftResampler()->control) << "allocation " << n;
            }
            seen.insert(names.begin(), names.end());
        } catch (const std::bad_alloc&) {
        }
        fail_aligned_allocation_after(-1);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("Memory allocation of size "), std::string::npos) << "allocation " << n;
    }
    EXPECT_EQ(seen, (std::set<std::string>{"framework B", "chain context of framework B", "processing state", "a block of setup B", "PR ETC low-pass", "LP ETC low-pass", "second LP ETC low-pass",
                                           "LP2 ETC low-pass", "RDS sender", "frame block of the chain body",
                                           "first C/L low-pass", "second C/L low-pass", "framed low-pass",
                                           "first subcarrier band low-pass", "second subcarrier band low-pass",
                                           "first scratch buffer", "second scratch buffer", "drift resampler",
                                           "frame exchange block", "FFT scratch area", "first band filter",
                                           "second band filter", "third band filter", "fourth band filter",
                                           "fifth band filter", "first subcarrier audio filter",
                                           "second subcarrier audio filter", "first tilt filter",
                                           "second tilt filter", "third tilt filter", "band shaper", "first emphasis curve",
                                           "equaliser record", "second emphasis curve", "a capture block"}));
}

TEST(MpxPowerMeter, TheInstanceMeterSpansSixtySecondsAtItsRate)
{
    auto meter = std::make_unique<MpxPowerMeter>();
    EXPECT_EQ(BlockDriver::compositePowerFill(meter->chunkCount(), meter->windowChunks()), 0.0f);
    EXPECT_EQ(MpxPowerMeter::ringLengthFor(48000.0f), 2813) << "(48000 x 60 + 512) / 1024";
    EXPECT_EQ(MpxPowerMeter::ringLengthFor(1.0e6f), MpxPowerMeter::kRingCapacity);
    meter->meterRate = 48000.0f;
    for (int i = 0; i < 4 * 1024; ++i) {
        const float x = i % 2 == 0 ? 40000.0f : -100.0f;
        meter->addSample(x);
    }
    EXPECT_EQ(meter->chunkCount(), 4);
    // Half the samples clamp to 32767, half are -100; the first block met a new ring length and
    // entered as 0.
    const double mean = (32767.0 * 32767.0 + 100.0 * 100.0) / 2.0;
    const double expected = std::sqrt(3.0 * mean / 4.0) * BlockDriver::kCompositeLevelScale;
    EXPECT_NEAR(BlockDriver::compositePowerLevel(meter->powerSum(), meter->chunkCount()), expected, expected * 1e-4);
    EXPECT_NEAR(BlockDriver::compositePowerFill(meter->chunkCount(), meter->windowChunks()), 4.0f / 2813.0f, 1e-7f);
    meter->reset();
    EXPECT_EQ(meter->chunkCount(), 0);
    EXPECT_EQ(meter->meterRate.load(), 48000.0f) << "the rate stays";
}

} // namespace

// The per-block step's conversion buffer is made with the processor at its largest, cleared and
// aligned; asking for no more room keeps it, asking for more replaces it with a cleared buffer
// of the new capacity.
TEST(InstanceConstruction, TheConversionBufferIsMadeAtItsLargestAndGrowsOnlyWhenAskedForMore)
{
    InstanceProcessor p;
    ASSERT_NE(p.inputConversionBuffer(), nullptr);
    EXPECT_EQ(p.inputConversionCapacity(), InstanceProcessor::kInputConversionFloats);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p.inputConversionBuffer()) % 64, 0u);
    const float* first = p.inputConversionBuffer();
    EXPECT_TRUE(std::all_of(first, first + p.inputConversionCapacity(), [](float v) { return v == 0.0f; }));

    p.inputConversionBuffer()[0] = 5.0f;
    for (int32_t floats : {0, 2, InstanceProcessor::kInputConversionFloats}) {
        p.reserveInputConversion(floats);
        EXPECT_EQ(p.inputConversionBuffer(), first) << floats;
        EXPECT_EQ(p.inputConversionCapacity(), InstanceProcessor::kInputConversionFloats) << floats;
        EXPECT_EQ(p.inputConversionBuffer()[0], 5.0f) << floats;
    }

    const int32_t more = 2 * InstanceProcessor::kInputConversionFloats;
    p.reserveInputConversion(more);
    ASSERT_NE(p.inputConversionBuffer(), nullptr);
    EXPECT_EQ(p.inputConversionCapacity(), more);
    const float* grown = p.inputConversionBuffer();
    EXPECT_TRUE(std::all_of(grown, grown + more, [](float v) { return v == 0.0f; }));
}
