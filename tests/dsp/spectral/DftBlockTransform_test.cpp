// The input conversion of the FFT-domain block: input frames into the chain's frame format.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "DftBlockFixture.h"
#include "dsp/chain/FftLowpass.h"
#include "tests/support/HeapCallCounter.h"
#include "dsp/spectral/DftSetupCache.h"

// Reads the block's record: where each field lies and what it holds.
struct DftBlockLayout {
    static std::vector<const char*> addresses(const DftBlock& b)
    {
        return {reinterpret_cast<const char*>(b.scratch_),          reinterpret_cast<const char*>(&b.dft_),
                reinterpret_cast<const char*>(&b.dftLength_),       reinterpret_cast<const char*>(&b.dftWorkCapacity_),
                reinterpret_cast<const char*>(&b.dftWorkBuffer_),   reinterpret_cast<const char*>(&b.lowpass_),
                reinterpret_cast<const char*>(&b.context_)};
    }
    // The low-pass block, for the cases that change what it holds.
    static FftLowpass* inner(DftBlock& b) { return b.lowpass_; }
    static const Dft* spec(const DftBlock& b) { return b.dft_; }
    static int32_t workCapacity(const DftBlock& b) { return b.dftWorkCapacity_; }
    static const float* workBuffer(const DftBlock& b) { return b.dftWorkBuffer_; }
};

namespace {

using DftBlockTransform = DftBlockFixture;

// The record lies in its order: the inline scratch (whose start holds the input-frame areas), the
// DFT set-up, its length, the DFT work buffer's capacity and buffer, the resampler, the context.
// A new block has no set-up, length 0
// and no work buffer or resampler; making its areas gives it the resampler and a work buffer for
// the DFT of the longest frame a plane holds, on a 64-byte boundary.
TEST(DftBlockConstruction, HoldsItsDftWorkBufferAndResamplerInTheRecordsOrder)
{
    auto block = std::make_unique<DftBlock>();
    const std::vector<const char*> at = DftBlockLayout::addresses(*block);
    for (size_t i = 1; i < at.size(); ++i)
        EXPECT_LT(at[i - 1], at[i]) << "field " << i;
    EXPECT_EQ(DftBlockLayout::spec(*block), nullptr);
    EXPECT_EQ(block->dftLength(), 0);
    EXPECT_EQ(DftBlockLayout::workCapacity(*block), 0);
    EXPECT_EQ(DftBlockLayout::workBuffer(*block), nullptr);
    EXPECT_EQ(block->lowpass(), nullptr);

    ASSERT_TRUE(block->makeAreas());
    EXPECT_NE(block->lowpass(), nullptr);
    EXPECT_EQ(DftBlockLayout::workCapacity(*block),
              static_cast<int32_t>(sizeof(float)) * (DftBlock::kFrameStride + 2));
    ASSERT_NE(DftBlockLayout::workBuffer(*block), nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(DftBlockLayout::workBuffer(*block)) % 64, 0u);
    const float* before = DftBlockLayout::workBuffer(*block);
    ASSERT_TRUE(block->makeAreas());
    EXPECT_EQ(DftBlockLayout::workBuffer(*block), before) << "a buffer that holds the size is kept";
}

// The construction test reads the block's inline scratch through a pointer to the private member
// that an explicit instantiation may name.
struct ScratchField {
    using type = float (DftBlock::*)[DftBlock::kScratchFloats];
};
ScratchField::type memberOf(ScratchField);
template <typename Field, typename Field::type Member>
struct FieldAccess {
    friend typename Field::type memberOf(Field) { return Member; }
};
template struct FieldAccess<ScratchField, &DftBlock::scratch_>;

// The windowed input sine as the chain should see it: amplitude A x window x sine, at the
// chain rate, with the window (defined on the input samples) interpolated to the chain's times.
std::vector<double> expectedChainFrame(const float* window, int32_t n, double inRate, int32_t M, double outRate, double f,
                                       double A)
{
    std::vector<double> e(static_cast<size_t>(M));
    for (int32_t i = 0; i < M; ++i) {
        const double t = i / outRate;
        const double k = t * inRate;
        const int32_t k0 = std::min(static_cast<int32_t>(k), n - 2);
        const double w = window[k0] + (window[k0 + 1] - window[k0]) * (k - k0);
        e[static_cast<size_t>(i)] = A * w * std::sin(2.0 * M_PI * f * t);
    }
    return e;
}

// A new block's input-frame areas (the start of its inline scratch) and the rest of that scratch
// are cleared, whatever the memory held before.
TEST(DftBlockConstruction, TheInlineInputFrameAreasStartCleared)
{
    void* memory = std::aligned_alloc(64, (sizeof(DftBlock) + 63) / 64 * 64);
    ASSERT_NE(memory, nullptr);
    std::memset(memory, 0x7f, sizeof(DftBlock));
    auto* block = new (memory) DftBlock();
    const float* scratch = *block.*memberOf(ScratchField {});
    int32_t nonZero = 0;
    for (int32_t i = 0; i < DftBlock::kScratchFloats; ++i)
        nonZero += scratch[i] != 0.0f ? 1 : 0;
    EXPECT_EQ(nonZero, 0);
    block->~DftBlock();
    std::free(memory);
}

TEST_F(DftBlockTransform, NoChannels_TouchesNothing)
{
    Format source(4096, 2048, 12, 48000.0f, pool);
    Format chain(4096, 2048, 12, 48000.0f, pool);
    chainFrames[0] = 7.0f;
    block.transformFrames(source.geometry, chain.geometry, chain.geometry, frames.data(), 0, chainFrames.data());
    block.transformFrames(source.geometry, chain.geometry, chain.geometry, frames.data(), -1, chainFrames.data());
    EXPECT_EQ(chainFrames[0], 7.0f);
    EXPECT_EQ(block.dftLength(), 0);
}

TEST_F(DftBlockTransform, SameFormats_GiveTheWindowedFrame)
{
    Format source(2048, 1024, 11, 48000.0f, pool);
    Format chain(2048, 1024, 11, 48000.0f, pool);
    const std::vector<float> x = randomSignal(4096, 1000.0f);
    fill(frames.data(), DftBlock::kFrameStride, 0, std::vector<float>(x.begin(), x.begin() + 2048));
    fill(frames.data(), DftBlock::kFrameStride, 1, std::vector<float>(x.begin() + 2048, x.end()));
    block.transformFrames(source.geometry, chain.geometry, chain.geometry, frames.data(), 2, chainFrames.data());
    for (int32_t k = 0; k < 2; ++k)
        for (int32_t i = 0; i < 2048; ++i)
            ASSERT_EQ(chainFrames[static_cast<size_t>(k * DftBlock::kChainStride + i)],
                      x[static_cast<size_t>(k * 2048 + i)] * source.analysis()[i]);
}

TEST_F(DftBlockTransform, ConvertsRateAndLengthAtUnityGain)
{
    const struct {
        const char* name;
        int32_t n;
        int32_t c;
        double inRate;
        int32_t L;
        int32_t M;
        int32_t c2;
        double outRate;
        double tolerance;
    } cases[] = {
        {"halved rate", 8192, 13, 96000.0, 4096, 4096, 12, 48000.0, 0.5},
        {"quartered rate", 16384, 14, 192000.0, 4096, 4096, 12, 48000.0, 0.5},
        // Frames that span the same time: the chain rate is M / L times the divided input rate.
        {"48 kHz into 44.1 kHz", 4458, 12, 48000.0, 4458, 4096, 12, 48000.0 * 4096 / 4458, 5.0},
        {"96 kHz into 44.1 kHz", 8916, 13, 96000.0, 4458, 4096, 12, 48000.0 * 4096 / 4458, 5.0},
    };
    for (const auto& c : cases) {
        Format source(c.n, c.n / 2, c.c, static_cast<float>(c.inRate), pool);
        Format middle(c.L, c.L / 2, c.c2, static_cast<float>(c.inRate / (c.n / c.L)), pool);
        Format chain(c.M, c.M / 2, c.c2, static_cast<float>(c.outRate), pool);
        const double f = 1000.0;
        const double A = 10000.0;
        fill(frames.data(), DftBlock::kFrameStride, 0, sine(static_cast<size_t>(c.n), f, c.inRate, A));
        fill(frames.data(), DftBlock::kFrameStride, 1, sine(static_cast<size_t>(c.n), f, c.inRate, -A));
        block.transformFrames(source.geometry, middle.geometry, chain.geometry, frames.data(), 2, chainFrames.data());
        const std::vector<double> expected = expectedChainFrame(source.analysis(), c.n, c.inRate, c.M, c.outRate, f, A);
        EXPECT_LT(worst(chainFrames.data(), expected), c.tolerance) << c.name;
        std::vector<double> negated(expected);
        for (double& v : negated)
            v = -v;
        EXPECT_LT(worst(chainFrames.data() + DftBlock::kChainStride, negated), c.tolerance) << c.name;
        EXPECT_EQ(block.dftLength(), c.L == c.M ? block.dftLength() : c.L) << c.name;
    }
}

// A frame that is not a power of two is zero-padded in the block's own memory: the slot's
// scratch area belongs to every block of the slot and keeps what they left there.
TEST_F(DftBlockTransform, PaddedFramesLeaveTheSlotsScratchAreaAlone)
{
    const double inRate = 48000.0;
    const double outRate = 24000.0 * 2048 / 3000;
    Format source(6000, 3000, 12, static_cast<float>(inRate), pool);
    Format middle(3000, 1500, 11, 24000.0f, pool);
    Format chain(2048, 1024, 11, static_cast<float>(outRate), pool);
    const size_t first = FftFrameBlock::kWorkAreaAOffset / sizeof(float);
    const size_t count = (FftFrameBlock::kWorkAreaBOffset - FftFrameBlock::kWorkAreaAOffset) / sizeof(float);
    std::fill(scratchArea.data() + first, scratchArea.data() + first + count, 123.0f);
    const double f = 1000.0;
    const double A = 10000.0;
    fill(frames.data(), DftBlock::kFrameStride, 0, sine(6000, f, inRate, A));
    fill(frames.data(), DftBlock::kFrameStride, 1, sine(6000, f, inRate, -A));
    block.transformFrames(source.geometry, middle.geometry, chain.geometry, frames.data(), 2, chainFrames.data());
    for (size_t i = 0; i < count; ++i)
        ASSERT_EQ(scratchArea[first + i], 123.0f) << "first work area, float " << i;
    const std::vector<double> expected = expectedChainFrame(source.analysis(), 6000, inRate, 2048, outRate, f, A);
    EXPECT_LT(worst(chainFrames.data(), expected), 5.0);
    std::vector<double> negated(expected);
    for (double& v : negated)
        v = -v;
    EXPECT_LT(worst(chainFrames.data() + DftBlock::kChainStride, negated), 5.0);
}

// The power-of-two stage runs through the block's low-pass companion, which takes the context
// the block was last bound to before each channel's transforms: after a new binding the companion
// works in the new slot's buffers, not in whatever it held before.
TEST_F(DftBlockTransform, PowerOfTwoStage_BindsTheCompanionToTheRememberedContext)
{
    Format source(8192, 4096, 13, 96000.0f, pool);
    Format chain(4096, 2048, 12, 48000.0f, pool);
    AlignedFloats otherScratch{FftContext::kScratchBytes / sizeof(float)};
    AlignedFloats otherWork{maxFftWorkBytes / sizeof(float)};
    const FftContext other{reinterpret_cast<uint8_t*>(otherScratch.data()), otherWork.data()};
    for (const FftContext* bound : {static_cast<const FftContext*>(&context), &other}) {
        ASSERT_TRUE(block.bind(*bound));
        fill(frames.data(), DftBlock::kFrameStride, 0, sine(8192, 1000.0, 96000.0, 10000.0));
        block.transformFrames(source.geometry, chain.geometry, chain.geometry, frames.data(), 1, chainFrames.data());
        ASSERT_NE(block.lowpass(), nullptr);
        EXPECT_EQ(block.lowpass()->transformWork, bound->transformWork);
        EXPECT_EQ(block.lowpass()->scratchArea, bound->scratchArea);
    }
}

// The block keeps the slot's context itself: buffers the slot puts into its context after the
// bind are the ones the next conversion, input or output, hands its companion.
TEST_F(DftBlockTransform, ConversionsWorkInTheBuffersTheSlotsContextHoldsNow)
{
    Format source(8192, 4096, 13, 96000.0f, pool);
    Format chain(4096, 2048, 12, 48000.0f, pool);
    Format scaled(16384, 8192, 14, 192000.0f, pool);
    const struct {
        const char* what;
        std::function<void()> convert;
    } cases[] = {
        {"input conversion",
         [&] {
             fill(frames.data(), DftBlock::kFrameStride, 0, sine(8192, 1000.0, 96000.0, 10000.0));
             block.transformFrames(source.geometry, chain.geometry, chain.geometry, frames.data(), 1,
                                   chainFrames.data());
         }},
        {"output conversion",
         [&] {
             fill(chainFrames.data(), DftBlock::kChainStride, 0, sine(4096, 85, 4096.0, 10000.0));
             OutputConversion job = plainConversion(chain, chain, scaled, scaled, chainFrames.data(), work.data());
             job.channels = 1;
             block.transformOutput(job);
         }},
    };
    AlignedFloats otherScratch{FftContext::kScratchBytes / sizeof(float)};
    AlignedFloats otherWork{maxFftWorkBytes / sizeof(float)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FftContext bound = context;
        ASSERT_TRUE(block.bind(context));
        context = FftContext{reinterpret_cast<uint8_t*>(otherScratch.data()), otherWork.data()};
        c.convert();
        ASSERT_NE(block.lowpass(), nullptr);
        EXPECT_EQ(block.lowpass()->transformWork, otherWork.data());
        EXPECT_EQ(block.lowpass()->scratchArea, reinterpret_cast<uint8_t*>(otherScratch.data()));
        context = bound;
    }
}

// A low-pass block without its spectrum (count 0) leaves the frames to the later stages: the
// power-of-two stage is skipped for every channel, and the output is still the windowed frame
// times M / n, in the direct and in the padded case.
TEST_F(DftBlockTransform, InnerBlockWithoutSpectrum_SkipsThePowerOfTwoStageAndStillScales)
{
    const struct {
        const char* name;
        int32_t n;
        int32_t c;
        int32_t M;
        int32_t c2;
    } cases[] = {
        {"direct", 8192, 13, 4096, 12},
        {"padded", 6000, 12, 2048, 11},
    };
    FftLowpass* inner = DftBlockLayout::inner(block);
    ASSERT_NE(inner, nullptr);
    inner->extraBufferCount = 0;
    for (const auto& c : cases) {
        Format source(c.n, c.n / 2, c.c, 96000.0f, pool);
        Format chain(c.M, c.M / 2, c.c2, 48000.0f, pool);
        const std::vector<float> x = randomSignal(2 * static_cast<size_t>(c.n), 1000.0f);
        fill(frames.data(), DftBlock::kFrameStride, 0, std::vector<float>(x.begin(), x.begin() + c.n));
        fill(frames.data(), DftBlock::kFrameStride, 1, std::vector<float>(x.begin() + c.n, x.end()));
        std::fill(chainFrames.data(), chainFrames.data() + 2 * DftBlock::kChainStride, -1.0f);
        block.transformFrames(source.geometry, chain.geometry, chain.geometry, frames.data(), 2, chainFrames.data());
        const float d = static_cast<float>(c.M) / static_cast<float>(c.n);
        for (int32_t k = 0; k < 2; ++k)
            for (int32_t i = 0; i < c.M; ++i)
                ASSERT_EQ(chainFrames[static_cast<size_t>(k * DftBlock::kChainStride + i)],
                          d * (x[static_cast<size_t>(k * c.n + i)] * source.analysis()[i]))
                    << c.name << ", channel " << k << ", sample " << i;
    }
}

// The power-of-two stage keeps its spectra in the low-pass block's extra buffer: the output
// conversion's spectrum scratch (the first frame buffer) and the bins it keeps cleared there stay
// as the output conversion left them, so its next call clears only two bins again.
TEST_F(DftBlockTransform, PowerOfTwoStage_LeavesTheOutputConversionsScratchAlone)
{
    Format chain(4096, 2048, 12, 48000.0f, pool);
    Format scaled(16384, 8192, 14, 192000.0f, pool);
    fill(chainFrames.data(), DftBlock::kChainStride, 0, sine(4096, 85.0, 4096.0, 10000.0));
    OutputConversion job = plainConversion(chain, chain, scaled, scaled, chainFrames.data(), work.data());
    job.channels = 1;
    block.transformOutput(job);
    ASSERT_EQ(block.firstClearedBin(), 2047);
    ASSERT_EQ(block.lastClearedBin(), 8192);
    const FftLowpass& inner = *block.lowpass();
    const std::vector<float> kept(inner.frameBuffers[0], inner.frameBuffers[0] + DftBlock::kSpectrumFloats);

    Format source(8192, 4096, 13, 96000.0f, pool);
    fill(frames.data(), DftBlock::kFrameStride, 0, sine(8192, 1000.0, 96000.0, 10000.0));
    block.transformFrames(source.geometry, chain.geometry, chain.geometry, frames.data(), 1, chainFrames.data());
    EXPECT_EQ(block.firstClearedBin(), 2047);
    EXPECT_EQ(block.lastClearedBin(), 8192);
    EXPECT_EQ(std::memcmp(inner.frameBuffers[0], kept.data(), sizeof(float) * kept.size()), 0);
    ASSERT_NE(inner.extraBuffer, nullptr);
    EXPECT_NE(std::count_if(inner.extraBuffer, inner.extraBuffer + DftBlock::kSpectrumFloats,
                            [](float v) { return v != 0.0f; }),
              0)
        << "the stage's spectrum lies in the extra buffer";
}

TEST_F(DftBlockTransform, DftSetUpFollowsTheMiddleLength)
{
    Format chain(4096, 2048, 12, 48000.0f, pool);
    Format source(4458, 2229, 12, 48000.0f, pool);
    block.transformFrames(source.geometry, source.geometry, chain.geometry, frames.data(), 1, chainFrames.data());
    EXPECT_EQ(block.dftLength(), 4458);
    EXPECT_TRUE(block.hasDft());
    Format other(4460, 2230, 12, 48000.0f, pool);
    block.transformFrames(other.geometry, other.geometry, chain.geometry, frames.data(), 1, chainFrames.data());
    EXPECT_EQ(block.dftLength(), 4460);
    // Back at the first length, the set-up it made then is taken again.
    block.transformFrames(source.geometry, source.geometry, chain.geometry, frames.data(), 1, chainFrames.data());
    EXPECT_EQ(block.dftLength(), 4458);
    EXPECT_TRUE(block.hasDft());
}

TEST_F(DftBlockTransform, FormatsBeyondTheAreasComeOutSilentWithOneCheck)
{
    CheckLog checks;
    const char* text = "DftBlock::transformFrames";
    Format chain(4096, 2048, 12, 48000.0f, pool);
    Format source(4096, 2048, 12, 48000.0f, pool);
    Format tooLong(8192, 4096, 13, 96000.0f, pool);  // a chain frame above 4224 floats
    StftGeometry noWindows = source.geometry;
    noWindows.block = nullptr;
    const struct {
        const char* name;
        const StftGeometry* source;
        const StftGeometry* destination;
        int32_t channels;
    } cases[] = {
        {"chain frame above its area", &tooLong.geometry, &tooLong.geometry, 1},
        {"no window set", &noWindows, &chain.geometry, 1},
        {"three channels", &source.geometry, &chain.geometry, 3},
    };
    int expected = 0;
    for (const auto& c : cases) {
        std::fill(chainFrames.data(), chainFrames.data() + 2 * DftBlock::kChainStride, 5.0f);
        fill(frames.data(), DftBlock::kFrameStride, 0, randomSignal(8192, 100.0f));
        block.transformFrames(*c.source, *c.destination, *c.destination, frames.data(), c.channels, chainFrames.data());
        const int32_t M = std::min(c.destination->frameLength, DftBlock::kChainStride);
        for (int32_t i = 0; i < M; ++i)
            ASSERT_EQ(chainFrames[static_cast<size_t>(i)], 0.0f) << c.name;
        EXPECT_EQ(checks.count(text), ++expected) << c.name;
        // A working call in between ends the run of refusals.
        block.transformFrames(source.geometry, chain.geometry, chain.geometry, frames.data(), 1, chainFrames.data());
    }
    block.transformFrames(tooLong.geometry, tooLong.geometry, tooLong.geometry, frames.data(), 1, chainFrames.data());
    block.transformFrames(tooLong.geometry, tooLong.geometry, tooLong.geometry, frames.data(), 1, chainFrames.data());
    EXPECT_EQ(checks.count(text), expected + 1) << "one check for a run of refused blocks";
}

}  // namespace

namespace {

// Bound to a shared cache the block never plans: a length the cache lacks gives silence, and the
// set-up made for it elsewhere is taken up at the next call.
TEST_F(DftBlockTransform, SharedCacheLengthMissingGivesSilenceUntilPrepared)
{
    DftSetupCache shared;
    ASSERT_TRUE(block.bind(context, &shared));
    Format source(4458, 2229, 12, 48000.0f, pool);
    Format chain(4096, 2048, 12, 48000.0f * 4096 / 4458, pool);
    const std::vector<float> x = sine(4458, 1000.0, 48000.0, 10000.0);
    fill(frames.data(), DftBlock::kFrameStride, 0, x);
    chainFrames[100] = 7.0f;
    block.transformFrames(source.geometry, source.geometry, chain.geometry, frames.data(), 1, chainFrames.data());
    EXPECT_FALSE(shared.tried(4458)) << "the call planned a set-up";
    EXPECT_FALSE(block.hasDft());
    for (int32_t i = 0; i < 4096; ++i)
        ASSERT_EQ(chainFrames[static_cast<size_t>(i)], 0.0f) << i;

    ASSERT_TRUE(shared.prepare(4458));
    fill(frames.data(), DftBlock::kFrameStride, 0, x);
    block.transformFrames(source.geometry, source.geometry, chain.geometry, frames.data(), 1, chainFrames.data());
    EXPECT_TRUE(block.hasDft());
    float peak = 0.0f;
    for (int32_t i = 0; i < 4096; ++i)
        peak = std::max(peak, std::fabs(chainFrames[static_cast<size_t>(i)]));
    EXPECT_GT(peak, 5000.0f);
}

} // namespace

// The two builds of the input conversion give the same chain frames bit for bit, through the
// power-of-two pass and the length change. Neither allocates once the set-ups are made.
TEST_F(DftBlockTransform, BothBuildsGiveTheSameChainFrames)
{
    if (!ProcessorBuild::wideRuns())
        GTEST_SKIP() << "no AVX2 and FMA here";
    using Build = ProcessorBuild::Build;
    Format source(8916, 4458, 13, 96000.0f, pool);
    Format middle(4458, 2229, 12, 48000.0f, pool);
    Format chain(4096, 2048, 12, static_cast<float>(48000.0 * 4096 / 4458), pool);
    const std::vector<float> x = randomSignal(2 * 8916, 1000.0f);
    std::vector<float> results[2];
    for (int b = 0; b < 2; ++b) {
        fill(frames.data(), DftBlock::kFrameStride, 0, std::vector<float>(x.begin(), x.begin() + 8916));
        fill(frames.data(), DftBlock::kFrameStride, 1, std::vector<float>(x.begin() + 8916, x.end()));
        std::fill(chainFrames.data(), chainFrames.data() + 2 * DftBlock::kChainStride, -1.0f);
        HeapCallCounter counter;
        block.transformFramesAs(b == 0 ? Build::Baseline : Build::Wide, source.geometry, middle.geometry,
                                chain.geometry, frames.data(), 2, chainFrames.data());
        const HeapCalls calls = counter.calls();
        if (b == 1) {
            EXPECT_EQ(calls.total(), 0) << calls;  // the first call made the set-up
        }
        results[b].assign(chainFrames.data(), chainFrames.data() + 2 * DftBlock::kChainStride);
    }
    EXPECT_NE(results[1][2048], -1.0f);
    EXPECT_EQ(std::memcmp(results[0].data(), results[1].data(), sizeof(float) * results[0].size()), 0);
}
