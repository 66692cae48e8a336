// The spectral blocks run on the chain threads: once set up, neither a block nor a rebuild of
// the window tables may touch the heap.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "DftBlockFixture.h"
#include "dsp/spectral/DftSetupCache.h"
#include "dsp/spectral/EmphasisCurve.h"
#include "dsp/spectral/MpxBandShaper.h"
#include "dsp/spectral/SelfTestAnalyser.h"
#include "dsp/spectral/SelfTestEventQueue.h"
#include "dsp/spectral/SelfTestRunner.h"
#include "dsp/spectral/SelfTestSettings.h"
#include "dsp/spectral/StftTableSet.h"
#include "tests/support/HeapCallCounter.h"

namespace {

using SpectralAllocation = DftBlockFixture;

// Whether an inverse transform of the FFT layer itself takes memory from the heap; the blocks
// cannot be checked for their own allocations until it does not.
bool fftLayerAllocates()
{
    AlignedFloats data(4098);
    AlignedFloats scratch(4098);
    const RealFft* fft = RealFft::forOrder(12);
    fft->inverse(data.data(), scratch.data());
    HeapCallCounter counter;
    fft->inverse(data.data(), scratch.data());
    return counter.calls().total() != 0;
}

#define SKIP_WHILE_THE_FFT_LAYER_ALLOCATES() \
    if (fftLayerAllocates())                 \
    GTEST_SKIP() << "the FFT layer's inverse transform still allocates on each call"

TEST_F(SpectralAllocation, WindowRebuildsUseOnlyTheBorrowedBuffers)
{
    SpectralBigfBlock windows(4096);
    StftTableSet tables(/*small=*/false);
    StftGeometry g;
    g.pool = &pool;
    g.block = &windows;
    g.fftOrder = 12;
    HeapCallCounter counter;
    for (int32_t overlap : {2048, 3072, 2560, 2816, 1024}) {
        g.frameLength = 4096;
        g.overlapLength = overlap;
        g.tailLength = overlap;
        // The banded block's order: the weight tables from the record, then the window set.
        g.hopLength = g.frameLength - g.overlapLength;
        tables.updateWindows(g);
        g.apply();
    }
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
    EXPECT_TRUE(windows.ready());
    EXPECT_TRUE(tables.ready());
}

TEST_F(SpectralAllocation, ConversionsAllocateNothingWhileTheLengthsStay)
{
    SKIP_WHILE_THE_FFT_LAYER_ALLOCATES();
    Format device(4458, 2229, 12, 48000.0f, pool);
    Format deviceInput(8916, 4458, 13, 96000.0f, pool);
    Format chain(4096, 2048, 12, 44101.4f, pool);
    Format scaled(16384, 8192, 14, 176405.6f, pool);
    MpxBandSettings shaping;
    shaping.testMode = 1;
    shaping.testBand = 11;
    MpxBandShaper shaper(context, &shaping);
    EmphasisSettings emphasisSettings;
    // Heap storage: each block carries its tables (over half a megabyte).
    const auto emphasisA = std::make_unique<EmphasisCurve>(&emphasisSettings);
    const auto emphasisB = std::make_unique<EmphasisCurve>(&emphasisSettings);
    for (EmphasisCurve* curve : {emphasisA.get(), emphasisB.get()}) {
        curve->useCustomTau = true;
        curve->useFilterResponse = true;
    }
    emphasisA->timeConstant = 50.0f;
    emphasisB->timeConstant = 75.0f;
    DftBlock output;
    DftBlock composite;
    ASSERT_TRUE(output.bind(context));
    ASSERT_TRUE(composite.bind(context));
    fill(frames.data(), DftBlock::kFrameStride, 0, randomSignal(8916, 1000.0f, 1));
    fill(frames.data(), DftBlock::kFrameStride, 1, randomSignal(8916, 1000.0f, 2));

    const OutputConversion plain = plainConversion(chain, device, scaled, device, chainFrames.data(), work.data());
    OutputConversion full = plain;
    full.middle = &chain.geometry;
    full.output = &scaled.geometry;
    full.filtered = filtered.data();
    full.composite = true;
    full.bandShape = true;
    full.bandShaper = &shaper;
    full.emphasis = true;
    full.emphasisA = emphasisA.get();
    full.emphasisB = emphasisB.get();
    full.scaledChain = &scaled.geometry;
    auto runBlock = [&]() {
        block.transformFrames(deviceInput.geometry, device.geometry, chain.geometry, frames.data(), 2, chainFrames.data());
        composite.transformOutput(full);
        output.transformOutput(plain);
    };
    runBlock();  // makes the DFT set-ups and the emphasis tables
    HeapCallCounter counter;
    for (int i = 0; i < 3; ++i)
        runBlock();
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
}

TEST_F(SpectralAllocation, LengthsPreparedAheadNeedNoSetUpWhenTheGeometrySwitches)
{
    SKIP_WHILE_THE_FFT_LAYER_ALLOCATES();
    // The block set-up prepares the lengths of both geometries; the chain block then switches
    // between them (and back) without planning a transform. (Lengths of the factors 2, 3, 5 and
    // 7, which the FFT library runs on its own plans.)
    DftSetupCache shared;
    ASSERT_TRUE(shared.prepare(4410));
    ASSERT_TRUE(shared.prepare(4320));
    DftBlock chainBlock;
    ASSERT_TRUE(chainBlock.bind(context, &shared));
    Format chain(4096, 2048, 12, 48000.0f, pool);
    Format first(4410, 2205, 12, 48000.0f, pool);
    Format second(4320, 2160, 12, 48000.0f, pool);
    fill(frames.data(), DftBlock::kFrameStride, 0, randomSignal(4410, 1000.0f, 3));
    HeapCallCounter counter;
    for (const Format* source : {&first, &second, &first})
        chainBlock.transformFrames(source->geometry, source->geometry, chain.geometry, frames.data(), 1,
                                   chainFrames.data());
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
    EXPECT_EQ(chainBlock.dftLength(), 4410);
    EXPECT_TRUE(chainBlock.hasDft());
    EXPECT_EQ(shared.size(), 2) << "the block made no set-up of its own";
}

TEST_F(SpectralAllocation, EmphasisRecomputationAllocatesNothing)
{
    SKIP_WHILE_THE_FFT_LAYER_ALLOCATES();
    EmphasisSettings settings;
    const auto block = std::make_unique<EmphasisCurve>(&settings);
    EmphasisCurve& curve = *block;
    curve.attachContext(context);
    curve.useCustomTau = true;
    curve.useFilterResponse = true;
    curve.timeConstant = 50.0f;
    HeapCallCounter counter;
    for (int32_t order : {12, 13, 14}) {
        curve.setFrameGeometry(order, 48000.0f * static_cast<float>(1 << (order - 12)));
        curve.update(nullptr);
    }
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
}

TEST_F(SpectralAllocation, SelfTestBlocksAllocateNothing)
{
    SelfTestSettings settings;
    settings.send = true;
    settings.check = true;
    SelfTestEventQueue events;
    SelfTestAnalyser sender(&settings, &events);
    sender.reset();
    sender.startAllPaths();
    SelfTestRunner checker(&settings, &events);
    ASSERT_TRUE(checker.prepare());
    HeapCallCounter counter;
    // Eight seconds: through the first entry and into the first test step, which is measured.
    for (int i = 0; i < 190; ++i) {
        for (int32_t path = 0; path < 4; ++path)
            sender.processBlock({4096, 48000.0f, 12}, path, 2, 2048, work.data());
        checker.processBlock(work.data(), DftBlock::kFrameStride, 2, 2048, 48000.0f);
    }
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
    EXPECT_EQ(checker.phase(), SelfTestRunner::Phase::InTest);
    EXPECT_GT(checker.windowsMeasured(), 10);
}

}  // namespace
