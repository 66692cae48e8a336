// The display captures of body B: every frame reaches its capture ring with its overlapping head
// and tail weighted back from the chain geometry's window to the signal, so that the cross-fade
// from one frame into the next shows a steady signal as steady.
#include "tests/engine/framework/FrameworkFixture.h"

#include "dsp/chain/CaptureBlock.h"
#include "engine/framework/BlockDelayBuffer.h"
#include "engine/framework/ChainBodyB.h"
#include "platform/RealFft.h"
#include "tests/support/HeapCallCounter.h"
#include "tests/support/ToneFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// One rate through the chain: blocks of 4096 frames (order 12) that share `overlap` frames.
BlockConfiguration chainBlocks(int32_t overlap)
{
    BlockConfiguration c;
    c.order = 12;
    c.inputBlockFrames = c.blockFrames = c.outputBlockFrames = 4096;
    c.inputOverlapFrames = c.overlapFrames = c.outputOverlapFrames = overlap;
    c.inputRate = c.firstStageRate = c.secondStageRate = c.thirdStageRate = 48000.0f;
    c.decimation = 1;
    c.outputFactor = 1;
    c.samplesPerFrame = 2;
    return c;
}

class ChainCaptures : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RealFft::acquireTables(); }
    static void TearDownTestSuite() { RealFft::releaseTables(); }

    static constexpr double kRate = 48000.0;
    static constexpr double kFrequency = 1000.0;
    static constexpr double kAmplitude = 10000.0;

    // Framework B around body with the END stage's two captures linked.
    void link(FrameworkRig& rig)
    {
        ChainContext::FrameworkBLinks links;
        set[16] = &left;
        set[17] = &right;
        links.setSlots[0] = &set[0];
        links.setSlots[6] = &set[16];
        rig.context->initFrameworkB(links);
    }
    // Submits `frames` frames of the tone (left) and its negation (right), from frame `first` on.
    static void feedTone(FrameworkRig& rig, int64_t first, int64_t frames)
    {
        const float side[2] = {0.0f, 0.0f};
        for (int64_t t = first; t < first + frames; ++t) {
            const auto v = static_cast<float>(kAmplitude * std::sin(2.0 * std::numbers::pi * kFrequency * t / kRate));
            float frame[2] = {v, -v};
            ASSERT_FALSE(rig.framework->submitFrames(frame, side));
        }
    }
    // The n entries of a ring that end at its write position, oldest first.
    static std::vector<float> newest(CaptureBlock& ring, int32_t n)
    {
        std::vector<float> out(static_cast<size_t>(n));
        const CaptureStorage* storage = ring.storage.load();
        const int32_t end = ring.writePosition.load();
        for (int32_t i = 0; i < n; ++i)
            out[static_cast<size_t>(i)] = storage->samples[ring.wrap(int64_t{end} - n + i)];
        return out;
    }

    BlockDelayBuffer left{FftContext{}, 192000, 1, false};
    BlockDelayBuffer right{FftContext{}, 192000, 1, false};
    // The display record's capture set as the context reads it: only the END stage's slots hold a
    // block.
    BlockDelayBuffer* set[ChainContext::kCaptureSetSlots] = {};
};

// A steady tone stays steady in the END stage's captures: at half overlap every sample of the ring
// is a cross-fade of two frames, whose Hann flanks the capture weights take back to the tone.
// With unweighted frames the tone sank to half its level in the middle of every hop.
TEST_F(ChainCaptures, ASteadyToneIsCapturedAtAnEvenLevel)
{
    for (int32_t overlap : {2048, 2560}) {
        SCOPED_TRACE(overlap);
        ChainBodyB body;
        FrameworkRig rig(&body);
        link(rig);
        const BlockConfiguration c = chainBlocks(overlap);
        ASSERT_TRUE(waitForTransforms(*rig.framework, c));
        ASSERT_TRUE(rig.framework->setRequestedConfig(c));
        feedTone(rig, 0, static_cast<int64_t>(kRate));
        rig.framework->stop();

        // Half a second of the newest captured entries, well after the first blocks.
        const auto n = static_cast<int32_t>(kRate / 2);
        for (CaptureBlock* ring : {&left, &right}) {
            const std::vector<float> captured = newest(*ring, n);
            const ToneFit fit = ToneFit::at(captured.data(), captured.size(), kFrequency, kRate);
            EXPECT_NEAR(fit.amplitude, kAmplitude, 0.05 * kAmplitude);
            EXPECT_LT(fit.maxResidual, 0.05 * kAmplitude) << "the level dips where the frames meet";
        }
    }
}

// The weight tables are rebuilt on the chain thread whenever the chain geometry changes; with the
// chain run on the submitting thread, switching between two prepared overlaps (the plain and the
// tapered window) takes nothing from the heap.
TEST_F(ChainCaptures, SwitchingTheOverlapRebuildsTheWeightsWithoutTheHeap)
{
    ChainBodyB body;
    FrameworkRig rig(&body);
    link(rig);
    const BlockConfiguration configs[2] = {chainBlocks(2048), chainBlocks(2560)};
    for (const BlockConfiguration& c : configs)
        ASSERT_TRUE(waitForTransforms(*rig.framework, c));
    ASSERT_TRUE(rig.framework->prepareSlots(0));
    rig.framework->setThreadsInUse(0);
    ASSERT_TRUE(rig.framework->setRequestedConfig(configs[0]));
    int64_t t = 0;
    feedTone(rig, t, 4 * 4096);
    t += 4 * 4096;
    ASSERT_TRUE(rig.framework->setRequestedConfig(configs[1]));
    feedTone(rig, t, 4 * 4096);
    t += 4 * 4096;

    HeapCallCounter counter;
    for (int round = 0; round < 4; ++round) {
        ASSERT_TRUE(rig.framework->setRequestedConfig(configs[round % 2]));
        feedTone(rig, t, 3 * 4096);
        t += 3 * 4096;
    }
    const HeapCalls calls = counter.calls();
    rig.framework->stop();
    EXPECT_EQ(calls.total(), 0) << calls;
    ASSERT_NE(rig.framework->slotGeometry(0), nullptr);
    EXPECT_EQ(rig.framework->slotGeometry(0)[0].overlap, 2560) << "the last switch reached the chain";
}

} // namespace
