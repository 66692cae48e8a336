#include "dsp/chain/FftBandpass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "ChainBlockSupport.h"
#include "platform/ProcessorBuild.h"
#include "tests/support/HeapCallCounter.h"

namespace {

class FftBandpassTest : public ::testing::Test {
protected:
    std::unique_ptr<FftBandpass> filter(float rate, float low, float high)
    {
        auto f = std::make_unique<FftBandpass>(slot.context(), FftBandpass::kOrder);
        f->bandSampleRate = rate;
        f->lowEdge = low;
        f->highEdge = high;
        return f;
    }

    // Pushes a sine of the given frequency for `count` samples; returns the largest output
    // magnitude over the last `measured` samples and the largest distance from the input delayed by
    // 8192 samples over them.
    struct Result {
        double peak = 0.0;
        double error = 0.0;
    };
    static Result push(FftBandpass& f, double hz, double rate, int count, int measured)
    {
        Result r;
        for (int n = 0; n < count; ++n) {
            const float y = f.processSample(static_cast<float>(std::sin(2.0 * M_PI * hz * n / rate)));
            if (n >= count - measured) {
                const double delayed = std::sin(2.0 * M_PI * hz * (n - FftBandpass::kFrameLength) / rate);
                r.peak = std::max(r.peak, std::fabs(static_cast<double>(y)));
                r.error = std::max(r.error, std::fabs(y - delayed));
            }
        }
        return r;
    }

    FftSlot slot;
};

}  // namespace

// A new filter: no band and no rate, its own order, frame length and hop, cleared buffers, and
// the square root of a Hann window at half-sample offsets as single-precision arithmetic gives
// it, entry by entry; building one marks the family's process-wide flag.
TEST_F(FftBandpassTest, ANewFilterHasItsFrameConfigurationAndItsSinglePrecisionWindow)
{
    FftFrameBlock::familyBuilt.store(0);
    const auto f = std::make_unique<FftBandpass>(slot.context(), FftBandpass::kOrder);
    EXPECT_EQ(FftFrameBlock::familyBuilt.load(), 1);
    EXPECT_EQ(f->highEdge, 0.0f);
    EXPECT_EQ(f->lowEdge, 0.0f);
    EXPECT_EQ(f->bandSampleRate, -1.0f);
    EXPECT_EQ(f->fftOrder, 13);
    EXPECT_EQ(f->frameLength, 8192);
    EXPECT_EQ(f->writePos, 0);
    EXPECT_EQ(f->currentHalf, 0);
    EXPECT_EQ(f->hopLength, 4096);
    for (int i = 0; i < FftBandpass::kHop; ++i) {
        ASSERT_EQ(f->inputHalves[0][i], 0.0f) << i;
        ASSERT_EQ(f->inputHalves[1][i], 0.0f) << i;
        ASSERT_EQ(f->outputBlock[i], 0.0f) << i;
    }
    for (int i = 0; i < FftBandpass::kFrameLength; ++i) {
        ASSERT_EQ(f->spectrumBuffers[0][i], 0.0f) << i;
        ASSERT_EQ(f->spectrumBuffers[1][i], 0.0f) << i;
    }
    const float* w = f->window;
    for (int i = 0; i < 8192; ++i) {
        const float x = (static_cast<float>(i) + 0.5f) * 6.2831855f / 8192.0f;
        ASSERT_EQ(w[i], std::sqrt(0.5f - 0.5f * std::cos(x))) << i;
    }
    EXPECT_LT(w[0], 2e-4f);
    EXPECT_GT(w[0], 0.0f);
    EXPECT_NEAR(w[4095], 1.0f, 1e-6f);
    EXPECT_NEAR(w[4096], 1.0f, 1e-6f);
    for (int i = 0; i < 4096; ++i)
        ASSERT_NEAR(w[i] * w[i] + w[i + 4096] * w[i + 4096], 1.0f, 1e-6f) << i;
}

// The block is one allocation that ends with its window, as long as a frame buffer: the frame
// buffers and the window hold 8224 floats, room for the packed spectrum's two extra values; the
// window is filled over the frame and 0 beyond it.
TEST_F(FftBandpassTest, TheBlockEndsWithAWindowAsLongAsAFrameBuffer)
{
    const auto f = filter(-1.0f, 0.0f, 0.0f);
    const auto* blockEnd = reinterpret_cast<const char*>(f.get()) + sizeof(FftBandpass);
    const auto* windowStart = reinterpret_cast<const char*>(f->window);
    EXPECT_EQ(blockEnd - windowStart, static_cast<std::ptrdiff_t>(8224 * sizeof(float)));
    ASSERT_EQ(sizeof(f->window), 8224 * sizeof(float));
    EXPECT_EQ(sizeof(f->spectrumBuffers[0]), 8224 * sizeof(float));
    EXPECT_GT(f->window[8191], 0.0f);
    for (int32_t i = 8192; i < 8224; ++i)
        EXPECT_EQ(f->window[i], 0.0f) << i;
}

// The construction gives every float and field of the block its value itself, whatever the
// storage held: built over storage of all-ones bytes (not-a-number floats), the frame buffers and
// halves are zero and the band is unset.
TEST_F(FftBandpassTest, ConstructionOverUsedStorageLeavesNothingOfIt)
{
    struct alignas(64) Storage {
        unsigned char bytes[sizeof(FftBandpass)];
    };
    auto storage = std::make_unique<Storage>();
    std::memset(storage->bytes, 0xFF, sizeof(storage->bytes));
    FftBandpass* f = new (storage->bytes) FftBandpass(slot.context(), FftBandpass::kOrder);
    EXPECT_EQ(f->bandSampleRate, -1.0f);
    EXPECT_EQ(f->highEdge, 0.0f);
    EXPECT_EQ(f->lowEdge, 0.0f);
    EXPECT_EQ(f->writePos, 0);
    EXPECT_EQ(f->currentHalf, 0);
    EXPECT_EQ(f->hopLength, 4096);
    for (int i = 0; i < FftBandpass::kFrameFloats; ++i) {
        ASSERT_EQ(f->spectrumBuffers[0][i], 0.0f) << i;
        ASSERT_EQ(f->spectrumBuffers[1][i], 0.0f) << i;
    }
    for (int i = 0; i < FftBandpass::kHop; ++i) {
        ASSERT_EQ(f->inputHalves[0][i], 0.0f) << i;
        ASSERT_EQ(f->inputHalves[1][i], 0.0f) << i;
        ASSERT_EQ(f->outputBlock[i], 0.0f) << i;
    }
    for (int i = FftBandpass::kFrameLength; i < FftBandpass::kFrameFloats; ++i)
        ASSERT_EQ(f->window[i], 0.0f) << i;
    f->~FftBandpass();
}

// Each push lands at the write position of the current half; the last push of a half completes a
// frame, which turns to the other half and starts its write position again.
TEST_F(FftBandpassTest, PushesFillOneHalfAtItsWritePositionAndTheFrameTurnsToTheOther)
{
    auto f = filter(48000.0f, 0.0f, 24000.0f);
    for (int n = 0; n < FftBandpass::kHop - 1; ++n)
        f->processSample(static_cast<float>(n + 1));
    EXPECT_EQ(f->writePos, FftBandpass::kHop - 1);
    EXPECT_EQ(f->currentHalf, 0);
    EXPECT_EQ(f->inputHalves[0][0], 1.0f);
    EXPECT_EQ(f->inputHalves[0][FftBandpass::kHop - 2], static_cast<float>(FftBandpass::kHop - 1));
    f->processSample(-1.0f);
    EXPECT_EQ(f->writePos, 0);
    EXPECT_EQ(f->currentHalf, 1);
    EXPECT_EQ(f->inputHalves[0][FftBandpass::kHop - 1], -1.0f);
    f->processSample(7.0f);
    EXPECT_EQ(f->writePos, 1);
    EXPECT_EQ(f->inputHalves[1][0], 7.0f);
}

TEST(FftBandpassBins, WorkedBandsAt192000And176400)
{
    struct Case {
        float rate, low, high;
        int first, last;
    };
    const Case cases[] = {
        {192000.0f, 18000.0f, 20000.0f, 768, 853},
        {192000.0f, 0.0f, 16600.0f, 0, 708},
        {176400.0f, 18000.0f, 20000.0f, 836, 929},
        {176400.0f, 0.0f, 16600.0f, 0, 771},
        // Edges on a half bin, where N x edge / rate + 0.5 reaches the next bin only by division:
        // a product with the rate's reciprocal would give bins 0 and 1024.
        {176400.0f, 10.7666006f, 22060.7656f, 1, 1025},
        {192000.0f, 11.718749f, 20000.0f, 1, 853},
    };
    for (const Case& c : cases) {
        const FftBandpass::BandBins bins = FftBandpass::keptBins(c.rate, c.low, c.high);
        EXPECT_EQ(bins.low, c.first) << c.rate << " " << c.low;
        EXPECT_EQ(bins.high, c.last) << c.rate << " " << c.high;
    }
    EXPECT_EQ(768 * 192000.0 / 8192, 18000.0);
    EXPECT_EQ(853 * 192000.0 / 8192, 19992.1875);
}

TEST_F(FftBandpassTest, FirstHopIsSilentThenAToneInTheBandPassesAtUnityGainOneFrameLate)
{
    auto pilot = filter(192000.0f, 18000.0f, 20000.0f);
    for (int n = 0; n < FftBandpass::kHop; ++n)
        ASSERT_EQ(pilot->processSample(std::sin(static_cast<float>(n))), 0.0f) << n;

    auto fresh = filter(192000.0f, 18000.0f, 20000.0f);
    HeapCallCounter counter;
    const Result r = push(*fresh, 19000.0, 192000.0, 5 * FftBandpass::kFrameLength, FftBandpass::kFrameLength);
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
    EXPECT_LT(r.error, 1e-3);
}

// The two builds of the push hand out the same samples, for edges on a half bin too (both keep the
// bins the division gives): the bin edges, windowing, transforms and overlap-add agree bit for
// bit, through the silent first hop and several frames. Neither allocates.
TEST_F(FftBandpassTest, BothBuildsHandOutTheSameSamples)
{
    if (!ProcessorBuild::wideRuns())
        GTEST_SKIP() << "no AVX2 and FMA here";
    const struct {
        float rate, low, high;
    } bands[] = {{192000.0f, 18000.0f, 20000.0f}, {176400.0f, 0.0f, 16600.0f}, {176400.0f, 10.7666006f, 22060.7656f}};
    for (const auto& b : bands) {
        SCOPED_TRACE(b.rate);
        auto baseline = filter(b.rate, b.low, b.high);
        auto wide = filter(b.rate, b.low, b.high);
        HeapCallCounter counter;
        for (int n = 0; n < 3 * FftBandpass::kFrameLength; ++n) {
            // The last term lies on bin 1025 at 176,400 Hz, the bin a half-bin edge decides on.
            const float x = std::sin(0.61f * static_cast<float>(n)) + 0.5f * std::sin(0.003f * static_cast<float>(n))
                + 0.25f * std::sin(0.78617f * static_cast<float>(n));
            const float y0 = baseline->processSampleAs(ProcessorBuild::Build::Baseline, x);
            const float y1 = wide->processSampleAs(ProcessorBuild::Build::Wide, x);
            ASSERT_EQ(y0, y1) << "sample " << n;
        }
        const HeapCalls calls = counter.calls();
        EXPECT_EQ(calls.total(), 0) << calls;
    }
}

TEST_F(FftBandpassTest, AToneOutsideTheBandIsSuppressed)
{
    auto sum = filter(192000.0f, 0.0f, 16600.0f);
    const Result above = push(*sum, 19000.0, 192000.0, 5 * FftBandpass::kFrameLength, FftBandpass::kFrameLength);
    EXPECT_LT(above.peak, 1e-3);
    auto pilot = filter(192000.0f, 18000.0f, 20000.0f);
    const Result below = push(*pilot, 1000.0, 192000.0, 5 * FftBandpass::kFrameLength, FftBandpass::kFrameLength);
    EXPECT_LT(below.peak, 1e-3);
}

TEST_F(FftBandpassTest, RatesAndEdgesOutOfRangeGiveSilenceOrTheWholeBand)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float rate, low, high;
        bool silent;
    };
    const Case cases[] = {
        {"no rate yet", -1.0f, 0.0f, 16600.0f, true},
        {"rate 0", 0.0f, 0.0f, 16600.0f, true},
        {"NaN rate", nan, 18000.0f, 20000.0f, true},
        {"negative lower edge, upper edge far above", 48000.0f, -5000.0f, 1e12f, false},
        {"lower edge above the spectrum", 48000.0f, 1e12f, 1e12f, true},
        {"NaN edges", 48000.0f, nan, nan, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = filter(c.rate, c.low, c.high);
        const Result r = push(*f, 1000.0, 48000.0, 4 * FftBandpass::kFrameLength, FftBandpass::kFrameLength);
        if (c.silent)
            EXPECT_EQ(r.peak, 0.0);
        else
            EXPECT_LT(r.error, 1e-3);
    }
}
