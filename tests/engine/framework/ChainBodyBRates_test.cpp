// Body B in framework B when the input rate differs from the chain's rate: the FFT-domain blocks
// around the stages bring each block into the chain's frame and back, and the collect step's
// overlap-add of the converted blocks gives the input signal back at its own rate.
#include "tests/engine/framework/FrameworkFixture.h"

#include "engine/framework/ChainBodyB.h"
#include "engine/framework/SpectralGeometryWindows.h"
#include "platform/RealFft.h"
#include "tests/engine/framework/CountingBodyB.h"
#include "tests/support/ToneFit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

namespace {

// The chain frame: 4096 frames (order 12) spanning `span` input frames at `inputRate`, with the
// input cut into blocks of `decimation` x span frames; half of every block overlaps.
BlockConfiguration rateChange(float inputRate, int32_t span, int32_t decimation)
{
    BlockConfiguration c;
    c.order = 12;
    c.inputBlockFrames = span * decimation;
    c.inputOverlapFrames = c.inputBlockFrames / 2;
    c.blockFrames = span;
    c.overlapFrames = span / 2;
    c.outputBlockFrames = 4096;
    c.outputOverlapFrames = 2048;
    c.inputRate = c.firstStageRate = inputRate;
    c.secondStageRate = inputRate / static_cast<float>(decimation);
    c.thirdStageRate = c.secondStageRate * 4096.0f / static_cast<float>(span);
    c.decimation = decimation;
    c.outputFactor = decimation;
    c.samplesPerFrame = 2;
    return c;
}

class ChainBodyBRates : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RealFft::acquireTables(); }
    static void TearDownTestSuite() { RealFft::releaseTables(); }
};

TEST_F(ChainBodyBRates, AToneComesBackAtItsFrequencyAndLevel)
{
    const struct {
        const char* name;
        BlockConfiguration config;
    } cases[] = {
        // 4458 frames at 48 kHz span the chain's 4096 frames at about 44.1 kHz: a real DFT
        // resamples every block.
        {"48 kHz into a 44.1 kHz chain", rateChange(48000.0f, 4458, 1)},
        // A power-of-two decimation by four in the spectrum, and back.
        {"192 kHz into a 48 kHz chain", rateChange(192000.0f, 4096, 4)},
    };
    constexpr double kFrequency = 1000.0;
    constexpr double kAmplitude = 10000.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChainBodyB body;
        RecordingDelivery delivery;
        FrameworkRig rig(&body, &delivery);
        ASSERT_TRUE(waitForTransforms(*rig.framework, c.config));
        ASSERT_TRUE(rig.framework->setRequestedConfig(c.config));
        ASSERT_FALSE(rig.framework->configWaitsForTransforms());
        const double rate = c.config.inputRate;
        const auto frames = static_cast<int64_t>(rate * 1.5);
        const float side[2] = {0.0f, 0.0f};
        for (int64_t t = 0; t < frames; ++t) {
            const auto v = static_cast<float>(kAmplitude * std::sin(2.0 * std::numbers::pi * kFrequency * t / rate));
            float frame[2] = {v, -v};
            ASSERT_FALSE(rig.framework->submitFrames(frame, side));
        }
        rig.framework->stop();

        // Skip the start-up (silence, then the first blocks' fade-in) and measure half a second.
        const size_t skip = static_cast<size_t>(rate * 0.5);
        const size_t span = static_cast<size_t>(rate * 0.5);
        ASSERT_GT(delivery.frames(), skip + span);
        const ToneFit left = ToneFit::at(delivery.left().data() + skip, span, kFrequency, rate);
        const ToneFit right = ToneFit::at(delivery.right().data() + skip, span, kFrequency, rate);
        EXPECT_NEAR(left.amplitude, kAmplitude, 0.01 * kAmplitude);
        EXPECT_NEAR(right.amplitude, kAmplitude, 0.01 * kAmplitude);
        // Nothing else: a wrong frequency, a ripple from the block joins or a stage that kept
        // the chain's rate would all leave a residue.
        EXPECT_LT(left.residualRms, 0.01 * kAmplitude);
        EXPECT_LT(right.residualRms, 0.01 * kAmplitude);
    }
}

// The slot's geometry records carry the body's window objects, whose overlap normalisation is
// the window set's tail gain for the record's geometry.
TEST_F(ChainBodyBRates, GeometryRecordsCarryTheBodysWindows)
{
    ChainBodyB body;
    FrameworkRig rig(&body);
    const BlockConfiguration c = rateChange(48000.0f, 4458, 1);
    ASSERT_TRUE(waitForTransforms(*rig.framework, c));
    ASSERT_TRUE(rig.framework->setRequestedConfig(c));
    const float side[2] = {0.0f, 0.0f};
    for (int32_t t = 0; t < 4 * c.inputBlockFrames; ++t) {
        float frame[2] = {0.0f, 0.0f};
        ASSERT_FALSE(rig.framework->submitFrames(frame, side));
    }
    rig.framework->stop();
    const FrameGeometry* records = rig.framework->slotGeometry(0);
    ASSERT_NE(records, nullptr);
    for (int g = 0; g < FrameGeometry::kPerSlot; ++g) {
        SCOPED_TRACE(g);
        const SpectralGeometryWindows* windows = body.slotWindows(0, g);
        ASSERT_EQ(records[g].windowObject, windows);
        ASSERT_TRUE(windows->ready());
        EXPECT_EQ(windows->format().frameLength, records[g].frameSize);
        EXPECT_EQ(windows->format().fftOrder, records[g].order);
        EXPECT_EQ(windows->overlapNormalisation(), windows->windows().tailGain());
        const float* gain = windows->overlapNormalisation();
        EXPECT_EQ(gain[0], 1.0f);
        EXPECT_EQ(gain[records[g].hop - 1], 1.0f);
    }
}

TEST_F(ChainBodyBRates, SwitchingBetweenPreparedLengthsTouchesNoHeap)
{
    CountingBodyB body;
    FrameworkRig rig(&body);
    const BlockConfiguration configs[2] = {rateChange(48000.0f, 4458, 1), rateChange(48000.0f, 4460, 1)};
    for (const BlockConfiguration& c : configs)
        ASSERT_TRUE(waitForTransforms(*rig.framework, c));
    const float side[2] = {0.0f, 0.0f};
    auto feed = [&](int32_t frames) {
        for (int32_t t = 0; t < frames; ++t) {
            float frame[2] = {0.25f * static_cast<float>(t % 13), 0.0f};
            ASSERT_FALSE(rig.framework->submitFrames(frame, side));
        }
    };
    ASSERT_TRUE(rig.framework->setRequestedConfig(configs[0]));
    feed(4 * 4458);
    body.measuring = true;
    for (int round = 0; round < 4; ++round) {
        ASSERT_TRUE(rig.framework->setRequestedConfig(configs[(round + 1) % 2]));
        feed(3 * 4458);
    }
    rig.framework->stop();
    EXPECT_GT(body.blocks.load(), 3 * 8);
    EXPECT_EQ(body.calls.load(), 0);
}

} // namespace
