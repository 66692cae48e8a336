#include "engine/framework/FrameworkB.h"
#include "engine/instance/CpuPresetDefaults.h"
#include "engine/instance/DenormalNoise.h"
#include "engine/instance/InstanceProcessor.h"
#include "engine/instance/IoHub.h"
#include "engine/instance/PlacementTable.h"
#include "engine/instance/ProcessingState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(SettingsCommit, DisplayStepRoundsHalfUp)
{
    InstanceProcessor p;
    for (auto [value, committed] : {std::pair{8.0f, 8}, {7.5f, 8}, {7.49f, 7}}) {
        p.displayStepValue = value;
        p.commitSettings();
        EXPECT_EQ(p.snapshot().displayStep, committed) << value;
        EXPECT_TRUE(p.snapshot().changed);
        EXPECT_EQ(p.snapshot().counter, 0.0f);
    }
}

TEST(SettingsCommit, LowLatencyDisabledKeepsInputTwoAndTheLowLatencyOutputOff)
{
    InstanceProcessor p;
    p.stagedInput2 = p.stagedLowLatencyOutput = p.stagedHdOutput = p.stagedFmOutput = true;
    p.lowLatencyDisabled = true;
    p.commitSettings();
    IoHub& hub = p.ioHub();
    EXPECT_FALSE(hub.kindEnabled[3].load());
    EXPECT_FALSE(hub.kindEnabled[1].load());
    EXPECT_TRUE(hub.kindEnabled[4].load());
    EXPECT_TRUE(hub.kindEnabled[0].load());
    p.lowLatencyDisabled = false;
    p.commitSettings();
    EXPECT_TRUE(hub.kindEnabled[3].load());
    EXPECT_TRUE(hub.kindEnabled[1].load());
}

TEST(SettingsCommit, NegativeHubValuesCommitAsZeroAndNaNPasses)
{
    InstanceProcessor p;
    p.stagedHubValue1 = -3.0f;
    p.stagedDiversityDelay = -3.0f;
    p.stagedHubValue3 = std::numeric_limits<float>::quiet_NaN();
    p.stagedAsioBlockSize = 384;
    p.commitSettings();
    EXPECT_EQ(p.ioHub().hubValue1.load(), 0.0f);
    EXPECT_EQ(p.ioHub().diversityDelay.load(), 0.0f);
    EXPECT_TRUE(std::isnan(p.ioHub().hubValue3.load()));
    EXPECT_EQ(p.ioHub().asioBlockSize.load(), 384);
}

TEST(SettingsCommit, PlacementsAndThreadCountsReachTheirCommittedCopies)
{
    InstanceProcessor p;
    for (int r = 0; r < PlacementTable::kRecords; ++r)
        p.placementCurrent.records[r] = CpuPlacement{r, 0xF0u + static_cast<uint64_t>(r), r % 2 == 0};
    p.parallelThreads = 3;
    p.lowLatencyThreads = 2;
    p.subthreadPerChannel = true;
    p.commitSettings();
    const PlacementTable committed = p.committedPlacements();
    for (int r = 0; r < PlacementTable::kRecords; ++r) {
        CpuPlacement read;
        ASSERT_TRUE(p.placement(r, read));
        EXPECT_EQ(read.core, r);
        EXPECT_EQ(committed.records[r].mask, 0xF0u + static_cast<uint64_t>(r));
    }
    EXPECT_EQ(p.committedParallelThreads.load(), 3);
    EXPECT_EQ(p.committedLowLatencyThreads.load(), 2);
    EXPECT_TRUE(p.committedSubthreadPerChannel.load());
}

TEST(FftContext, HasAClearedScratchAreaAndSevenAlignedWorkBuffers)
{
    InstanceProcessor p;
    EXPECT_EQ(p.fftScratch()[0], 0.0f);
    EXPECT_EQ(p.fftScratch()[InstanceProcessor::kFftScratchFloats - 1], 0.0f);
    for (int i = 0; i < InstanceProcessor::kFftWorkBuffers; ++i)
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p.fftWork(i)) % 64, 0u) << i;
    EXPECT_EQ(p.fftWorkCounter[5], 0);
}

TEST(ProcessingDefaults, SmallHubValuesAreRaised)
{
    InstanceProcessor p;
    IoHub& hub = p.ioHub();
    hub.hubValue1 = 0.04f;
    hub.hubValue3 = 0.02f;
    p.setupProcessingA();
    EXPECT_EQ(hub.hubValue1.load(), 1.0f);
    EXPECT_EQ(hub.hubValue3.load(), 0.08f);
    hub.hubValue1 = 0.05f;
    hub.hubValue3 = 0.03f;
    p.setupProcessingA();
    EXPECT_EQ(hub.hubValue1.load(), 0.05f);
    EXPECT_EQ(hub.hubValue3.load(), 0.03f);
}

TEST(CpuPresets, DefaultsFollowWhatTheProcessorOffers)
{
    struct Case {
        std::vector<int> offered;
        int latency, throughput;
    };
    for (const Case& c : {Case{{2, 6, 7}, 7, 1}, Case{{2}, 2, 1}, Case{{}, 1, 1}, Case{{3, 9, 10}, 3, 9},
                          Case{{10}, 1, 10}}) {
        CpuPreset presets[kCpuPresetCount] = {};
        for (int i : c.offered)
            presets[i].available = true;
        EXPECT_EQ(default_cpu_preset_latency(presets), c.latency);
        EXPECT_EQ(default_cpu_preset_throughput(presets), c.throughput);
    }
    EXPECT_STREQ(cpuPresetTexts(15)->layout, "7 Cores - 7 threads");
    EXPECT_STREQ(cpuPresetTexts(8)->description, "6 Processing cores, optimized for latency");
    EXPECT_STREQ(cpuPresetTexts(0)->shortName, "");
    EXPECT_EQ(cpuPresetTexts(16), nullptr);
}

TEST(CaptureLength, NothingChangesBeforeTheFirstBlockThenFourSecondsClamped)
{
    InstanceProcessor p;
    p.updateCaptureLength();
    EXPECT_EQ(p.captureLength.load(), 1920000);
    EXPECT_EQ(p.captureCounter.load(), 1920001);
    p.advanceCaptureCounter();
    EXPECT_EQ(p.captureCounter.load(), 1920000) << "the first frame turns it into a full capture";
    struct Case {
        float rate;
        int32_t length;
    };
    for (const Case& c : {Case{44100.0f, 176400}, Case{8000.0f, 48000}, Case{0.0f, 48000}, Case{-1.0f, 192000},
                          Case{600000.0f, 1920000}}) {
        p.sampleRate = c.rate;
        p.updateCaptureLength();
        EXPECT_EQ(p.captureLength.load(), c.length) << c.rate;
        EXPECT_EQ(p.captureCounter.load(), 0);
    }
}

TEST(ProcessingState, StartsWithEveryRingEmpty)
{
    std::unique_ptr<ProcessingState, void (*)(ProcessingState*)> state(ProcessingState::create(),
                                                                        ProcessingState::destroy);
    ASSERT_TRUE(state);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(state.get()) % 64, 0u);
    for (const MeterHistory& h : state->histories) {
        ASSERT_EQ(h.writePosition, 0);
        ASSERT_EQ(h.levelHint, -1.0f);
        ASSERT_EQ(h.period, 0.0f);
        ASSERT_EQ(h.seriesD[1499], 0.0f);
        ASSERT_EQ(h.readPosition[30], 0);
    }
    EXPECT_EQ(state->header.levelA, -1.0f);
    EXPECT_EQ(state->header.levelC, -1.0f);
    EXPECT_EQ(state->trailer.smoothedLevels[1], 2.0f);
    EXPECT_EQ(state->trailer.unitsB[0], 1.0f);
    state->histories[5].levelHint = 7.0f;
    ProcessingState::reset(state->histories);
    EXPECT_EQ(state->histories[5].levelHint, -1.0f);
}

TEST(DenormalNoise, TwoTablesAreTheSameTinyValues)
{
    static float a[kDenormalNoiseEntries];
    static float b[kDenormalNoiseEntries];
    init_denormal_noise(a);
    init_denormal_noise(b);
    EXPECT_EQ(a[4096], 0.0f);
    bool anyNonZero = false;
    for (int i = 0; i < 4096; ++i) {
        ASSERT_EQ(a[i], b[i]);
        ASSERT_GE(a[i], 0.0f);
        ASSERT_LT(a[i], 1e-9f);
        // A multiple of 1e-9 / 32768, up to single-precision rounding.
        const double steps = static_cast<double>(a[i]) / 3.0517577e-14;
        ASSERT_NEAR(steps, std::round(steps), 1e-6 * steps + 1e-9);
        ASSERT_LE(std::round(steps), 32767.0);
        anyNonZero = anyNonZero || a[i] != 0.0f;
    }
    EXPECT_TRUE(anyNonZero);
    // The first value of the C runtime's generator seeded with 0 is 38.
    EXPECT_FLOAT_EQ(a[0], 38.0f * 3.0517577e-14f);
}

TEST(PlacementTable, FillSetsEveryRecord)
{
    PlacementTable t;
    t.fill(CpuPlacement{5, 0x20, true});
    for (const CpuPlacement& p : t.records) {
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
        p.blockChannels = channels;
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
    p.blockChannels = 2;
    p.runSamples(none, 48000.0f, true, 1, nullptr);
    EXPECT_EQ(step.calls[1].second, 0.0f);
    p.runSamples(none, 48000.0f, true, 0, nullptr);
    EXPECT_EQ(step.calls.size(), 2u);
    p.setSampleStep(nullptr);
}

TEST(DirectFrameStep, FeedsFrameworkBAndReturnsItsFramesOneFrameLate)
{
    InstanceProcessor p;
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
