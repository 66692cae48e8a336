#include "dsp/spectral/MpxBandShaper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <vector>

#include "SpectralTestSupport.h"
#include "tests/support/HeapCallCounter.h"

namespace {

class MpxBandShaperTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { transforms = new TransformTables(); }
    static void TearDownTestSuite() { delete transforms; }

    // Shapes a random frame of 2^order samples; returns the complex gain of every bin below
    // Nyquist (output spectrum over input spectrum).
    std::vector<std::complex<double>> binGains(int32_t order, float rate)
    {
        const int32_t N = 1 << order;
        input = randomSignal(static_cast<size_t>(N), 1000.0f);
        output.assign(static_cast<size_t>(N) + 2, 0.0f);
        shaper.process(order, rate, input.data(), output.data());
        std::vector<float> in(static_cast<size_t>(N) + 2);
        std::vector<float> out(static_cast<size_t>(N) + 2);
        RealFft::forOrder(order)->forward(input.data(), in.data(), nullptr);
        RealFft::forOrder(order)->forward(output.data(), out.data(), nullptr);
        std::vector<std::complex<double>> gains(static_cast<size_t>(N / 2));
        for (int32_t k = 0; k < N / 2; ++k)
            gains[static_cast<size_t>(k)] = std::complex<double>(out[2 * k], out[2 * k + 1])
                / std::complex<double>(in[2 * k], in[2 * k + 1]);
        return gains;
    }
    int32_t binOf(float hz, int32_t order, float rate) const { return static_cast<int32_t>(hz * (1 << order) / rate); }

    static TransformTables* transforms;
    std::vector<float> scratch = std::vector<float>(maxFftWorkBytes / sizeof(float));
    MpxBandSettings settings;
    MpxBandShaper shaper{FftContext{nullptr, scratch.data()}, &settings};
    std::vector<float> input;
    std::vector<float> output;
};

TransformTables* MpxBandShaperTest::transforms = nullptr;

TEST_F(MpxBandShaperTest, Defaults_PassTheFrameWithoutItsNyquistComponent)
{
    const int32_t N = 4096;
    binGains(12, 192000.0f);
    double nyquist = 0.0;
    for (int32_t n = 0; n < N; ++n)
        nyquist += (n % 2 == 0 ? 1.0 : -1.0) * input[static_cast<size_t>(n)];
    nyquist /= N;
    for (int32_t n = 0; n < N; ++n)
        EXPECT_NEAR(output[static_cast<size_t>(n)], input[static_cast<size_t>(n)] - (n % 2 == 0 ? nyquist : -nyquist), 2e-3);
    EXPECT_EQ(output[N], 0.0f);
    EXPECT_EQ(output[N + 1], 0.0f);
    EXPECT_EQ(shaper.frameOrder, 12);
    EXPECT_EQ(shaper.frameLength, 4096);
    EXPECT_EQ(shaper.halfLength, 2048);
    EXPECT_EQ(shaper.sampleRate, 192000.0f);
}

TEST_F(MpxBandShaperTest, HalfTurnOnEveryPoint_NegatesTheFrame)
{
    for (int32_t k = 1; k <= 19; ++k)
        settings.phase[k] = 1.0f;
    for (const std::complex<double>& g : binGains(11, 192000.0f))
        EXPECT_NEAR(std::abs(g + 1.0), 0.0, 1e-4);
}

TEST_F(MpxBandShaperTest, GainsInterpolateInBinIndexBetweenThePoints)
{
    // N = 2048 at 192 kHz: the points below 80 Hz fall on bin 0, so bin 0 takes point 3.
    for (int32_t k = 1; k <= 19; ++k)
        settings.gain[k] = static_cast<float>(k);
    const auto g = binGains(11, 192000.0f);
    EXPECT_NEAR(g[0].real(), 3.0, 1e-4);
    EXPECT_NEAR(g[1].real(), 4.0, 1e-4);
    EXPECT_NEAR(g[2].real(), 4.5, 1e-4);
    EXPECT_NEAR(g[3].real(), 5.0, 1e-4);
    // Beyond 57 kHz point 19 holds.
    EXPECT_NEAR(g[static_cast<size_t>(binOf(80000.0f, 11, 192000.0f))].real(), 19.0, 1e-3);
}

TEST_F(MpxBandShaperTest, SingleSidebandModesShapeTheSubcarrierRegion)
{
    const float rate = 192000.0f;
    const int32_t order = 13;
    // A bin (23.4 Hz) moves the gain by up to 0.006 on the steepest slopes (1 over 4000 Hz).
    const double kBinStep = 0.006;
    const struct {
        const char* name;
        int32_t mode;
        int32_t band;
        double at21k, at28k, at40500, at48k, at55k;
    } cases[] = {
        {"mode 4", 4, 0, 1.5, 2.0, 0.5, 0.0, 0.5},
        {"mode -1, band -2", -1, -2, 1.5, 2.0, 0.5, 0.0, 0.5},
        {"mode 5", 5, 0, 0.5, 0.0, 1.5, 2.0, 1.5},
        {"mode -1, band -3", -1, -3, 0.5, 0.0, 1.5, 2.0, 1.5},
        {"mode -1, band 7", -1, 7, 1.0, 1.0, 1.0, 1.0, 1.0},
    };
    for (const auto& c : cases) {
        settings.testMode = c.mode;
        settings.testBand = c.band;
        const auto g = binGains(order, rate);
        auto at = [&](float hz) { return std::abs(g[static_cast<size_t>(binOf(hz, order, rate))]); };
        EXPECT_NEAR(at(21000.0f), c.at21k, kBinStep) << c.name;
        EXPECT_NEAR(at(28000.0f), c.at28k, kBinStep) << c.name;
        EXPECT_NEAR(at(40500.0f), c.at40500, kBinStep) << c.name;
        EXPECT_NEAR(at(48000.0f), c.at48k, kBinStep) << c.name;
        EXPECT_NEAR(at(55000.0f), c.at55k, kBinStep) << c.name;
    }
}

TEST_F(MpxBandShaperTest, PilotPhaseMode_TurnsThePilotAndAlignsTheSubcarrier)
{
    for (int32_t k = 1; k <= 19; ++k)
        settings.phase[k] = 0.5f;
    settings.testMode = 3;
    const auto g = binGains(13, 192000.0f);
    const auto at = [&](float hz) { return g[static_cast<size_t>(binOf(hz, 13, 192000.0f))]; };
    // A lag of theta multiplies the bin by exp(-i theta).
    EXPECT_NEAR(std::arg(at(19000.0f)), -0.75 * M_PI, 1e-3);
    EXPECT_NEAR(std::arg(at(10240.0f)), -0.5 * M_PI, 1e-3);
    EXPECT_NEAR(std::arg(at(40500.0f)), 0.0, 1e-3);
    EXPECT_NEAR(std::abs(at(19000.0f)), 1.0, 1e-4);
}

TEST_F(MpxBandShaperTest, RatesAbove384kLeaveTheTopBinsUnchanged)
{
    for (int32_t k = 1; k <= 19; ++k)
        settings.gain[k] = 0.5f;
    const auto g = binGains(12, 768000.0f);
    for (int32_t k = 0; k < 1024; ++k)
        EXPECT_NEAR(std::abs(g[static_cast<size_t>(k)]), 0.5, 1e-4) << k;
    for (int32_t k = 1024; k < 2048; ++k)
        EXPECT_NEAR(std::abs(g[static_cast<size_t>(k)] - 1.0), 0.0, 1e-4) << k;
}

TEST_F(MpxBandShaperTest, RateThatIsNotPositiveGivesSilence)
{
    for (float rate : {0.0f, -48000.0f, std::numeric_limits<float>::quiet_NaN()}) {
        std::vector<float> in(1026, 5.0f);
        std::vector<float> out(1026, 3.0f);
        shaper.process(9, 192000.0f, in.data(), out.data());
        shaper.process(10, rate, in.data(), out.data());
        for (float v : out)
            EXPECT_EQ(v, 0.0f) << rate;
        // The refused frame leaves the geometry of the last shaped one.
        EXPECT_EQ(shaper.frameOrder, 9) << rate;
        EXPECT_EQ(shaper.sampleRate, 192000.0f) << rate;
    }
}

TEST_F(MpxBandShaperTest, ResetRestartsTheTonePhaseAndDropsTheAttenuation)
{
    shaper.tonePhase = 2.5;
    shaper.toneAttenuation = 0.5f;
    shaper.runFlag = 1;
    shaper.reset();
    EXPECT_EQ(shaper.tonePhase, 0.0);
    EXPECT_EQ(shaper.toneAttenuation, 0.0f);
    EXPECT_EQ(shaper.runFlag, 0);
    EXPECT_EQ(shaper.settings, &settings) << "the settings stay linked";
}

// The shaper's own fields follow the header: the attenuation, the phase, the settings last.
TEST_F(MpxBandShaperTest, TheFieldsFollowTheHeaderInTheirOrder)
{
    const auto at = [this](const void* field) {
        return reinterpret_cast<const char*>(field) - reinterpret_cast<const char*>(&shaper);
    };
    EXPECT_LT(at(&shaper.hopShift), at(&shaper.toneAttenuation));
    EXPECT_LT(at(&shaper.toneAttenuation), at(&shaper.tonePhase));
    EXPECT_LT(at(&shaper.tonePhase), at(&shaper.settings));
}

}  // namespace

namespace {

// The turn of a bin takes both the sine and the cosine of its angle in single precision. A
// quarter-rate cosine of 8 samples lies in bin 2 alone, the first bin of the 10240 Hz point at
// 40960 Hz, so the frame comes back as (cos, sin, -cos, -sin) of that point's angle. The phases
// are ones whose double-precision sine, narrowed, differs in the last bit.
TEST_F(MpxBandShaperTest, TheTurnOfABinTakesTheSinglePrecisionSineOfItsAngle)
{
    for (const float phase : {0.09375f, 0.82f, 0.1796875f}) {
        settings.phase[10] = phase;
        const float theta = 3.1415927f * phase;
        const float c = std::cos(theta);
        const float s = std::sin(theta);
        std::vector<float> frame = {1.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f};
        shaper.process(3, 40960.0f, frame.data(), frame.data());
        EXPECT_EQ(frame[0], c) << phase;
        EXPECT_EQ(frame[1], s) << phase;
        EXPECT_EQ(frame[2], -c) << phase;
        EXPECT_EQ(frame[3], -s) << phase;
    }
}

}  // namespace

// The two builds shape to the same frame bit for bit, with gains and phase lags between the
// points and in the single-sideband and pilot-phase modes, in place and apart. Neither allocates.
TEST_F(MpxBandShaperTest, BothBuildsShapeToTheSameFrame)
{
    if (!ProcessorBuild::wideRuns())
        GTEST_SKIP() << "no AVX2 and FMA here";
    using Build = ProcessorBuild::Build;
    for (int32_t i = 1; i < 20; ++i) {
        settings.gain[i] = 0.5f + 0.07f * static_cast<float>(i);
        settings.phase[i] = 0.013f * static_cast<float>(i * i);
    }
    const struct {
        int32_t mode, band;
        bool inPlace;
    } cases[] = {{0, 0, false}, {4, 0, true}, {-1, -3, false}, {3, 0, true}};
    const std::vector<float> x = randomSignal(8192, 1000.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        settings.testMode = c.mode;
        settings.testBand = c.band;
        std::vector<float> results[2];
        for (int b = 0; b < 2; ++b) {
            std::vector<float> src(x.begin(), x.end());
            src.resize(8192 + 2, 0.0f);
            results[b].assign(8192 + 2, -1.0f);
            float* dst = c.inPlace ? src.data() : results[b].data();
            HeapCallCounter counter;
            shaper.processAs(b == 0 ? Build::Baseline : Build::Wide, 13, 192000.0f, src.data(), dst);
            const HeapCalls calls = counter.calls();
            EXPECT_EQ(calls.total(), 0) << calls;
            if (c.inPlace)
                results[b] = src;
        }
        EXPECT_NE(results[1][100], x[100]);
        EXPECT_EQ(std::memcmp(results[0].data(), results[1].data(), sizeof(float) * results[0].size()), 0);
    }
}
