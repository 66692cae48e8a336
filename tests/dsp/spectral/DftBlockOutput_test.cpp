// The output conversion of the FFT-domain block: chain frames into an output format, with the
// composite path, the test tone, the emphasis filters and the band shaper.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "DftBlockFixture.h"
#include "dsp/chain/FftLowpass.h"
#include "dsp/spectral/EmphasisCurve.h"
#include "dsp/spectral/MpxBandShaper.h"

namespace {

class DftBlockOutput : public DftBlockFixture {
protected:
    // Chain frames at 48 kHz: 4096 samples, half overlap.
    Format chain{4096, 2048, 12, 48000.0f, pool};
    // The chain format oversampled four times: the composite output's format.
    Format scaled{16384, 8192, 14, 192000.0f, pool};

    OutputConversion plain(const Format& middle, const Format& output)
    {
        return plainConversion(chain, middle, scaled, output, chainFrames.data(), work.data());
    }
    // A sine with a whole number of cycles (bins) in the chain frame, on channel k.
    void chainSine(int32_t k, int32_t bins, double amplitude)
    {
        fill(chainFrames.data(), DftBlock::kChainStride, k, sine(4096, bins, 4096.0, amplitude));
    }
    // The strongest bin of n samples of a frame.
    static int32_t strongestBin(const float* frame, int32_t order)
    {
        const int32_t n = 1 << order;
        std::vector<float> spectrum(static_cast<size_t>(n) + 2);
        RealFft::forOrder(order)->forward(frame, spectrum.data(), nullptr);
        int32_t best = 0;
        float bestPower = -1.0f;
        for (int32_t k = 0; k <= n / 2; ++k) {
            const float p = spectrum[2 * k] * spectrum[2 * k] + spectrum[2 * k + 1] * spectrum[2 * k + 1];
            if (p > bestPower) {
                bestPower = p;
                best = k;
            }
        }
        return best;
    }
};

TEST_F(DftBlockOutput, EqualFormats_WeightTheInputBySynthesisWindow)
{
    const std::vector<float> x = randomSignal(4096, 1000.0f);
    fill(chainFrames.data(), DftBlock::kChainStride, 0, x);
    OutputConversion job = plain(chain, chain);
    EXPECT_EQ(block.transformOutput(job), work.data());
    for (int32_t i = 0; i < 4096; ++i)
        ASSERT_EQ(work[static_cast<size_t>(i)], x[static_cast<size_t>(i)] * chain.synthesis()[i]);
    EXPECT_EQ(block.dftLength(), 0) << "no transform ran";
}

// The gain scales only the channels the call processes, which are then weighted; a work frame
// past the channel count keeps what it held.
TEST_F(DftBlockOutput, InputGainScalesOnlyTheProcessedChannels)
{
    for (const int32_t channels : {2, 1, 0}) {
        chainSine(0, 10, 1000.0);
        chainSine(1, 20, 1000.0);
        std::fill(work.data(), work.data() + 2 * DftBlock::kFrameStride, 7.0f);
        OutputConversion job = plain(chain, chain);
        job.inputGain = 0.5f;
        job.channels = channels;
        block.transformOutput(job);
        for (int32_t k = 0; k < 2; ++k)
            for (int32_t i = 0; i < 4096; ++i) {
                const float scaled = chainFrames[static_cast<size_t>(k * DftBlock::kChainStride + i)] * 0.5f;
                ASSERT_FLOAT_EQ(work[static_cast<size_t>(k * DftBlock::kFrameStride + i)],
                                k < channels ? scaled * chain.synthesis()[i] : 7.0f)
                    << "channels " << channels << ", channel " << k << ", sample " << i;
            }
    }
}

TEST_F(DftBlockOutput, Oversampling_KeepsTheAmplitudeAndClearsOnlyTwoBinsOnRepeat)
{
    chainSine(0, 85, 10000.0);
    OutputConversion job = plain(chain, scaled);
    job.channels = 1;
    block.transformOutput(job);
    std::vector<double> expected(16384);
    for (int32_t i = 0; i < 16384; ++i)
        expected[static_cast<size_t>(i)] = 10000.0 * std::sin(2.0 * M_PI * 85.0 * i / 16384.0) * scaled.synthesis()[i];
    EXPECT_LT(worst(work.data(), expected), 0.05);
    EXPECT_EQ(block.firstClearedBin(), 2047);
    EXPECT_EQ(block.lastClearedBin(), 8192);

    const std::vector<float> first(work.data(), work.data() + 16384);
    block.transformOutput(job);
    EXPECT_EQ(std::vector<float>(work.data(), work.data() + 16384), first);
}

// The oversampling pass, too, takes the block's context into the companion before it transforms.
TEST_F(DftBlockOutput, Oversampling_BindsTheCompanionToTheBlocksContext)
{
    chainSine(0, 85, 10000.0);
    OutputConversion job = plain(chain, scaled);
    job.channels = 1;
    block.transformOutput(job);
    ASSERT_NE(block.lowpass(), nullptr);
    EXPECT_EQ(block.lowpass()->transformWork, context.transformWork);
    EXPECT_EQ(block.lowpass()->scratchArea, context.scratchArea);
    // The spectrum of the pass lies in the companion's first frame buffer; its extra buffer is
    // left as it was made.
    const FftLowpass& lp = *block.lowpass();
    ASSERT_EQ(lp.frameBufferCount, 1);
    auto touched = [](const float* b) {
        for (int32_t i = 0; i < 4 * (1 << 14) + 8; ++i)
            if (b[i] != 0.0f)
                return true;
        return false;
    };
    EXPECT_TRUE(touched(lp.frameBuffers[0]));
    EXPECT_FALSE(lp.extraBuffer != nullptr && touched(lp.extraBuffer));
}

// Without a frame buffer in the companion the oversampling pass skips each channel: the work
// frames keep what they held and the later passes still run on them; nothing is refused.
TEST_F(DftBlockOutput, Oversampling_WithoutCompanionFrameBuffer_LeavesTheWorkFramesAndGoesOn)
{
    chainSine(0, 85, 10000.0);
    chainSine(1, 40, 10000.0);
    for (int32_t k = 0; k < 2; ++k)
        for (int32_t i = 0; i < 16384; ++i)
            work[static_cast<size_t>(k * DftBlock::kFrameStride + i)] = static_cast<float>(k + 1);
    FftLowpass& lp = *const_cast<FftLowpass*>(block.lowpass());
    const int32_t count = lp.frameBufferCount;
    lp.frameBufferCount = 0;
    OutputConversion job = plain(chain, scaled);
    EXPECT_EQ(block.transformOutput(job), work.data());
    lp.frameBufferCount = count;
    const float g = 16384.0f / 4096.0f;
    for (int32_t k = 0; k < 2; ++k)
        for (int32_t i = 0; i < 16384; ++i)
            ASSERT_EQ(work[static_cast<size_t>(k * DftBlock::kFrameStride + i)],
                      static_cast<float>(k + 1) * g * scaled.synthesis()[i])
                << "channel " << k << ", sample " << i;
}

TEST_F(DftBlockOutput, LengthChange_ResamplesIntoTheDeviceFormat)
{
    // Chain at 44101.4 Hz (4096 samples), device at 48 kHz (4458 samples for the same time).
    Format device(4458, 2229, 12, 48000.0f, pool);
    chainSine(0, 85, 10000.0);
    chainSine(1, 85, -10000.0);
    OutputConversion job = plain(device, device);
    block.transformOutput(job);
    EXPECT_EQ(block.dftLength(), 4458);
    for (int32_t k = 0; k < 2; ++k) {
        std::vector<double> expected(4458);
        for (int32_t i = 0; i < 4458; ++i)
            expected[static_cast<size_t>(i)] = (k == 0 ? 1 : -1) * 10000.0 * std::sin(2.0 * M_PI * 85.0 * i / 4458.0)
                * device.synthesis()[i];
        EXPECT_LT(worst(work.data() + k * DftBlock::kFrameStride, expected), 0.05) << k;
    }
    // The same output length keeps its set-up; a new one rebuilds it.
    block.transformOutput(job);
    EXPECT_EQ(block.dftLength(), 4458);
    Format other(4460, 2230, 12, 48000.0f, pool);
    job.middle = &other.geometry;
    job.output = &other.geometry;
    block.transformOutput(job);
    EXPECT_EQ(block.dftLength(), 4460);
}

TEST_F(DftBlockOutput, CompositeMode_ConvertsChannelZeroAtHalfGainAndCopiesIt)
{
    chainSine(0, 85, 10000.0);
    chainSine(1, 300, 5000.0);
    OutputConversion job = plain(chain, scaled);
    job.composite = true;
    job.channels = 2;
    block.transformOutput(job);
    for (int32_t i = 0; i < 16384; ++i) {
        ASSERT_EQ(work[static_cast<size_t>(DftBlock::kFrameStride + i)], work[static_cast<size_t>(i)]);
        ASSERT_NEAR(work[static_cast<size_t>(i)],
                    5000.0 * std::sin(2.0 * M_PI * 85.0 * i / 16384.0) * scaled.synthesis()[i], 0.05);
    }
}

class DftBlockTestTone : public DftBlockOutput {
protected:
    // Runs one composite conversion of silent chain frames with the shaper's test selectors.
    void runTone(int32_t mode, int32_t band)
    {
        settings.testMode = mode;
        settings.testBand = band;
        OutputConversion job = plain(chain, scaled);
        job.composite = true;
        job.bandShaper = &shaper;
        block.transformOutput(job);
    }
    void SetUp() override
    {
        DftBlockOutput::SetUp();
        // As after a run of the shaper on the oversampled frames: the tone reads its rate.
        shaper.sampleRate = 192000.0f;
    }
    MpxBandSettings settings;
    MpxBandShaper shaper{FftContext{nullptr, transformWork.data()}, &settings};
};

TEST_F(DftBlockTestTone, ModeAndBandChooseTheToneFrequency)
{
    const struct {
        int32_t mode;
        int32_t band;
        double hz;
    } cases[] = {{1, 11, 19000.0}, {3, 13, 10000.0}, {1, 14, 33000.0}, {3, 14, 5000.0}, {2, 18, 15000.0}, {1, 7, 1280.0}};
    for (const auto& c : cases) {
        runTone(c.mode, c.band);
        const double bin = c.hz * 16384.0 / 192000.0;
        EXPECT_NEAR(strongestBin(work.data(), 14), bin, 1.0) << "mode " << c.mode << " band " << c.band;
        EXPECT_EQ(work[DftBlock::kFrameStride + 5000], work[5000]) << "both channels carry the tone";
    }
}

TEST_F(DftBlockTestTone, NoToneWithoutAModeOrShaper)
{
    for (int32_t mode : {0, -1}) {
        runTone(mode, 11);
        for (int32_t i = 0; i < 16384; ++i)
            ASSERT_EQ(work[static_cast<size_t>(i)], 0.0f) << "mode " << mode;
    }
    OutputConversion job = plain(chain, scaled);
    job.composite = true;
    block.transformOutput(job);
    for (int32_t i = 0; i < 16384; ++i)
        ASSERT_EQ(work[static_cast<size_t>(i)], 0.0f);
}

TEST_F(DftBlockTestTone, BandsAtOrAboveHalfTheRateGiveAWindowShapedConstant)
{
    runTone(1, 25);
    const float s = static_cast<float>(std::sin(0.7070000171661377) * 32767.0);
    EXPECT_NEAR(s, 21283.994f, 1e-3);
    for (int32_t i = 0; i < 16384; i += 97) {
        // The tone's gain (48 / 192) stands in for the oversampling's 1/4, which the weighting's
        // 4, halved in composite mode, undoes.
        const float expected = ((0.25f * scaled.analysis()[i]) * s) * 2.0f * scaled.synthesis()[i];
        ASSERT_NEAR(work[static_cast<size_t>(i)], expected, 1e-3 * std::fabs(expected) + 1e-6) << i;
    }
    EXPECT_EQ(shaper.tonePhase, 0.7070000171661377);

    shaper.reset();
    runTone(1, 0);  // 0 Hz from phase 0: silence
    for (int32_t i = 0; i < 16384; ++i)
        ASSERT_EQ(work[static_cast<size_t>(i)], 0.0f);
}

TEST_F(DftBlockTestTone, BeforeTheShapersFirstRunEveryBandGivesTheFixedPhase)
{
    // The shaper's rate is still unset: no band lies below half of it, 0 Hz included.
    const float s = static_cast<float>(std::sin(0.7070000171661377) * 32767.0);
    for (const int32_t band : {0, 7, 11}) {
        shaper.sampleRate = 0.0f;
        shaper.tonePhase = 0.0;
        runTone(1, band);
        for (int32_t i = 0; i < 16384; i += 97) {
            const float expected = ((0.25f * scaled.analysis()[i]) * s) * 2.0f * scaled.synthesis()[i];
            ASSERT_NEAR(work[static_cast<size_t>(i)], expected, 1e-3 * std::fabs(expected) + 1e-6)
                << "band " << band << " sample " << i;
        }
        EXPECT_EQ(shaper.tonePhase, 0.7070000171661377) << band;
    }
}

TEST_F(DftBlockTestTone, PhaseCarriesFromTheStartOfTheNextFrame)
{
    runTone(1, 7);
    std::vector<double> first(work.data(), work.data() + 16384);
    runTone(1, 7);
    // The next frame begins 8192 samples on; its tone continues from there without a jump.
    const float* T = scaled.analysis();
    const float* w = scaled.synthesis();
    for (int32_t i = 2000; i < 6000; ++i) {
        const double before = first[static_cast<size_t>(8192 + i)] / (T[8192 + i] * w[8192 + i]);
        const double now = work[static_cast<size_t>(i)] / (T[i] * w[i]);
        ASSERT_NEAR(now, before, 0.05) << i;
    }

    // Without an overlap the next frame would begin outside this one: the phase restarts.
    Format noOverlap(16384, 0, 14, 192000.0f, pool);
    OutputConversion job = plain(chain, scaled);
    job.scaledChain = &noOverlap.geometry;
    job.composite = true;
    job.bandShaper = &shaper;
    block.transformOutput(job);
    EXPECT_EQ(shaper.tonePhase, 0.0);
}

TEST_F(DftBlockTestTone, AToneOverAFrameOfNoSamplesRestartsThePhaseAndTheConversionGoesOn)
{
    // A frame of no samples (or a negative length) makes no tone: the phase restarts at 0 and
    // channel 0 keeps the oversampled chain frame.
    chainSine(0, 64, 1000.0);
    settings.testMode = 1;
    settings.testBand = 7;
    for (const int32_t length : {0, -1}) {
        StftGeometry empty = scaled.geometry;
        empty.frameLength = length;
        empty.overlapLength = 0;
        shaper.tonePhase = 1.5;
        OutputConversion job = plain(chain, scaled);
        job.scaledChain = &empty;
        job.composite = true;
        job.bandShaper = &shaper;
        block.transformOutput(job);
        EXPECT_EQ(shaper.tonePhase, 0.0) << length;
        EXPECT_EQ(strongestBin(work.data(), 14), 64) << length;
        EXPECT_EQ(work[DftBlock::kFrameStride + 5000], work[5000]) << length;
    }
}

class DftBlockEmphasis : public DftBlockOutput {
protected:
    void SetUp() override
    {
        DftBlockOutput::SetUp();
        EmphasisCurve::forgetResponseOrderForTests();
        // Both curves as framework B sets them up: their custom time constants (0, that is off,
        // until a test sets one) with the filter response.
        for (EmphasisCurve* curve : {&first, &second}) {
            curve->useCustomTau = true;
            curve->useFilterResponse = true;
            curve->timeConstant = 0.0f;
        }
        chainSine(0, 341, 1000.0);  // about 4 kHz
    }
    OutputConversion emphasised()
    {
        OutputConversion job = plain(chain, chain);
        job.scaledChain = &chain.geometry;
        job.channels = 1;
        job.filtered = filtered.data();
        job.emphasis = true;
        job.emphasisA = &first;
        job.emphasisB = &second;
        return job;
    }
    // The input frame weighted by the output window, as the unfiltered output would be.
    std::vector<float> weightedInput() const
    {
        std::vector<float> frame(4096);
        for (int32_t i = 0; i < 4096; ++i)
            frame[static_cast<size_t>(i)] = chainFrames[static_cast<size_t>(i)] * chain.synthesis()[i];
        return frame;
    }
    // Amplitude in the middle of the frame, where the window is near 1.
    static double middleAmplitude(const float* frame)
    {
        double peak = 0.0;
        for (int32_t i = 1800; i < 2300; ++i)
            peak = std::max(peak, static_cast<double>(std::fabs(frame[i])));
        return peak;
    }
    EmphasisSettings settingsA;
    EmphasisSettings settingsB;
    EmphasisCurve first{&settingsA};
    EmphasisCurve second{&settingsB};
};

TEST_F(DftBlockEmphasis, OnlyTheSecondFilter_ReadsTheWorkFrames)
{
    second.timeConstant = 50.0f;
    OutputConversion job = emphasised();
    EXPECT_EQ(block.transformOutput(job), filtered.data());
    const double H = std::sqrt(1.0 + std::pow(2.0 * M_PI * (341.0 * 48000.0 / 4096.0) * 50e-6, 2));
    EXPECT_NEAR(middleAmplitude(filtered.data()) / middleAmplitude(weightedInput().data()), H, 0.02 * H);
    // The work frame, the plain output beside the filtered one, is weighted as without a filter.
    for (int32_t i = 0; i < 4096; ++i)
        ASSERT_EQ(work[static_cast<size_t>(i)], chainFrames[static_cast<size_t>(i)] * chain.synthesis()[i]);
}

// With a curve missing, the other still runs its stage instead of the conversion being refused.
TEST_F(DftBlockEmphasis, OneCurveAloneRunsItsStage)
{
    for (const bool firstAlone : {true, false}) {
        SCOPED_TRACE(firstAlone ? "first curve alone" : "second curve alone");
        (firstAlone ? first : second).timeConstant = 50.0f;
        OutputConversion job = emphasised();
        (firstAlone ? job.emphasisB : job.emphasisA) = nullptr;
        EXPECT_EQ(block.transformOutput(job), filtered.data());
        const double H = std::sqrt(1.0 + std::pow(2.0 * M_PI * (341.0 * 48000.0 / 4096.0) * 50e-6, 2));
        EXPECT_NEAR(middleAmplitude(filtered.data()) / middleAmplitude(weightedInput().data()), H, 0.02 * H);
        first.timeConstant = second.timeConstant = 0.0f;
    }
}

// With both the band shape and an emphasis filter on, the shaper works on the filtered frame: fed
// the work frame, it would overwrite the emphasis and the output would lose its pre-emphasis.
TEST_F(DftBlockEmphasis, BandShaperAfterEmphasis_KeepsTheEmphasis)
{
    first.timeConstant = 50.0f;
    MpxBandSettings shaping;
    MpxBandShaper shaper{FftContext{nullptr, transformWork.data()}, &shaping};
    OutputConversion job = emphasised();
    job.bandShape = true;
    job.bandShaper = &shaper;
    block.transformOutput(job);
    const double H = std::sqrt(1.0 + std::pow(2.0 * M_PI * (341.0 * 48000.0 / 4096.0) * 50e-6, 2));
    EXPECT_NEAR(middleAmplitude(filtered.data()) / middleAmplitude(weightedInput().data()), H, 0.02 * H);
}

TEST_F(DftBlockEmphasis, FormatsThatDifferSkipTheFiltersButStillWeight)
{
    first.timeConstant = 50.0f;
    std::fill(filtered.data(), filtered.data() + 16384, 1.0f);
    OutputConversion job = emphasised();
    job.output = &scaled.geometry;  // 16384 samples, but the scaled chain format is 4096 here
    job.scaledChain = &chain.geometry;
    block.transformOutput(job);
    for (int32_t i = 0; i < 16384; i += 31)
        ASSERT_FLOAT_EQ(filtered[static_cast<size_t>(i)], 1.0f * 4.0f * scaled.synthesis()[i]) << i;
}

// The filtered frame is weighted as frame times gain times window, in that order, to the bit: a
// gain that is not a power of two (4458 / 4096) rounds differently in another order.
TEST_F(DftBlockEmphasis, FilteredWeightingTakesFrameThenGainThenWindow)
{
    Format device(4458, 2229, 12, 48000.0f, pool);
    const std::vector<float> f = randomSignal(4458, 1000.0f);
    fill(filtered.data(), DftBlock::kFrameStride, 0, f);
    OutputConversion job = emphasised();  // the scaled chain's 4096 samples skip the filters
    job.middle = &device.geometry;
    job.output = &device.geometry;
    EXPECT_EQ(block.transformOutput(job), filtered.data());
    const float g = 4458.0f / 4096.0f;
    for (int32_t i = 0; i < 4458; ++i)
        ASSERT_EQ(filtered[static_cast<size_t>(i)], f[static_cast<size_t>(i)] * g * device.synthesis()[i]) << i;
}

TEST_F(DftBlockOutput, UnconvertibleFormatsComeOutSilentWithOneCheck)
{
    CheckLog checks;
    const char* text = "DftBlock::transformOutput";
    chainSine(0, 85, 1000.0);
    StftGeometry noWindows = scaled.geometry;
    noWindows.block = nullptr;
    Format tooLong(32768, 16384, 15, 384000.0f, pool);
    struct Case {
        const char* name;
        OutputConversion job;
    };
    OutputConversion missingWindow = plain(chain, scaled);
    missingWindow.output = &noWindows;
    OutputConversion noFiltered = plain(chain, chain);
    noFiltered.emphasis = true;
    OutputConversion beyondTheArea = plain(chain, tooLong);
    const Case cases[] = {{"no synthesis window", missingWindow},
                          {"filters without a filtered set", noFiltered},
                          {"output beyond its area", beyondTheArea}};
    int expected = 0;
    for (const Case& c : cases) {
        std::fill(work.data(), work.data() + 2 * DftBlock::kFrameStride, 3.0f);
        block.transformOutput(c.job);
        for (int32_t i = 0; i < 4096; ++i)
            ASSERT_EQ(work[static_cast<size_t>(i)], 0.0f) << c.name;
        EXPECT_EQ(checks.count(text), ++expected) << c.name;
        block.transformOutput(plain(chain, chain));
    }
}

// Without the process-wide transforms the block must not put a spectrum or stale frames out.
TEST(DftBlockWithoutTransforms, ConversionsThatNeedATransformAreSilent)
{
    ASSERT_EQ(RealFft::forOrder(12), nullptr) << "another suite still holds the transforms";
    TestBigFloatSource pool;
    AlignedFloats scratchArea(FftContext::kScratchBytes / sizeof(float));
    AlignedFloats transformWork(maxFftWorkBytes / sizeof(float));
    const FftContext context{reinterpret_cast<uint8_t*>(scratchArea.data()), transformWork.data()};
    DftBlock block;
    ASSERT_TRUE(block.bind(context));
    Format chain(4096, 2048, 12, 48000.0f, pool);
    Format scaled(16384, 8192, 14, 192000.0f, pool);
    Format input(8192, 4096, 13, 96000.0f, pool);
    AlignedFloats frames(2 * DftBlock::kFrameStride);
    AlignedFloats chainFrames(2 * DftBlock::kChainStride);
    AlignedFloats work(2 * DftBlock::kFrameStride);
    std::fill(frames.data(), frames.data() + 8192, 100.0f);
    std::fill(chainFrames.data(), chainFrames.data() + 4096, 100.0f);

    block.transformFrames(input.geometry, chain.geometry, chain.geometry, frames.data(), 1, chainFrames.data());
    for (int32_t i = 0; i < 4096; ++i)
        ASSERT_EQ(chainFrames[static_cast<size_t>(i)], 0.0f);

    std::fill(chainFrames.data(), chainFrames.data() + 4096, 100.0f);
    std::fill(work.data(), work.data() + 16384, 7.0f);
    OutputConversion job = plainConversion(chain, chain, scaled, scaled, chainFrames.data(), work.data());
    job.channels = 1;
    block.transformOutput(job);
    for (int32_t i = 0; i < 16384; ++i)
        ASSERT_EQ(work[static_cast<size_t>(i)], 0.0f);
}

}  // namespace

// The per-channel passes alternate their order: the power-of-two pass turns it downwards, the
// copy ahead of the filters and each filter pass turn it round, and the final weighting (with
// the band shaper) runs in the order it finds. The order shows in the transform work buffer,
// which every transform of the call shares: after the call it holds the scratch of the last one.
// Two calls that differ only in channel 1 leave the same scratch exactly when that last
// transform was on channel 0.
TEST_F(DftBlockEmphasis, ChannelPassesAlternateTheirOrder)
{
    struct Case {
        const char* what;
        bool oversample;  // the power-of-two pass runs (4096 to 16384 samples)
        bool filterA;
        bool filterB;
        bool bandShape;
        int32_t lastChannel;  // of the call's last transform
    };
    const Case cases[] = {
        {"copy, first filter", false, true, false, false, 0},
        {"copy, second filter", false, false, true, false, 0},
        {"copy, both filters", false, true, true, false, 1},
        {"copy, first filter, shaper", false, true, false, true, 1},
        {"copy, both filters, shaper", false, true, true, true, 0},
        {"shaper alone", false, false, false, true, 1},
        {"oversampling, first filter", true, true, false, false, 0},
        {"oversampling, both filters", true, true, true, false, 1},
        {"oversampling, shaper", true, false, false, true, 0},
        {"oversampling, first filter, shaper", true, true, false, true, 1},
    };
    MpxBandSettings shaping;
    MpxBandShaper shaper{FftContext{nullptr, transformWork.data()}, &shaping};
    for (const Case& c : cases) {
        first.timeConstant = c.filterA ? 50.0f : 0.0f;
        second.timeConstant = c.filterB ? 50.0f : 0.0f;
        OutputConversion job = emphasised();
        job.channels = 2;
        job.emphasis = c.filterA || c.filterB;
        job.bandShape = c.bandShape;
        job.bandShaper = &shaper;
        if (c.oversample) {
            job.output = &scaled.geometry;
            job.scaledChain = &scaled.geometry;
        }
        const int32_t n = job.output->frameLength;
        std::vector<float> scratch[2];
        for (int32_t run = 0; run < 2; ++run) {
            chainSine(0, 341, 1000.0);
            chainSine(1, run == 0 ? 100 : 700, 1000.0);
            block.transformOutput(job);
            scratch[run].assign(transformWork.data(), transformWork.data() + n);
        }
        EXPECT_EQ(scratch[0] == scratch[1], c.lastChannel == 0) << c.what;
    }
}

// The two builds of the output conversion give the same frames bit for bit: the composite
// conversion, the length change into a device format, and both emphasis filters with the band
// shaper after them. The band shaper and the emphasis run their own builds, compared in their
// own tests.
TEST_F(DftBlockEmphasis, BothBuildsGiveTheSameOutputFrames)
{
    if (!ProcessorBuild::wideRuns())
        GTEST_SKIP() << "no AVX2 and FMA here";
    using Build = ProcessorBuild::Build;
    chainSine(1, 300, 5000.0);
    Format device(4458, 2229, 12, 48000.0f, pool);
    first.timeConstant = 50.0f;
    second.timeConstant = 75.0f;
    MpxBandSettings shaping;
    shaping.gain[3] = 0.5f;
    shaping.phase[5] = 0.25f;
    MpxBandShaper shaper{FftContext{nullptr, transformWork.data()}, &shaping};
    OutputConversion composite = plain(chain, scaled);
    composite.composite = true;
    composite.channels = 2;
    OutputConversion resampled = plain(device, device);
    OutputConversion filters = emphasised();
    filters.bandShape = true;
    filters.bandShaper = &shaper;
    const struct {
        const char* name;
        OutputConversion job;
    } cases[] = {{"composite", composite}, {"length change", resampled}, {"emphasis and band shape", filters}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> results[2];
        for (int b = 0; b < 2; ++b) {
            std::fill(work.data(), work.data() + 2 * DftBlock::kFrameStride, -1.0f);
            std::fill(filtered.data(), filtered.data() + 2 * DftBlock::kFrameStride, -1.0f);
            const float* result = block.transformOutputAs(b == 0 ? Build::Baseline : Build::Wide, c.job);
            ASSERT_TRUE(result == work.data() || result == filtered.data());
            results[b].assign(work.data(), work.data() + 2 * DftBlock::kFrameStride);
            results[b].insert(results[b].end(), filtered.data(), filtered.data() + 2 * DftBlock::kFrameStride);
        }
        EXPECT_NE(results[1][1000], -1.0f);
        EXPECT_EQ(std::memcmp(results[0].data(), results[1].data(), sizeof(float) * results[0].size()), 0);
    }
}
