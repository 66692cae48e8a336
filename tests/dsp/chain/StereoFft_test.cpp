#include "dsp/chain/StereoFft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "ChainBlockSupport.h"
#include "dsp/chain/FftFrameBlock.h"
#include "tests/support/HeapCallCounter.h"

namespace {

class StereoFftTest : public ::testing::Test {
protected:
    StereoFftTest() { block_.attachContext(slot_.context()); }

    StereoFft fft() const { return StereoFft(block_); }

    FftSlot slot_;
    FftFrameBlock block_;
};

}  // namespace

TEST_F(StereoFftTest, DcOnTheFirstChannelLandsInBinZeroOfThatChannelOnly)
{
    for (KernelFamily family : availableKernelFamilies()) {
        SCOPED_TRACE(familyName(family));
        KernelFamilyScope scope(family);
        float frames[16];
        for (int j = 0; j < 8; ++j) {
            frames[2 * j] = 1.0f;
            frames[2 * j + 1] = 0.0f;
        }
        // The packing's room past the 2N + 4 floats of the spectrum.
        std::vector<float> spectrum(2 * 8 + 16, 77.0f);
        ASSERT_TRUE(fft().forward(spectrum.data(), 3, frames));
        EXPECT_EQ(spectrum[0], 8.0f);
        for (size_t i = 1; i < 2 * 8 + 4; ++i)
            EXPECT_EQ(spectrum[i], 0.0f) << "float " << i;
    }
}

TEST_F(StereoFftTest, EqualChannelsGiveEqualPairsInEveryBin)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    float frames[16];
    for (int j = 0; j < 8; ++j)
        frames[2 * j] = frames[2 * j + 1] = sample(random);
    float spectrum[32];
    ASSERT_TRUE(fft().forward(spectrum, 3, frames));
    for (int k = 0; k <= 4; ++k) {
        EXPECT_EQ(spectrum[4 * k], spectrum[4 * k + 2]) << k;
        EXPECT_EQ(spectrum[4 * k + 1], spectrum[4 * k + 3]) << k;
    }
}

// Forward then inverse gives the frames back within float rounding for every order with each
// kernel family; the imaginary parts of bin 0 and bin N/2 are exactly 0; nothing is allocated.
TEST_F(StereoFftTest, RoundTripOfEveryOrderWithEveryKernelFamily)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    for (KernelFamily family : availableKernelFamilies()) {
        KernelFamilyScope scope(family);
        for (int order = 1; order <= 16; ++order) {
            SCOPED_TRACE(std::string(familyName(family)) + " order " + std::to_string(order));
            const int n = 1 << order;
            std::vector<float> frames(2 * static_cast<size_t>(n));
            for (float& x : frames)
                x = sample(random);
            GuardedFloats spectrum(2 * n + 16);
            GuardedFloats back(2 * n);
            HeapCallCounter counter;
            ASSERT_TRUE(fft().forward(spectrum.data(), order, frames.data()));
            ASSERT_TRUE(fft().inverse(spectrum.data(), order, back.data()));
            const HeapCalls calls = counter.calls();
            EXPECT_EQ(calls.total(), 0) << calls;
            for (int c = 0; c < 2; ++c) {
                EXPECT_EQ(spectrum[c * 2 + 1], 0.0f);
                EXPECT_EQ(spectrum[4 * (n / 2) + c * 2 + 1], 0.0f);
            }
            float worst = 0.0f;
            for (int i = 0; i < 2 * n; ++i)
                worst = std::max(worst, std::fabs(back[i] - frames[static_cast<size_t>(i)]));
            EXPECT_LT(worst, 2e-5f);
            EXPECT_TRUE(spectrum.guardsIntact() && back.guardsIntact());
        }
    }
}

TEST_F(StereoFftTest, RefusesOrdersWithoutASetUpAndBlocksWithoutWorkAreas)
{
    float frames[4] = {1, 2, 3, 4};
    float spectrum[8] = {};
    for (int order : {0, 17, -3}) {
        EXPECT_FALSE(fft().forward(spectrum, order, frames)) << order;
        EXPECT_FALSE(fft().inverse(spectrum, order, frames)) << order;
    }
    FftFrameBlock unbound;
    EXPECT_FALSE(StereoFft(unbound).forward(spectrum, 1, frames));
    EXPECT_EQ(spectrum[0], 0.0f) << "nothing written";
}

// The two builds of both transforms give the same spectra and frames bit for bit, for a short
// and a long order with every kernel family, writing nothing outside them and allocating nothing.
TEST_F(StereoFftTest, BothBuildsGiveTheSameSpectraAndFrames)
{
    if (!ProcessorBuild::wideRuns())
        GTEST_SKIP() << "no AVX2 and FMA here";
    using Build = ProcessorBuild::Build;
    std::mt19937 random(17);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    for (KernelFamily family : availableKernelFamilies()) {
        KernelFamilyScope scope(family);
        for (int order : {3, 12}) {
            SCOPED_TRACE(std::string(familyName(family)) + " order " + std::to_string(order));
            const int n = 1 << order;
            std::vector<float> frames(2 * static_cast<size_t>(n));
            for (float& x : frames)
                x = sample(random);
            GuardedFloats spectra[2] = {GuardedFloats(2 * n + 16), GuardedFloats(2 * n + 16)};
            GuardedFloats backs[2] = {GuardedFloats(2 * n), GuardedFloats(2 * n)};
            for (int b = 0; b < 2; ++b) {
                const Build build = b == 0 ? Build::Baseline : Build::Wide;
                HeapCallCounter counter;
                ASSERT_TRUE(fft().forwardAs(build, spectra[b].data(), order, frames.data()));
                ASSERT_TRUE(fft().inverseAs(build, spectra[b].data(), order, backs[b].data()));
                const HeapCalls calls = counter.calls();
                EXPECT_EQ(calls.total(), 0) << calls;
                EXPECT_TRUE(spectra[b].guardsIntact() && backs[b].guardsIntact());
            }
            EXPECT_TRUE(sameBits(spectra[0].data(), spectra[1].data(), 2 * n + 4));
            EXPECT_TRUE(sameBits(backs[0].data(), backs[1].data(), 2 * n));
            EXPECT_NEAR(backs[1][n / 2], frames[static_cast<size_t>(n / 2)], 2e-5f);
        }
    }
}
