#include "audio_io/DriftResampler.h"
#include "audio_io/ResamplerControl.h"
#include "engine/framework/BlockDelayBuffer.h"
#include "engine/framework/DelayBank.h"
#include "engine/framework/FrameworkB.h"
#include "engine/framework/IoSlotTable.h"
#include "engine/instance/DenormalNoise.h"
#include "engine/framework/PassThroughBody.h"
#include "engine/instance/InstanceProcessor.h"
#include "engine/instance/IoHub.h"
#include "engine/instance/DisplayCapture.h"
#include "engine/instance/TargetSlots.h"
#include "engine/instance/ProcessingState.h"
#include "tests/engine/framework/FrameworkFixture.h"
#include "tests/support/HeapCallCounter.h"
#include "tests/support/NewestEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <memory>
#include <limits>
#include <thread>
#include <vector>

namespace {

TEST(SettingsCommit, DrawSliceRoundsHalfUpAndTheAuxLevelIsReset)
{
    InstanceProcessor p;
    for (auto [value, committed] : {std::pair{8.0f, 8}, {7.5f, 8}, {7.49f, 7}}) {
        p.displayCapture().drawingSpeed = value;
        p.settings.screenUpdate = 0.5f;
        p.commitSettings();
        const CrossThreadSettings c = p.crossThreadSettings();
        EXPECT_EQ(c.drawSliceRate, committed) << value;
        EXPECT_EQ(c.meterRate, 0.5f);
        EXPECT_TRUE(c.optionEnabled);
        EXPECT_EQ(c.optionValue, 0.0f);
    }
    EXPECT_TRUE(p.crossThreadSettings().drawPause);
    EXPECT_TRUE(p.crossThreadSettings().drawSleep);
    p.displayCapture().safeDrawing = true;
    p.displayCapture().safeDrawingLockToAsio = true;
    p.displayCapture().safeDrawingPause = false;
    p.displayCapture().safeDrawingSleep = false;
    p.commitSettings();
    EXPECT_TRUE(p.crossThreadSettings().pacedDraw);
    EXPECT_TRUE(p.crossThreadSettings().waitForProcessing);
    EXPECT_FALSE(p.crossThreadSettings().drawPause);
    EXPECT_FALSE(p.crossThreadSettings().drawSleep);
}

// The display frame rate reaches the draw side with the commit, not when it is staged.
TEST(SettingsCommit, TheFrameRateReachesTheDrawSideWithTheCommit)
{
    InstanceProcessor p;
    float committed = p.framesPerSecond();
    for (const float staged : {30.0f, 75.0f}) {
        p.displayCapture().frameRate.store(staged);
        EXPECT_EQ(p.framesPerSecond(), committed) << "staged only";
        p.commitSettings();
        EXPECT_EQ(p.crossThreadSettings().frameRate, staged);
        EXPECT_EQ(p.framesPerSecond(), staged);
        committed = staged;
    }
}

// The committed values lie in the record's order (option value and switch, meter rate, frame
// rate, the draw pacing), and the pause and sleep switches come after the record's fields.
TEST(SettingsCommit, TheSnapshotsFieldsLieInItsOrder)
{
    const CrossThreadSettings c;
    const std::uintptr_t at[] = {
        reinterpret_cast<std::uintptr_t>(&c.optionValue),       reinterpret_cast<std::uintptr_t>(&c.optionEnabled),
        reinterpret_cast<std::uintptr_t>(&c.meterRate),         reinterpret_cast<std::uintptr_t>(&c.frameRate),
        reinterpret_cast<std::uintptr_t>(&c.pacedDraw),         reinterpret_cast<std::uintptr_t>(&c.waitForProcessing),
        reinterpret_cast<std::uintptr_t>(&c.drawSliceRate),     reinterpret_cast<std::uintptr_t>(&c.drawPause),
        reinterpret_cast<std::uintptr_t>(&c.drawSleep)};
    for (std::size_t i = 1; i < std::size(at); ++i)
        EXPECT_LT(at[i - 1], at[i]) << "field " << i;
}

// Before the first commit the record holds its own start values: counter 0, changed, refresh
// speed 1.0 and a frame rate of 10.0 (not the display capture's 60.0, which the commit brings).
TEST(SettingsCommit, TheSnapshotStartsWithItsOwnValuesUntilTheFirstCommit)
{
    const CrossThreadSettings c;
    EXPECT_EQ(c.optionValue, 0.0f);
    EXPECT_TRUE(c.optionEnabled);
    EXPECT_EQ(c.meterRate, 1.0f);
    EXPECT_EQ(c.frameRate, 10.0f);
    InstanceProcessor p;
    EXPECT_EQ(p.crossThreadSettings().frameRate, 60.0f) << "the construction's commit";
}

TEST(SettingsCommit, RestrictedIoKeepsInputTwoOffTheLowLatencyOutputClosedAndHoldsTheNormalOutput)
{
    InstanceProcessor p;
    ProcessorSettings& s = p.settings;
    s.input2Enabled = s.lowLatencyOutputEnabled = s.normalOutputEnabled = s.fmOutputEnabled = true;
    p.restrictedIo = true;
    EXPECT_TRUE(p.commitSettings()) << "the commit answers the FM output's switch";
    IoHub& hub = p.ioHub();
    EXPECT_FALSE(hub.connectionEnabled[3].load());
    EXPECT_FALSE(hub.connectionEnabled[1].load());
    EXPECT_TRUE(hub.connectionEnabled[4].load());
    EXPECT_TRUE(hub.connectionEnabled[0].load());
    EXPECT_TRUE(hub.normalOutputHeld.load()) << "the collect step withholds the normal output's blocks";
    p.restrictedIo = false;
    p.commitSettings();
    EXPECT_FALSE(hub.normalOutputHeld.load());
    EXPECT_TRUE(hub.connectionEnabled[3].load());
    EXPECT_TRUE(hub.connectionEnabled[1].load()) << "wanted with or without framework A";
    // The settings pass to the engine works out the allowed flag before the engine's settings.
    hub.updateLowLatencyAllowed();
    EXPECT_FALSE(hub.connectionAllowed[1].load()) << "the engine opens it only where the hub allows it too";
}

TEST(SettingsCommit, NegativeBufferSizesCommitAsZeroAndNaNPasses)
{
    InstanceProcessor p;
    p.settings.fmOutputBufferMs = -3.0f;
    p.settings.normalOutputBufferMs = -3.0f;
    p.settings.lowLatencyOutputBufferMs = std::numeric_limits<float>::quiet_NaN();
    p.settings.asioBlockSize = 384;
    p.commitSettings();
    EXPECT_EQ(p.ioHub().connectionBufferMs[0].load(), 0.0f);
    EXPECT_EQ(p.ioHub().connectionBufferMs[4].load(), 0.0f);
    EXPECT_TRUE(std::isnan(p.ioHub().connectionBufferMs[1].load()));
    EXPECT_EQ(p.ioHub().asioBlockSize.load(), 384);
}

TEST(SettingsCommit, PlacementsAndThreadCountsReachTheirCommittedCopies)
{
    InstanceProcessor p;
    for (int r = 0; r < TargetSlots::kEntries; ++r)
        p.placementSettings.entries[r] = CpuPlacement{r, 0xF0u + static_cast<uint64_t>(r), r % 2 == 0};
    p.chainSlotsB = 3;
    p.chainSlotsA = 2;
    p.settings.allowMulticore = false;
    p.commitSettings();
    const TargetSlots committed = p.activePlacements();
    for (int r = 0; r < TargetSlots::kEntries; ++r) {
        CpuPlacement read;
        ASSERT_TRUE(p.placement(r, read));
        EXPECT_EQ(read.core, r);
        EXPECT_EQ(committed.entries[r].mask, 0xF0u + static_cast<uint64_t>(r));
    }
    CpuPlacement none;
    EXPECT_FALSE(p.placement(25, none));
    EXPECT_EQ(p.activeChainSlotsB.load(), 3);
    EXPECT_EQ(p.activeChainSlotsA.load(), 2);
    EXPECT_FALSE(p.activeAllowMulticore.load());
}

TEST(FftContext, PairZeroHasAClearedScratchAreaAndEveryPairItsOwnWorkBuffer)
{
    InstanceProcessor p;
    const FftContext& first = p.fftContext(0);
    ASSERT_NE(first.scratchArea, nullptr);
    EXPECT_EQ(first.scratchArea[0], 0);
    EXPECT_EQ(first.scratchArea[FftContext::kScratchBytes - 1], 0);
    for (int i = 0; i < InstanceProcessor::kFftPairs; ++i) {
        const FftContext& pair = p.fftContext(i);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pair.transformWork) % 64, 0u) << i;
        if (i > 0) {
            EXPECT_EQ(pair.scratchArea, nullptr) << i;
            EXPECT_NE(pair.transformWork, p.fftContext(i - 1).transformWork) << i;
        }
    }
    // The counter after each of the first six work buffers starts at 0.
    for (int i = 0; i < InstanceProcessor::kFftPairs - 1; ++i)
        EXPECT_EQ(p.fftWorkCounter(i), 0) << i;
}

// The seven pairs are storage of the processor's own, made with the instance, not a part of the
// processor object.
TEST(FftContext, ThePairsAreStorageOfTheirOwn)
{
    InstanceProcessor p;
    const auto begin = reinterpret_cast<std::uintptr_t>(&p);
    const auto end = begin + sizeof(InstanceProcessor);
    for (int i = 0; i < InstanceProcessor::kFftPairs; ++i) {
        const auto at = reinterpret_cast<std::uintptr_t>(&p.fftContext(i));
        EXPECT_TRUE(at < begin || at >= end) << i;
    }
    EXPECT_EQ(&p.fftContext(6), &p.fftContext(0) + 6) << "one array of seven pairs";
}

TEST(ProcessingDefaults, TheSetUpResetsTheConnectionsAndKeepsTheOutputBufferFloors)
{
    InstanceProcessor p;
    IoHub& hub = p.ioHub();
    EXPECT_EQ(hub.connectionBufferMs[0].load(), 1.0f);
    EXPECT_EQ(hub.connectionBufferMs[1].load(), 0.08f);
    hub.connectionBufferMs[0] = 0.01f;
    hub.connectionBufferMs[1] = 0.01f;
    hub.deliveryGain[4] = 0.25f;
    p.settings.inputTiltOn = true;
    p.settings.scaBandWidth = 1.0f;
    p.settings.preAmpGain = 2.0f;
    p.settings.postAmpGain = 0.5f;
    p.settings.bypass = true;
    p.setPolling(true, "/tmp/polled.kps", false);
    p.setupProcessingA(1);
    EXPECT_FALSE(p.pollFileEnabled.load()) << "the polled settings file is off after the set-up";
    EXPECT_FALSE(p.settings.bypass);
    EXPECT_EQ(hub.connectionBufferMs[0].load(), 1.0f);
    EXPECT_EQ(hub.connectionBufferMs[1].load(), 0.08f);
    EXPECT_EQ(hub.deliveryGain[4].load(), 1.0f);
    EXPECT_FALSE(p.settings.inputTiltOn);
    EXPECT_EQ(p.settings.scaBandWidth, 7000.0f);
    EXPECT_EQ(p.settings.scaCarrierLow, 67000.0f);
    EXPECT_EQ(p.settings.scaCarrierHigh, 92000.0f);
    EXPECT_EQ(p.settings.input2Mode, 2);
    EXPECT_EQ(p.settings.preAmpGain, 1.0f);
    EXPECT_EQ(p.settings.postAmpGain, 1.0f);
}

// The three tilt switches (main input, second input, FM output) start off after the set-up,
// whatever they held before it.
TEST(ProcessingDefaults, TheSetUpClearsTheThreeTiltSwitches)
{
    InstanceProcessor p;
    p.settings.inputTiltOn = true;
    p.input2TiltOn = true;
    p.outputTiltOn = true;
    p.setupProcessingA(1);
    EXPECT_FALSE(p.settings.inputTiltOn);
    EXPECT_FALSE(p.input2TiltOn);
    EXPECT_FALSE(p.outputTiltOn);
}

TEST(CpuPresets, DefaultsFollowWhatTheProcessorOffers)
{
    struct Case {
        std::vector<int> offered;
        int latency, throughput;
    };
    InstanceProcessor p;
    for (const Case& c : {Case{{2, 6, 7}, 7, 1}, Case{{2}, 2, 1}, Case{{}, 1, 1}, Case{{3, 9, 10}, 3, 9},
                          Case{{10}, 1, 10}}) {
        CpuPresetInfo presets[kCpuPresetCount] = {};
        for (int i : c.offered)
            presets[i].available = true;
        p.settings.cpuPreset = 5;
        p.settings.cpuPreferences = 0;
        p.chooseDefaultCpuPresets(presets);
        EXPECT_EQ(p.settings.cpuOptLatency, c.latency);
        EXPECT_EQ(p.settings.cpuOptThroughput, c.throughput);
        EXPECT_EQ(p.settings.cpuPreset, 0);
        EXPECT_EQ(p.settings.cpuPreferences, 2);
    }
}

TEST(CaptureLength, NothingChangesBeforeTheFirstBlockThenFourSecondsClamped)
{
    InstanceProcessor p;
    p.updateCaptureLength();
    EXPECT_EQ(p.captureLength.load(), 1920000);
    EXPECT_EQ(p.captureProgress.load(), 1920001);
    p.advanceCaptureProgress();
    EXPECT_EQ(p.captureProgress.load(), 1920000) << "the first frame turns it into a full capture";
    struct Case {
        float rate;
        int32_t length;
    };
    for (const Case& c : {Case{44100.0f, 176400}, Case{8000.0f, 48000}, Case{0.0f, 48000}, Case{-1.0f, 192000},
                          Case{600000.0f, 1920000},
                          Case{44100.6f, 176402}}) {
        p.planWorkingRate = c.rate;
        p.updateCaptureLength();
        EXPECT_EQ(p.captureLength.load(), c.length) << c.rate;
        EXPECT_EQ(p.captureProgress.load(), 0);
    }
}

TEST(ProcessingState, StartsWithEveryRingEmptyAndTheMonitorAtItsStartValues)
{
    std::unique_ptr<ProcessingState, void (*)(ProcessingState*)> state(ProcessingState::create(),
                                                                        ProcessingState::destroy);
    ASSERT_TRUE(state);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(state.get()) % 64, 0u);
    for (const MeterHistory& h : state->histories) {
        ASSERT_EQ(h.writePosition(), 0);
        ASSERT_EQ(h.levelHint(), -1.0f);
        ASSERT_EQ(h.levelHintFlag(), 0);
        ASSERT_EQ(h.period(), 0.0f);
        ASSERT_EQ(h.entry(1499).d, 0.0f);
        ASSERT_EQ(h.readPosition(30), 0);
    }
    EXPECT_EQ(state->inputs.sampleRate, -1.0f);
    EXPECT_EQ(state->inputs.decimation, 1);
    EXPECT_EQ(state->inputs.powerFill, -1.0f);
    EXPECT_EQ(state->inputs.ioHubRef, nullptr);
    EXPECT_EQ(state->monitor.slowInputLevels[0], 2.0f);
    EXPECT_EQ(state->monitor.slowInputLevels[1], 2.0f);
    EXPECT_EQ(state->monitor.gainPeaks[0], 1.0f);
    EXPECT_EQ(state->monitor.gainPeaks[1], 1.0f);
    EXPECT_FALSE(state->monitor.lowInputWarning || state->monitor.highCpuWarning ||
                 state->monitor.normalOutputBufferWarning);
    EXPECT_FALSE(state->monitor.longSilence);
    EXPECT_EQ(state->monitor.silenceTime, 0.0f);
    state->histories[5].setLevelHint(7.0f, 1);
    state->append(5, 1.0f, 2.0f, 3.0f, 4.0f, 0.5f);
    ProcessingState::reset(state->histories);
    EXPECT_EQ(state->histories[5].levelHint(), -1.0f);
    EXPECT_EQ(state->histories[5].levelHintFlag(), 0);
    EXPECT_EQ(state->histories[5].writePosition(), 0);
    EXPECT_EQ(state->histories[5].entry(0).a, 0.0f);
    EXPECT_EQ(state->histories[5].period(), 0.0f);
}

// The monitor's record as the per-block I/O control lays it out: five detector flags (the
// low-level flag first), the overload time, the high-load and long-silence flags, the silence
// time, two flags, two counts, four levels ending with the decaying peak, the two smoothed levels
// at 2.0, two values, sixteen 32-bit values, the gain pair at 1.0, ten values, a second pair at
// 1.0 and two values; every start value in place once the state is made.
TEST(ProcessingState, TheMonitorsFieldsStandInTheirOrderWithTheirStartValues)
{
    std::unique_ptr<ProcessingState, void (*)(ProcessingState*)> state(ProcessingState::create(),
                                                                        ProcessingState::destroy);
    ASSERT_TRUE(state);
    const ProcessingState::Monitor& m = state->monitor;
    auto at = [&m](const void* field) {
        return reinterpret_cast<const char*>(field) - reinterpret_cast<const char*>(&m);
    };
    const std::ptrdiff_t order[] = {
        at(&m.lowInputWarning),  at(&m.cpuOverload),        at(&m.spareFlags),      at(&m.cpuOverloadTime),
        at(&m.highCpuWarning),   at(&m.longSilence),        at(&m.silenceTime),     at(&m.normalOutputBufferWarning),
        at(&m.spareFlag),        at(&m.pendingFrames),      at(&m.controlKeyCount), at(&m.spareLevels),
        at(&m.inputPeak),        at(&m.slowInputLevels),    at(&m.spareLevelPair),  at(&m.levelPeaksA),
        at(&m.levelPeaksB),      at(&m.spareWords),         at(&m.gainPeaks),       at(&m.normalOutputBufferTime),
        at(&m.spareValues),      at(&m.spareGains),         at(&m.spareTail),
    };
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(order[i - 1], order[i]) << "field " << i;
    EXPECT_EQ(at(&m.cpuOverloadTime) - at(&m.lowInputWarning), 8) << "five flags, then the overload time";
    EXPECT_EQ(at(&m.silenceTime) - at(&m.highCpuWarning), 4) << "two flags, then the silence time";
    EXPECT_EQ(at(&m.spareWords) + 32 - at(&m.levelPeaksA), 64) << "sixteen 32-bit values";
    EXPECT_EQ(at(&m.spareTail) - at(&m.gainPeaks), 56) << "the gains, ten values, the second pair";

    EXPECT_FALSE(m.lowInputWarning.load() || m.cpuOverload || m.spareFlags[0] || m.spareFlags[1] ||
                 m.spareFlags[2] || m.highCpuWarning.load() || m.longSilence ||
                 m.normalOutputBufferWarning.load() || m.spareFlag);
    EXPECT_EQ(m.cpuOverloadTime, 0.0f);
    EXPECT_EQ(m.silenceTime, 0.0f);
    EXPECT_EQ(m.pendingFrames, 0);
    EXPECT_EQ(m.controlKeyCount, 0);
    for (float v : m.spareLevels)
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(m.inputPeak, 0.0f);
    EXPECT_EQ(m.slowInputLevels[0], 2.0f);
    EXPECT_EQ(m.slowInputLevels[1], 2.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m.levelPeaksA[i] + m.levelPeaksB[i], 0.0f) << i;
    for (int32_t v : m.spareWords)
        EXPECT_EQ(v, 0);
    EXPECT_EQ(m.gainPeaks[0], 1.0f);
    EXPECT_EQ(m.gainPeaks[1], 1.0f);
    EXPECT_EQ(m.normalOutputBufferTime, 0.0f);
    for (float v : m.spareValues)
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(m.spareGains[0], 1.0f);
    EXPECT_EQ(m.spareGains[1], 1.0f);
    EXPECT_EQ(m.spareTail[0] + m.spareTail[1], 0.0f);
}

TEST(ProcessingState, AMeterReaderSeesEveryEntryWholeWhileTheProcessingAppends)
{
    // Every entry the processing side appends carries one value in all four series, so a reader
    // that ever gets differing series has read an entry half-written. The race checker sees the
    // plain fields of a history without its seqlock at once.
    std::unique_ptr<ProcessingState, void (*)(ProcessingState*)> state(ProcessingState::create(),
                                                                        ProcessingState::destroy);
    ASSERT_TRUE(state);
    constexpr int kHistory = ProcessingState::kRurezLevelHistory;
    constexpr int kAppends = 20000;
    std::atomic<bool> done{false};
    std::thread processing([&] {
        for (int k = 1; k <= kAppends; ++k) {
            const float v = static_cast<float>(k);
            state->append(kHistory, v, v, v, v, 0.01f);
        }
        done.store(true, std::memory_order_release);
    });
    MeterHistory& history = state->histories[kHistory];
    int torn = 0;
    float lastNewest = 0.0f;
    bool wentBack = false;
    for (bool last = false; !last;) {
        last = done.load(std::memory_order_acquire);
        float a, b, c, d, peak;
        history.lookup(3, 0.0f, a, b, c, d, peak, true);
        torn += (a != b || b != c || c != d) ? 1 : 0;
        const MeterHistory::Entry e = newestEntry(history);
        torn += (e.a != e.b || e.b != e.c || e.c != e.d) ? 1 : 0;
        wentBack = wentBack || e.a < lastNewest;
        lastNewest = e.a;
    }
    processing.join();
    EXPECT_EQ(torn, 0);
    EXPECT_FALSE(wentBack) << "the newest entry never goes back while the writer moves on";
    EXPECT_EQ(newestEntry(history).a, static_cast<float>(kAppends));
    EXPECT_EQ(history.writePosition(), kAppends % MeterHistory::kEntries);
}

TEST(DenormalNoise, TwoSourcesHoldTheSameTinyValues)
{
    static DenormalNoise a;
    static DenormalNoise b;
    init_denormal_noise(a);
    init_denormal_noise(b);
    EXPECT_EQ(a.position, 0);
    bool anyNonZero = false;
    for (int i = 0; i < DenormalNoise::kValues; ++i) {
        ASSERT_EQ(a.values[i], b.values[i]);
        ASSERT_GE(a.values[i], 0.0f);
        ASSERT_LT(a.values[i], 1e-9f);
        // A multiple of 1e-9 / 32768, up to single-precision rounding.
        const double steps = static_cast<double>(a.values[i]) / 3.0517577e-14;
        ASSERT_NEAR(steps, std::round(steps), 1e-6 * steps + 1e-9);
        ASSERT_LE(std::round(steps), 32767.0);
        anyNonZero = anyNonZero || a.values[i] != 0.0f;
    }
    EXPECT_TRUE(anyNonZero);
    // The first value of the C runtime's generator seeded with 0 is 38.
    EXPECT_FLOAT_EQ(a.values[0], 38.0f * 3.0517577e-14f);
    // The source wraps after its last value.
    a.position = DenormalNoise::kValues - 1;
    a.next();
    EXPECT_EQ(a.position, 0);
}

// The table holds one entry beyond the values the blocks take: a zero that the fill writes over
// whatever was there and that the positions, running modulo 4,096, never reach.
TEST(DenormalNoise, TheTableEndsInAZeroThatNoBlockTakes)
{
    static DenormalNoise a;
    ASSERT_EQ(std::size(a.values), 4097u);
    std::fill(std::begin(a.values), std::end(a.values), 1.0f);
    init_denormal_noise(a);
    EXPECT_EQ(a.values[DenormalNoise::kValues], 0.0f);
    for (int i = 0; i < 2 * DenormalNoise::kValues; ++i) {
        a.next();
        ASSERT_LT(a.position, DenormalNoise::kValues);
    }
}

TEST(TargetSlots, FillSetsEveryEntry)
{
    TargetSlots t;
    t.fill(3, CpuPlacement{5, 0x20, true});
    for (const CpuPlacement& p : t.entries) {
        EXPECT_EQ(p.core, 5);
        EXPECT_EQ(p.mask, 0x20u);
        EXPECT_TRUE(p.forced);
    }
}

// A per-sample step that writes down what it is given.
class RecordingStep : public SampleStep {
public:
    struct Call {
        float sample;
        bool setUp;
        int32_t channel;
        float second;
    };
    std::vector<Call> calls;
    void runBlock(InstanceProcessor&, float* sample, float, bool setUp, int32_t channel, float second) override
    {
        calls.push_back({*sample, setUp, channel, second});
        *sample = -*sample;
    }
};

TEST(PerBlockSamples, EverySampleInOrderWithItsChannelAndPartner)
{
    InstanceProcessor p;
    RecordingStep step;
    p.setSampleStep(&step);
    for (int channels : {1, 2, 3}) {
        step.calls.clear();
        p.inputChannels = channels;
        std::vector<float> block(4 * channels);
        std::vector<float> second(4 * channels);
        for (std::size_t i = 0; i < block.size(); ++i) {
            block[i] = static_cast<float>(i + 1);
            second[i] = 100.0f + static_cast<float>(i);
        }
        p.runSamples(block.data(), 48000.0f, true, 4, second.data());
        ASSERT_EQ(step.calls.size(), block.size());
        for (std::size_t i = 0; i < block.size(); ++i) {
            EXPECT_EQ(step.calls[i].sample, static_cast<float>(i + 1));
            EXPECT_EQ(step.calls[i].channel, static_cast<int32_t>(i % channels));
            EXPECT_EQ(step.calls[i].second, 100.0f + static_cast<float>(i));
            EXPECT_EQ(step.calls[i].setUp, i == 0);
            EXPECT_EQ(block[i], -static_cast<float>(i + 1)) << "the step's output replaces the sample";
        }
    }
    step.calls.clear();
    float none[2] = {1.0f, 2.0f};
    p.inputChannels = 2;
    p.runSamples(none, 48000.0f, true, 1, nullptr);
    EXPECT_EQ(step.calls[1].second, 0.0f);
    p.runSamples(none, 48000.0f, true, 0, nullptr);
    EXPECT_EQ(step.calls.size(), 2u);
    p.setSampleStep(nullptr);
}

// A block whose channel count is none (or below) has no samples: nothing reaches the step.
TEST(PerBlockSamples, NoChannelsRunNoSample)
{
    InstanceProcessor p;
    RecordingStep step;
    p.setSampleStep(&step);
    float block[8] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f};
    for (int32_t channels : {0, -1, -3}) {
        p.inputChannels = channels;
        p.runSamples(block, 48000.0f, true, 4, nullptr);
        EXPECT_TRUE(step.calls.empty()) << channels;
        EXPECT_EQ(block[0], 1.0f) << channels;
    }
    p.setSampleStep(nullptr);
}

TEST(DirectFrameStep, FeedsFrameworkBAndReturnsItsFramesOneFrameLate)
{
    PassThroughBody passThrough;
    InstanceProcessor p(nullptr, nullptr, &passThrough);
    BlockConfiguration c;
    c.order = 8;
    c.inputBlockFrames = c.blockFrames = c.outputBlockFrames = 256;
    c.inputOverlapFrames = c.overlapFrames = c.outputOverlapFrames = 128;
    c.decimation = c.outputFactor = 1;
    ASSERT_TRUE(p.frameworkB().setRequestedConfig(c));
    std::vector<float> block(2 * 1024);
    for (int i = 0; i < 1024; ++i) {
        block[2 * i] = static_cast<float>(i + 1);
        block[2 * i + 1] = -static_cast<float>(i + 1);
    }
    p.runSamples(block.data(), 48000.0f, true, 1024, nullptr);
    EXPECT_EQ(p.frameworkB().launches(), 8);
    // The pass-through chain brings the input back one block later; the step hands each frame's
    // result to the frame after it.
    int first = 0;
    while (first < 1024 && block[2 * first] == 0.0f)
        ++first;
    ASSERT_LT(first, 1024);
    for (int i = first; i < 1024; ++i) {
        ASSERT_EQ(block[2 * i], static_cast<float>(i - first + 1));
        ASSERT_EQ(block[2 * i + 1], -static_cast<float>(i - first + 1));
    }
    EXPECT_EQ(first, 256) << "one block of latency and one frame for the step";
}

} // namespace

// The processor's mode step works its mode fields out of the block's settings copy, the I/O hub
// and setup B, and hands the input gains on; the plan figures it reads are the processor's copies
// of the previous set-up's.
TEST(InstanceProcessor, TheModeStepWorksOutTheProcessorsModeFields)
{
    InstanceProcessor p;
    p.settings.winampOutputOverrule = true;
    p.settings.winampOutputOverruleTarget = 2;
    p.settings.input1Gain = 0.5f;
    p.settings.input1GainBalance = 4.0f;
    p.settings.input2Enabled = true;
    p.settings.inputSampleRate = 192000;
    p.commitSettings();
    p.ioHub().connectionEnabled[0].store(true);
    p.takeBlockSettings();
    EXPECT_FALSE(p.updateModeFlags()) << "no subcarrier without the high-rate path's SCA inputs";
    const ModeFlags& m = p.modeFields;
    EXPECT_TRUE(m.hostReturnTargetSet);
    EXPECT_EQ(m.hostReturnTarget, 2);
    EXPECT_TRUE(m.highRatePath) << "the FM output above 120,000 Hz";
    EXPECT_TRUE(m.input2InUse) << "input 2 on and configured";
    EXPECT_EQ(p.effectiveInputGains[0].load(), 0.5f);
    EXPECT_EQ(p.effectiveInputGains[1].load(), 1.0f) << "the balance doubles the second gain";
}

// The mode step reads the processor's own mode options, whatever they hold: each one set by hand
// moves the mode field made from it (on the high-rate path, with the composite and its stereo on
// and input 2 in the subcarrier mode, so that every rule can show it).
TEST(InstanceProcessor, TheModeStepReadsTheProcessorsModeOptions)
{
    const struct {
        const char* what;
        void (*set)(InstanceProcessor&);
        float (*read)(const ModeFlags&);
        float before, after;
    } cases[] = {
        {"rateOffset", [](InstanceProcessor& p) { p.rateOffset = 0.5f; },
         [](const ModeFlags& m) { return m.rateCorrection; }, 0.0f, 0.5f},
        {"fixedStageSetting", [](InstanceProcessor& p) { p.fixedStageSetting = 0; },
         [](const ModeFlags& m) { return m.fixedStageOption ? 1.0f : 0.0f; }, 1.0f, 0.0f},
        {"stage20PlusSetting", [](InstanceProcessor& p) { p.stage20PlusSetting = false; },
         [](const ModeFlags& m) { return m.stage20Plus ? 1.0f : 0.0f; }, 1.0f, 0.0f},
        {"longBlockSetting", [](InstanceProcessor& p) { p.longBlockSetting = false; },
         [](const ModeFlags& m) { return m.longBlockOption ? 1.0f : 0.0f; }, 1.0f, 0.0f},
        {"level18Setting", [](InstanceProcessor& p) { p.level18Setting = 0.25f; },
         [](const ModeFlags& m) { return m.level18; }, 1.0f, 0.25f},
        {"option17Setting", [](InstanceProcessor& p) { p.option17Setting = false; },
         [](const ModeFlags& m) { return m.option17 ? 1.0f : 0.0f; }, 1.0f, 0.0f},
        {"fullRateSetting", [](InstanceProcessor& p) { p.fullRateSetting = true; },
         [](const ModeFlags& m) { return m.compositeFullRate ? 1.0f : 0.0f; }, 0.0f, 1.0f},
        {"scaEnabled1", [](InstanceProcessor& p) { p.scaEnabled1 = true; },
         [](const ModeFlags& m) { return m.sca1Active && m.scaActive ? 1.0f : 0.0f; }, 0.0f, 1.0f},
        {"scaEnabled2", [](InstanceProcessor& p) { p.scaEnabled2 = true; },
         [](const ModeFlags& m) { return m.sca2Active && m.scaActive ? 1.0f : 0.0f; }, 0.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool changed : {false, true}) {
            InstanceProcessor p;
            p.settings.inputSampleRate = 192000;
            p.settings.blockSizeSetting = 11;
            p.settings.lowpassFilterEnabled = true;
            p.settings.input2Mode = 4;
            p.commitSettings();
            p.ioHub().connectionEnabled[0].store(true);
            p.fmModesEnabled = true;
            p.setupB().fmSettings.fmMode = true;
            p.setupB().fmSettings.stereoEncoder = true;
            if (changed)
                c.set(p);
            p.takeBlockSettings();
            const bool sca = p.updateModeFlags();
            ASSERT_TRUE(p.modeFields.highRatePath);
            EXPECT_FLOAT_EQ(c.read(p.modeFields), changed ? c.after : c.before) << "changed " << changed;
            EXPECT_EQ(sca, p.modeFields.scaActive);
        }
    }
}

// The first of the thirteen factors is the mode step's factor of the rate correction:
// (offset + 1) x factor - 1, no hold applied.
TEST(InstanceProcessor, TheFirstOfTheThirteenFactorsScalesTheRateCorrection)
{
    const struct {
        float factor;
        float correction;
    } cases[] = {{1.0f, 0.0f}, {1.5f, 0.5f}, {0.25f, -0.75f}};
    for (const auto& c : cases) {
        InstanceProcessor p;
        p.settings.scaleFactors[0] = c.factor;
        p.commitSettings();
        p.takeBlockSettings();
        p.updateModeFlags();
        EXPECT_FLOAT_EQ(p.modeFields.rateCorrection, c.correction) << c.factor;
    }
}

// Every block tells the display record whether drift resampling is wanted: the input resampler's
// mode is 1 and the FM output or the normal output is active; an empty block too. What the engine
// reports into the control block's active flag has no part in it.
TEST(InstanceProcessor, EachBlockTellsTheDisplayRecordWhetherDriftResamplingIsWanted)
{
    InstanceProcessor p;
    ASSERT_NE(p.resamplerControl(), nullptr);
    float block[2 * 64] = {};
    const struct {
        int32_t mode;
        bool fmActive, normalActive;
        uint8_t reported;
        int32_t frames;
        bool wanted;
    } cases[] = {
        {1, true, false, 0, 64, true},   {1, false, true, 0, 64, true},  {1, true, true, 0, 0, true},
        {1, false, false, 1, 64, false}, {0, true, true, 1, 64, false},  {2, true, false, 0, 64, false},
        {1, false, false, 0, 0, false},
    };
    for (const auto& c : cases) {
        p.resamplerControl()->mode.store(c.mode);
        p.resamplerControl()->active.store(c.reported);
        p.ioHub().active[0].store(c.fmActive);
        p.ioHub().active[4].store(c.normalActive);
        p.runSamples(block, 48000.0f, true, c.frames, nullptr);
        EXPECT_EQ(p.displayCapture().driftResamplingActive.load(), c.wanted)
            << c.mode << " " << c.fmActive << c.normalActive << " " << c.frames;
    }
}

namespace {

// The output devices as the drift step reaches them: answers with a fill, or not at all, and keeps
// the kinds asked for.
class DriftSlots : public IoSlotTable {
public:
    bool bufferFill(int32_t kind, float& fill, int32_t& status) override
    {
        asked[askedCount++ % 8] = kind;
        if (answers) {
            fill = reportedFill;
            status = -1;
        }
        return answers;
    }
    SoundCardInstanceRecord* deviceFor(int32_t) override { return nullptr; }
    void requestRestart(int32_t) override {}
    bool answers = true;
    float reportedFill = 0.5f;
    int32_t asked[8] = {};
    int askedCount = 0;
};

// The per-sample step of the resampling feed's tests: keeps every call (up to its capacity).
class DriftFeedStep : public SampleStep {
public:
    struct Call {
        float sample;
        bool setUp;
        int32_t channel;
        float second;
    };
    void runBlock(InstanceProcessor&, float* sample, float, bool setUp, int32_t channel, float second) override
    {
        if (count < kCalls)
            calls[count] = Call{*sample, setUp, channel, second};
        ++count;
    }
    static constexpr int kCalls = 16384;
    // Made before the feed runs, so that keeping a call takes no heap.
    std::vector<Call> calls = std::vector<Call>(kCalls);
    int count = 0;
};

struct DriftRig {
    DriftRig()
    {
        p.resamplerControl()->mode.store(1);
        p.ioHub().active[4].store(true);
        p.ioHub().slotTable.store(&slots);
        p.setSampleStep(&step);
    }
    ~DriftRig()
    {
        p.setSampleStep(nullptr);
        p.ioHub().slotTable.store(nullptr);
    }
    DriftResampler& resampler() { return *p.driftResampler(); }
    InstanceProcessor p;
    DriftSlots slots;
    DriftFeedStep step;
};

} // namespace

// The drift step turns the resampler on only with mode 1, an active FM or normal output and at
// least one frame; off, the block's frame count comes back and no device is asked.
TEST(InputDriftStep, ResamplesOnlyInModeOneWithAnActiveOutputAndAFrame)
{
    DriftRig rig;
    const struct {
        int32_t mode;
        bool fmActive, normalActive;
        int32_t frames;
        bool active;
    } cases[] = {
        {1, false, true, 64, true}, {1, true, false, 64, true}, {1, true, true, 0, false},
        {0, true, true, 64, false}, {2, false, true, 64, false}, {1, false, false, 64, false},
    };
    for (const auto& c : cases) {
        rig.p.resamplerControl()->mode.store(c.mode);
        rig.p.ioHub().active[0].store(c.fmActive);
        rig.p.ioHub().active[4].store(c.normalActive);
        const int before = rig.slots.askedCount;
        const int32_t count = rig.p.driftStep(48000.0f, c.frames);
        EXPECT_EQ(rig.p.resamplerControl()->active.load(), c.active ? 1 : 0) << c.mode << " " << c.frames;
        EXPECT_EQ(rig.slots.askedCount - before, c.active ? 1 : 0) << c.mode << " " << c.frames;
        if (!c.active) {
            EXPECT_EQ(count, c.frames);
        }
    }
}

// The fill comes from the FM output's device while that output is active, else from the normal
// output's; the block's rate goes to the ratio update; a device that does not answer counts as on
// target.
TEST(InputDriftStep, TakesTheFmOutputsFillFirstAndTheNormalOutputsOtherwise)
{
    DriftRig rig;
    for (const bool fm : {true, false}) {
        rig.p.ioHub().active[0].store(fm);
        rig.p.ioHub().active[4].store(true);
        rig.slots.askedCount = 0;
        rig.p.driftStep(44100.0f, 64);
        ASSERT_EQ(rig.slots.askedCount, 1);
        EXPECT_EQ(rig.slots.asked[0], fm ? 0 : 4);
        EXPECT_EQ(rig.resampler().lastRate, 44100.0f);
    }
    // A fill far above target pulls the ratio samples up; an unanswered query holds them at 1.
    rig.slots.answers = false;
    rig.p.driftStep(48000.0f, 64);
    const int unanswered = (rig.resampler().historyIndex + DriftResampler::kHistoryEntries - 1)
                           % DriftResampler::kHistoryEntries;
    EXPECT_EQ(rig.resampler().ratioHistory[unanswered], 1.0f);
    EXPECT_EQ(rig.resampler().fillHistory[unanswered], 0.5f);
    rig.slots.answers = true;
    rig.slots.reportedFill = 0.75f;
    rig.p.driftStep(48000.0f, 64);
    const int answered = (unanswered + 1) % DriftResampler::kHistoryEntries;
    EXPECT_EQ(rig.resampler().fillHistory[answered], 0.75f);
    EXPECT_FLOAT_EQ(rig.resampler().ratioHistory[answered], 1.5f);
}

// From a fresh resampler (the first ratio update builds the kernel and puts both ring positions at
// 0): the step counts the frames after the block less the kernel's half-length, plus 2; the feed
// reads until the fill is down to the half-length, hands every frame's channels to the per-sample
// step with the set-up request on the first frame only and no second-input sample, and clears the
// caller's block. A block shorter than the half-length gives no frame.
TEST(InputDriftStep, TheFeedReadsTheRingDownToTheKernelsHalfLengthAndClearsTheBlock)
{
    const struct {
        int32_t channels, frames, counted, produced;
    } cases[] = {{2, 64, 50, 48}, {1, 64, 50, 48}, {2, 10, 0, 0}};
    for (const auto& c : cases) {
        DriftRig rig;
        rig.p.inputChannels = c.channels;
        std::vector<float> block(static_cast<std::size_t>(c.frames * c.channels));
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = 100.0f + static_cast<float>(i);
        ASSERT_EQ(rig.p.driftStep(48000.0f, c.frames), c.counted) << c.channels << " " << c.frames;
        EXPECT_EQ(rig.resampler().ring.halfLength, 16);
        EXPECT_FLOAT_EQ(rig.resampler().ring.step, 1.0f);
        HeapCallCounter heap;
        rig.p.feedProcessingRings(block.data(), 48000.0f, true, c.frames);
        const HeapCalls calls = heap.calls();
        EXPECT_EQ(calls.total(), 0) << calls;
        EXPECT_EQ(rig.resampler().ring.writeIndex, c.frames);
        EXPECT_EQ(rig.p.resampleBufferFill, c.produced);
        ASSERT_EQ(rig.step.count, c.produced * c.channels);
        for (int i = 0; i < rig.step.count; ++i) {
            EXPECT_EQ(rig.step.calls[i].channel, i % c.channels);
            EXPECT_EQ(rig.step.calls[i].setUp, i < c.channels) << i;
            EXPECT_EQ(rig.step.calls[i].second, 0.0f);
        }
        EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](float v) { return v == 0.0f; }));
        if (c.produced > 0) {
            const DriftResampler& r = rig.resampler();
            const int32_t fill = (r.ring.writeIndex - static_cast<int32_t>(r.ring.readPosition)) & 0x7fff;
            EXPECT_EQ(fill, r.ring.halfLength) << "the ring is read down to the kernel's half-length";
        }
    }
}

// With step 1, kernel scale 1 and whole read positions every frame read is the ring's frame at
// its read position; a block that crosses the ring's end is stored in two runs and the write index
// wraps.
TEST(InputDriftStep, AUnitStepReadsTheRingsFramesBackAcrossTheRingsEnd)
{
    DriftRig rig;
    rig.p.inputChannels = 2;
    rig.p.driftStep(48000.0f, 64);
    ResamplerRing& ring = rig.resampler().ring;
    ring.step = 1.0f;
    ring.cutoffScale = 1.0f;
    // The reader sits 40 frames before the ring's end, 24 frames behind the writer.
    ring.writeIndex = 32768 - 16;
    ring.readPosition = 32768.0 - 40.0;
    for (int k = -40; k < -16; ++k) {
        ring.frames[32768 + k][0] = static_cast<float>(k);
        ring.frames[32768 + k][1] = -static_cast<float>(k);
    }
    std::vector<float> block(2 * 64);
    for (int f = 0; f < 64; ++f) {
        block[2 * f] = static_cast<float>(f - 16);
        block[2 * f + 1] = -static_cast<float>(f - 16);
    }
    rig.p.feedProcessingRings(block.data(), 48000.0f, true, 64);
    EXPECT_EQ(ring.writeIndex, 48);
    EXPECT_EQ(ring.frames[32767][0], -1.0f);
    EXPECT_EQ(ring.frames[0][0], 0.0f);
    EXPECT_EQ(ring.frames[47][1], -47.0f);
    // 88 frames from the reader to the writer, read down to 16.
    ASSERT_EQ(rig.p.resampleBufferFill, 72);
    for (int i = 0; i < 72; ++i) {
        ASSERT_NEAR(rig.step.calls[2 * i].sample, static_cast<float>(i - 40), 1e-3f) << i;
        ASSERT_NEAR(rig.step.calls[2 * i + 1].sample, -static_cast<float>(i - 40), 1e-3f) << i;
    }
    EXPECT_EQ(ring.readPosition, 32.0);
}

// The drift feed stores frame i at the work buffer's offset + i x channels and runs the per-sample
// step on it there; the offset is 0 after construction and the drift step sets it to 0 before
// every feed.
TEST(InputDriftStep, TheFeedStoresItsFramesFromTheOutputOffset)
{
    EXPECT_EQ(InstanceProcessor{}.resamplerOutputOffset, 0);
    for (const int32_t offset : {0, 6}) {
        SCOPED_TRACE(offset);
        DriftRig rig;
        rig.p.inputChannels = 2;
        rig.p.resamplerOutputOffset = 5;
        rig.p.driftStep(48000.0f, 64);
        EXPECT_EQ(rig.p.resamplerOutputOffset, 0) << "the drift step starts every feed at 0";
        rig.p.resamplerOutputOffset = offset;
        ResamplerRing& ring = rig.resampler().ring;
        ring.step = 1.0f;
        ring.cutoffScale = 1.0f;
        std::vector<float> block(2 * 64);
        for (int f = 0; f < 64; ++f) {
            block[2 * f] = static_cast<float>(f + 1);
            block[2 * f + 1] = -static_cast<float>(f + 1);
        }
        std::fill_n(rig.p.resampleBuffer(), 16, 1000.0f);
        rig.p.feedProcessingRings(block.data(), 48000.0f, true, 64);
        const int32_t produced = rig.p.resampleBufferFill;
        ASSERT_GT(produced, 8);
        const float* out = rig.p.resampleBuffer();
        for (int32_t i = 0; i < offset; ++i)
            EXPECT_EQ(out[i], 1000.0f) << "nothing stored before the offset";
        for (int32_t i = 0; i < produced; ++i) {
            ASSERT_EQ(out[offset + 2 * i], rig.step.calls[2 * i].sample) << i;
            ASSERT_EQ(out[offset + 2 * i + 1], rig.step.calls[2 * i + 1].sample) << i;
        }
        EXPECT_NEAR(out[offset + 2 * 8], 9.0f, 1e-3f) << "at a unit step frame 8 is the block's ninth";
    }
}

// A tone read at a step of 1.001 comes out at 1.001 times its frequency: frame k is the tone at
// input position 1.001 k.
TEST(InputDriftStep, AToneReadAtAStepComesOutAtThatRatio)
{
    DriftRig rig;
    rig.p.inputChannels = 2;
    constexpr float kRate = 48000.0f;
    constexpr double kOmega = 2.0 * 3.14159265358979323846 * 1000.0 / kRate;
    constexpr int kFrames = 4096;
    rig.p.driftStep(kRate, kFrames);
    DriftResampler& r = rig.resampler();
    r.ring.step = 1.001f;
    std::vector<float> block(2 * kFrames);
    for (int f = 0; f < kFrames; ++f)
        block[2 * f] = block[2 * f + 1] = static_cast<float>(0.5 * std::sin(kOmega * f));
    rig.p.feedProcessingRings(block.data(), kRate, true, kFrames);
    const int produced = rig.p.resampleBufferFill;
    EXPECT_NEAR(produced, static_cast<int>((kFrames - 16) / 1.001), 2);
    // Past the first frames, whose taps reach before the first input frame.
    for (int k = 32; k < produced; ++k) {
        const double expected = 0.5 * std::sin(kOmega * 1.001 * k);
        ASSERT_NEAR(rig.step.calls[2 * k].sample, expected, 5e-3) << k;
        ASSERT_EQ(rig.step.calls[2 * k + 1].sample, rig.step.calls[2 * k].sample) << k;
    }
}

// Direct mode: while the resampler is not enabled, and for a block of more than two channels,
// the front end hands every sample in place to the per-sample step, in frame and channel order
// with the set-up request on the first sample only and tag 0; the ring is not touched and the
// block keeps its samples.
TEST(InputDriftStep, WithTheResamplerOffTheFeedHandsTheBlockOnDirectly)
{
    const struct {
        int32_t mode, channels;
    } cases[] = {{0, 2}, {0, 1}, {0, 3}, {1, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " channels " << c.channels);
        DriftRig rig;
        rig.p.resamplerControl()->mode.store(c.mode);
        rig.p.inputChannels = c.channels;
        constexpr int32_t kFrames = 5;
        rig.p.driftStep(48000.0f, kFrames);
        ASSERT_EQ(rig.resampler().enabled, c.mode == 1 ? 1 : 0);
        std::vector<float> block(static_cast<std::size_t>(kFrames * c.channels));
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = 100.0f + static_cast<float>(i);
        const std::vector<float> sent = block;
        const int32_t writeIndex = rig.resampler().ring.writeIndex;
        const double readPosition = rig.resampler().ring.readPosition;
        HeapCallCounter heap;
        rig.p.feedProcessingRings(block.data(), 48000.0f, true, kFrames);
        const HeapCalls calls = heap.calls();
        EXPECT_EQ(calls.total(), 0) << calls;
        ASSERT_EQ(rig.step.count, kFrames * c.channels);
        for (int i = 0; i < rig.step.count; ++i) {
            EXPECT_EQ(rig.step.calls[i].sample, sent[static_cast<std::size_t>(i)]) << i;
            EXPECT_EQ(rig.step.calls[i].channel, i % c.channels) << i;
            EXPECT_EQ(rig.step.calls[i].setUp, i == 0) << i;
            EXPECT_EQ(rig.step.calls[i].second, 0.0f) << i;
        }
        EXPECT_EQ(block, sent) << "the block is not cleared";
        EXPECT_EQ(rig.resampler().ring.writeIndex, writeIndex);
        EXPECT_EQ(rig.resampler().ring.readPosition, readPosition);
    }
}

// In resampling mode a block of more than the ring's 32,768 frames is refused whole with a
// run-time check: nothing enters the ring, nothing is read from what it held, and the caller's
// block is cleared. A block of exactly the ring's length is taken.
TEST(InputDriftStep, ABlockLongerThanTheRingIsRefusedAndCleared)
{
    ScopedCheckLog log;
    DriftRig rig;
    rig.p.inputChannels = 1;
    rig.p.driftStep(48000.0f, 64);
    ASSERT_EQ(rig.resampler().enabled, 1);
    ResamplerRing& ring = rig.resampler().ring;
    ring.writeIndex = 100;
    std::vector<float> block(32769, 1.0f);
    HeapCallCounter heap;
    rig.p.feedProcessingRings(block.data(), 48000.0f, true, 32769);
    const HeapCalls calls = heap.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
    EXPECT_EQ(ring.writeIndex, 100) << "nothing entered the ring";
    EXPECT_EQ(ring.readPosition, 0.0) << "nothing was read";
    EXPECT_EQ(rig.step.count, 0);
    EXPECT_EQ(rig.p.resampleBufferFill, 0);
    EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](float v) { return v == 0.0f; }));
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{checkLine("feed_processing_rings: block longer than the resampler's ring")}));

    std::fill(block.begin(), block.end(), 1.0f);
    rig.p.feedProcessingRings(block.data(), 48000.0f, true, 32768);
    EXPECT_EQ(ring.writeIndex, 100) << "a whole ring's length comes round to the same index";
    EXPECT_GT(rig.step.count, 0);
    EXPECT_EQ(log.lines().size(), 1u);
}

// The hand-over's fault time adds up block by block; a block that would take it past the limit
// (30 s from the construction) sets it back to 0 and asks for the input's reset, reaching the
// limit exactly does not.
TEST(InstanceProcessor, TheHandOverFaultTimeResetsTheInputWhenItWouldPassItsLimit)
{
    InstanceProcessor p;
    const struct {
        float seconds;
        bool reset;
        float after;
    } steps[] = {{10.0f, false, 10.0f}, {20.0f, false, 30.0f}, {0.5f, true, 0.0f}, {29.0f, false, 29.0f},
                 {2.0f, true, 0.0f}};
    for (const auto& step : steps) {
        EXPECT_EQ(p.addHandOverFault(step.seconds), step.reset) << step.seconds;
        EXPECT_EQ(p.handOverFaultSeconds, step.after) << step.seconds;
    }
    HeapCallCounter counter;
    counter.restart();
    for (int i = 0; i < 100; ++i)
        p.addHandOverFault(0.5f);
    EXPECT_EQ(counter.calls().total(), 0);
}

namespace {

// The display capture's offsets after a block: the input buffers wait framework B's tail over its
// rate, the delayed chain buffer half of framework A's tail over framework A's rate; without
// framework A it waits half of framework B's tail.
TEST(CaptureOffsets, TheInputsFollowFrameworkBAndTheDelayedChainBufferFrameworkA)
{
    InstanceProcessor p;
    StftGeometry& b = p.blockGeometry();
    b.overlapLength = 2048;
    b.sampleRate = 48000.0f;
    DelayBank& bank = p.delayBank();
    ASSERT_NE(bank.delayedChainBuffer(), nullptr);
    p.updateCaptureOffsets();
    EXPECT_FLOAT_EQ(bank.inputBuffers(0)->displayDelay(), 2048.0f / 48000.0f);
    EXPECT_FLOAT_EQ(bank.delayedChainBuffer()->displayDelay(), 1024.0f / 48000.0f) << "without framework A";
    p.createFrameworkA();
    ASSERT_NE(p.geometryA(), nullptr);
    const struct {
        int32_t overlap;
        float rate;
        float delay;
    } cases[] = {{512, 32000.0f, 256.0f / 32000.0f}, {513, 32000.0f, 256.0f / 32000.0f}, {512, -1.0f, 256.0f}};
    for (const auto& c : cases) {
        p.geometryA()->overlapLength = c.overlap;
        p.geometryA()->sampleRate = c.rate;
        p.updateCaptureOffsets();
        EXPECT_FLOAT_EQ(bank.inputBuffers(5)->displayDelay(), 2048.0f / 48000.0f) << c.overlap << " " << c.rate;
        EXPECT_FLOAT_EQ(bank.delayedChainBuffer()->displayDelay(), c.delay) << c.overlap << " " << c.rate;
    }
}

} // namespace
