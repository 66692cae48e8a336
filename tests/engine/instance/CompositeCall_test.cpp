// Framework B's composite call: with the FM rings produced, the chain step converts the
// block into the FM format with the composite treatments (the band shaper and the
// two emphasis curves) into ring 1, the alternate composite output, which then counts as valid;
// only while the block keeps its length through the chain. No setting of this edition switches a
// treatment on, so these tests set framework B's per-block options directly; the block set-up's
// part is tested on its own.

#include "engine/framework/BlockConfiguration.h"
#include "engine/framework/ChainContext.h"
#include "engine/framework/CollectOutputs.h"
#include "engine/framework/FrameworkB.h"
#include "engine/framework/PassThroughBody.h"
#include "engine/instance/BlockDriver.h"
#include "engine/instance/InstanceProcessor.h"
#include "engine/instance/IoHub.h"
#include "platform/RealFft.h"
#include "tests/engine/framework/WaitForTransforms.h"
#include "tests/support/HeapCallCounter.h"
#include "tests/support/ToneFit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr float kRate = 48000.0f;

// Blocks of 4096 frames at the input rate (hop 2048) straight into the chain; with a span other
// than 4096 the chain's frame covers span input frames, so the block changes its length.
BlockConfiguration blocks(int32_t span)
{
    BlockConfiguration c;
    c.order = 12;
    c.inputBlockFrames = c.blockFrames = span;
    c.inputOverlapFrames = c.overlapFrames = span / 2;
    c.outputBlockFrames = 4096;
    c.outputOverlapFrames = 2048;
    c.inputRate = c.firstStageRate = c.secondStageRate = kRate;
    c.thirdStageRate = kRate * 4096.0f / static_cast<float>(span);
    c.decimation = c.outputFactor = 1;
    c.samplesPerFrame = 2;
    return c;
}

// The collect step's view of the FM rings: channel 0 of the new frames of rings 0 and 1, and
// whether each sub-block's alternate output was valid.
class FmRingRecorder : public CollectOutputs {
public:
    // Room for a few seconds, so that recording touches no heap.
    FmRingRecorder()
    {
        for (auto& r : rings_)
            r.reserve(4 * 48000);
        altReady_.reserve(1000);
    }
    bool collectsFmRings(const Framework&) const override { return true; }
    void deliverSlot(Framework& framework, const CollectedSubBlock& sb) override
    {
        if (!sb.fmRingsActive)
            return;
        std::lock_guard<std::mutex> lock(mutex_);
        for (int k = 0; k < 2; ++k) {
            const float* ring = framework.collectRing(k);
            int32_t p = framework.collectReadPos(sb.slot, k);
            for (int32_t i = 0; i < framework.collectHop(k); ++i) {
                rings_[k].push_back(ring[2 * static_cast<std::size_t>(p)]);
                if (++p >= framework.ringFrames())
                    p = 0;
            }
        }
        altReady_.push_back(sb.fmAltReady);
    }
    // The last `frames` frames of ring k.
    std::vector<float> tail(int k, std::size_t frames)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const std::vector<float>& r = rings_[k];
        return frames <= r.size() ? std::vector<float>(r.end() - static_cast<std::ptrdiff_t>(frames), r.end())
                                  : std::vector<float>();
    }
    bool lastAltReady()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return !altReady_.empty() && altReady_.back();
    }

private:
    std::mutex mutex_;
    std::vector<float> rings_[2];
    std::vector<bool> altReady_;
};

class CompositeCall : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RealFft::acquireTables(); }
    static void TearDownTestSuite() { RealFft::releaseTables(); }

    // One second of input through an instance whose framework B runs the given blocks with the
    // given composite options; the chain replaces the input by the regenerated 1000 Hz tone.
    void run(int32_t span, bool bandShape, float constantA, float constantB, int chainThreads = 1)
    {
        processor.reset();
        recorder = std::make_unique<FmRingRecorder>();
        processor = std::make_unique<InstanceProcessor>(nullptr, nullptr, nullptr, recorder.get());
        FrameworkB& framework = processor->frameworkB();
        const BlockConfiguration c = blocks(span);
        ASSERT_TRUE(waitForTransforms(framework, c));
        ASSERT_TRUE(framework.setRequestedConfig(c));
        ASSERT_FALSE(framework.configWaitsForTransforms());
        framework.chainOptionFlag = bandShape;
        framework.chainOptionActive = constantA > 0.0f || constantB > 0.0f;
        framework.chainOptionValueA = constantA;
        framework.chainOptionValueB = constantB;
        processor->inputChannels = 2;
        processor->activeChainSlotsB = chainThreads;
        play(48000);
    }
    void play(int frames)
    {
        std::vector<float> chunk(2048, 0.0f);
        for (int done = 0; done < frames; done += 1024)
            processor->runSamples(chunk.data(), kRate, true, 1024, nullptr);
    }

    std::unique_ptr<FmRingRecorder> recorder;
    std::unique_ptr<InstanceProcessor> processor;
};

} // namespace

TEST_F(CompositeCall, TheTreatmentsShapeTheAlternateOutputOnlyWhileTheBlockKeepsItsLength)
{
    // Pre-emphasis of a time constant tau lifts 1000 Hz by sqrt(1 + (2 pi 1000 tau)^2).
    auto lift = [](double tau) { return std::sqrt(1.0 + std::pow(2.0 * M_PI * 1000.0 * tau * 1e-6, 2.0)); };
    const struct {
        const char* name;
        int32_t span;
        bool bandShape;
        float constantA, constantB;
        bool alternate;
        double gain;
    } cases[] = {
        {"no treatment", 4096, false, 0.0f, 0.0f, false, 1.0},
        // The band shaper at its settings' defaults (gains 1, phases 0) leaves the frame as it is
        // but for the Nyquist component.
        {"band shaper", 4096, true, 0.0f, 0.0f, true, 1.0},
        {"first emphasis 50 us", 4096, false, 50.0f, 0.0f, true, lift(50.0)},
        {"second emphasis 75 us", 4096, false, 0.0f, 75.0f, true, lift(75.0)},
        {"both emphases and the shaper", 4096, true, 50.0f, 75.0f, true, lift(50.0) * lift(75.0)},
        // 4458 input frames in the chain's 4096: no composite call, ring 1 stays the plain one.
        {"a block that changes its length", 4458, true, 50.0f, 0.0f, false, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run(c.span, c.bandShape, c.constantA, c.constantB);
        EXPECT_EQ(recorder->lastAltReady(), c.alternate);
        const ToneFit plain = ToneFit::of(recorder->tail(0, 12000), 1000.0, kRate);
        const ToneFit alternate = ToneFit::of(recorder->tail(1, 12000), 1000.0, kRate);
        EXPECT_NEAR(plain.amplitude, 32767.0, 0.01 * 32767.0) << "ring 0 keeps the plain frame";
        EXPECT_NEAR(alternate.amplitude, c.gain * 32767.0, 0.01 * c.gain * 32767.0);
        EXPECT_LT(alternate.maxResidual, 0.01 * c.gain * 32767.0) << "still one clean tone";
    }
}

// Without chain threads the chain step, the composite call with every treatment included, runs on
// the submitting thread: once running, it touches no heap.
TEST_F(CompositeCall, TheCompositeCallTouchesNoHeap)
{
    run(4096, true, 50.0f, 75.0f, 0);
    ASSERT_TRUE(recorder->lastAltReady());
    std::vector<float> chunk(2048, 0.0f);
    HeapCallCounter counter;
    for (int done = 0; done < 48000; done += 1024)
        processor->runSamples(chunk.data(), kRate, true, 1024, nullptr);
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
    EXPECT_TRUE(recorder->lastAltReady());
}

// The block set-up's part: the treatments follow the processor's option levels only while the
// committed record lets them through; by default (and no setting of this edition changes that)
// everything stays off.
TEST(BlockDriver, TheCompositeOptionsFollowTheProcessorsLevels)
{
    InstanceProcessor processor;
    const struct {
        bool gate;
        bool shapeSwitch;
        bool levelOn;
        float level;
        float aux;
        bool bandShape, emphasis;
        float first, second;
    } cases[] = {
        {true, false, false, 0.0f, 0.0f, false, false, 0.0f, 0.0f},
        {true, true, false, 0.0f, 0.0f, true, false, 0.0f, 0.0f},
        {true, false, true, 50.0f, 0.0f, false, true, 50.0f, 0.0f},
        {true, false, false, 50.0f, 0.0f, false, false, 0.0f, 0.0f},
        {true, false, true, 0.0f, 0.0f, false, false, 0.0f, 0.0f},
        {true, false, false, 0.0f, 75.0f, false, true, 0.0f, 75.0f},
        {false, true, true, 50.0f, 75.0f, false, false, 0.0f, 0.0f},
    };
    const CrossThreadSettings committed = processor.crossThreadSettings();
    EXPECT_TRUE(committed.optionEnabled);
    EXPECT_EQ(committed.optionValue, 0.0f);
    for (const auto& c : cases) {
        processor.optionFlagSetting = c.shapeSwitch;
        processor.optionValueOn = c.levelOn;
        processor.optionValueSetting = c.level;
        CrossThreadSettings cross = committed;
        cross.optionEnabled = c.gate;
        cross.optionValue = c.aux;
        const BlockDriver::CompositeOptions o = BlockDriver::compositeOptionsFor(processor, cross);
        EXPECT_EQ(o.bandShape, c.bandShape);
        EXPECT_EQ(o.emphasis, c.emphasis);
        EXPECT_EQ(o.timeConstants[0], c.first);
        EXPECT_EQ(o.timeConstants[1], c.second);
    }
}

// Composite mode of the composite call: only with the processor's own flag, setup B's FM mode
// with the processor's switch for it, and the stereo or the RDS coder, all together. The
// construction leaves it off. The block set-up hands the result to framework B, and the chain
// step to the composite call of every block that produces the FM rings.
namespace {

class CompositeModeRecorder : public PassThroughBody {
public:
    void writeOutputs(ChainBlock& block) override
    {
        if (block.fmRingsWanted)
            (block.composite ? withMode : withoutMode).fetch_add(1);
        PassThroughBody::writeOutputs(block);
    }
    std::atomic<int> withMode{0};
    std::atomic<int> withoutMode{0};
};

} // namespace

TEST(BlockDriver, CompositeModeNeedsEveryOneOfItsConditions)
{
    InstanceProcessor processor;
    EXPECT_FALSE(processor.compositeFlagA) << "cleared at construction";
    EXPECT_FALSE(BlockDriver::compositeModeFor(processor));
    const struct {
        bool flagA, fmMode, fmModesEnabled, stereo, rds, mode;
    } cases[] = {
        {true, true, true, true, false, true},   {true, true, true, false, true, true},
        {true, true, true, true, true, true},    {false, true, true, true, true, false},
        {true, false, true, true, true, false},  {true, true, false, true, true, false},
        {true, true, true, false, false, false},
    };
    auto& fm = processor.setupB().fmSettings;
    for (const auto& c : cases) {
        processor.compositeFlagA = c.flagA;
        fm.fmMode = c.fmMode;
        processor.fmModesEnabled = c.fmModesEnabled;
        fm.stereoEncoder = c.stereo;
        fm.rdsEncoder = c.rds;
        EXPECT_EQ(BlockDriver::compositeModeFor(processor), c.mode)
            << c.flagA << c.fmMode << c.fmModesEnabled << c.stereo << c.rds;
        BlockDriver driver;
        driver.setUpBlock(processor, kRate);
        EXPECT_EQ(processor.frameworkB().compositeMode.load(), c.mode);
    }
}

TEST(CompositeCallMode, TheChainStepHandsTheModeToTheCompositeCall)
{
    RealFft::acquireTables();
    for (bool mode : {false, true}) {
        SCOPED_TRACE(mode);
        CompositeModeRecorder body;
        FmRingRecorder rings;
        IoHub hub;
        auto context = ChainContext::forFrameworkB(nullptr);
        Framework::Links links;
        links.context = context.get();
        links.body = &body;
        links.outputs = &rings;
        FrameworkB framework(links);
        framework.ioHubLink.store(&hub);
        const BlockConfiguration c = blocks(4096);
        ASSERT_TRUE(waitForTransforms(framework, c));
        ASSERT_TRUE(framework.setRequestedConfig(c));
        ASSERT_TRUE(framework.prepareSlots(0));
        framework.setThreadsInUse(0);
        framework.compositeMode = mode;
        for (int n = 0; n < 4096 * 4; ++n) {
            float frame[2] = {0.0f, 0.0f};
            const float side[2] = {};
            framework.submitFrames(frame, side);
        }
        framework.stop();
        EXPECT_GT((mode ? body.withMode : body.withoutMode).load(), 0);
        EXPECT_EQ((mode ? body.withoutMode : body.withMode).load(), 0);
    }
    RealFft::releaseTables();
}
