#include "app/FmAnalyserStep.h"

#include "app/FmAnalyserState.h"
#include "dsp/chain/TiltFilter.h"
#include "engine/framework/DelayBank.h"
#include "engine/instance/InstanceProcessor.h"
#include "platform/AlignedAlloc.h"
#include "platform/RealFft.h"
#include "tests/support/HeapCallCounter.h"
#include "tests/support/ToneFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

namespace {

constexpr double kFullScale = 32768.0;

// An FM stereo composite signal at full scale 32768: 0.45 x (L + R) + 0.45 x (L - R) x
// sin(2 theta) + pilot x sin(theta), theta the pilot's phase (pilotHz, from pilotStart radians).
// Left is a 1 kHz tone and right a 2.5 kHz tone, each of its amplitude (a share of full scale).
struct Composite {
    double left = 0.0;
    double right = 0.0;
    double pilot = 0.09;
    double pilotHz = 19000.0;
    double pilotStart = 0.0;

    float at(int64_t n, double rate) const
    {
        const double t = static_cast<double>(n) / rate;
        const double l = left * std::sin(2.0 * M_PI * 1000.0 * t);
        const double r = right * std::sin(2.0 * M_PI * 2500.0 * t);
        const double theta = 2.0 * M_PI * pilotHz * t + pilotStart;
        return static_cast<float>(kFullScale
                                  * (0.45 * (l + r) + 0.45 * (l - r) * std::sin(2.0 * theta) + pilot * std::sin(theta)));
    }
};

// The amplitudes of the 1 kHz (left) and 2.5 kHz (right) tones in each decoded channel.
struct Tones {
    double leftOnLeft, rightOnLeft, leftOnRight, rightOnRight;
};

class FmDemodulation : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(RealFft::acquireTables().ok()); }
    static void TearDownTestSuite() { RealFft::releaseTables(); }

    void SetUp() override { state.setup(maxFftWorkBytes); }

    // Demodulates count samples of the signal with analyser 0, its filters at the rate; the tones
    // of the last second's fifth.
    Tones demodulate(const Composite& c, int64_t count, int32_t rate, int32_t mode = 0, float pilotOffset = 0.0f)
    {
        for (FftBandpass* f : {state.fmPilotFilter[0], state.fmSumFilter[0], state.fmDifferenceFilter[0]})
            f->bandSampleRate = static_cast<float>(rate);
        const int64_t kept = rate / 5;
        std::vector<float> left;
        std::vector<float> right;
        const double increment = FmAnalyserStep::kPilotHz / rate;
        for (int64_t n = 0; n < count; ++n) {
            const FmAnalyserStep::Pair p = FmAnalyserStep::demodulate(state, 0, c.at(n, rate), increment, pilotOffset, mode);
            if (n >= count - kept) {
                left.push_back(p.left);
                right.push_back(p.right);
            }
        }
        auto tone = [rate](const std::vector<float>& x, double hz) { return ToneFit::at(x.data(), x.size(), hz, rate).amplitude; };
        return {tone(left, 1000.0), tone(left, 2500.0), tone(right, 1000.0), tone(right, 2500.0)};
    }

    FmAnalyserState state;
};

// Without a pilot the lock has nothing to follow: the sums stay as set up, the drift at 0, and the
// local pilot runs on by exactly 19000 / rate per sample from phase 0. The carrier is then twice
// that phase projected 7136 samples ahead, so against the signal's own subcarrier it lies
// phi = 4 pi x 19000 x (7136 + 1) / rate off (the phase moves on before it is used), and a left
// tone A comes out as 0.45 A (1 + cos phi) on the left and 0.45 A (1 - cos phi) on the right in
// stereo, as 0.45 A |cos phi| on both in the difference monitor and 0.45 A |sin phi| in the
// quadrature monitor.
TEST_F(FmDemodulation, WithoutAPilotTheCarrierRunsFreeFromPhaseZero)
{
    struct Case {
        int32_t rate;
        int32_t mode;
    };
    const Case cases[] = {{192000, 0}, {192000, -1}, {192000, 1}, {192000, 2}, {192000, 3}, {176400, 0}, {176400, 2}};
    const Composite leftTone{.left = 0.5, .pilot = 0.0};
    const double a = 0.5 * kFullScale;
    for (const Case& c : cases) {
        state.release();
        state.setup(maxFftWorkBytes);
        const int64_t count = 48000;
        const Tones t = demodulate(leftTone, count, c.rate, c.mode);
        const double phi = 4.0 * M_PI * 19000.0 * 7137.0 / c.rate;
        double left = 0.45 * a * (1.0 + std::cos(phi));
        double right = 0.45 * a * (1.0 - std::cos(phi));
        if (c.mode == 1)
            left = right = 0.45 * a * std::fabs(std::cos(phi));
        if (c.mode >= 2)
            left = right = 0.45 * a * std::fabs(std::sin(phi));
        EXPECT_NEAR(t.leftOnLeft, left, 0.005 * a) << c.rate << " mode " << c.mode;
        EXPECT_NEAR(t.leftOnRight, right, 0.005 * a) << c.rate << " mode " << c.mode;
        // What little of the tones leaks through the pilot filter moves nothing that counts.
        EXPECT_NEAR(state.fmSinSum[0], -524288.0, 1.0);
        EXPECT_NEAR(state.fmCosSum[0], 0.0, 1.0);
        EXPECT_NEAR(state.fmPilotDrift[0], 0.0, 1e-9);
        const double freeRun = std::fmod(count * 19000.0 / c.rate, 1.0);
        EXPECT_NEAR(std::remainder(state.fmPilotPhase[0] - freeRun, 1.0), 0.0, 1e-4) << c.rate;
        EXPECT_TRUE(state.fmPilotPhase[0] > -1e-6 && state.fmPilotPhase[0] < 1.0) << "kept within a cycle";
    }
}

// With the pilot the local pilot locks to it (to the pilot filter's output, 8192 samples late);
// projected 7136 samples ahead the carrier then meets the signal's subcarrier at 192 kHz exactly
// (1056 samples are 209 cycles of 38 kHz), whatever phase the pilot starts with, and the channels
// come apart: 0.9 of each tone on its own side. At 176.4 kHz the 1056 samples are 227.48 cycles;
// a pilot offset of 2.2105 samples makes them 227. The pilot offset moves the carrier by its
// samples' worth of 38 kHz: half a cycle changes the sides over. The monitor modes put twice the
// difference on both channels, in phase (0.45 of the tone) or in quadrature (nothing).
TEST_F(FmDemodulation, ALockedPilotAlignsTheCarrierAndSeparatesTheChannels)
{
    struct Case {
        const char* name;
        Composite signal;
        int32_t rate;
        int32_t mode;
        float pilotOffset;
        Tones expected;
    };
    const double a = 0.5 * kFullScale;
    const double separated = 0.9 * a;
    const double difference = 0.45 * a;
    const float halfSubcarrierCycle = static_cast<float>(192000.0 / 38000.0 / 2.0);
    const Case cases[] = {
        {"left tone", {.left = 0.5}, 192000, 0, 0.0f, {separated, 0, 0, 0}},
        {"right tone", {.right = 0.5}, 192000, 0, 0.0f, {0, 0, 0, separated}},
        {"both tones", {.left = 0.5, .right = 0.5}, 192000, 0, 0.0f, {separated, 0, 0, separated}},
        {"pilot from 1 rad", {.left = 0.5, .pilotStart = 1.0}, 192000, 0, 0.0f, {separated, 0, 0, 0}},
        {"176.4 kHz", {.left = 0.5}, 176400, 0, 2.2105f, {separated, 0, 0, 0}},
        {"half a cycle late", {.left = 0.5}, 192000, 0, halfSubcarrierCycle, {0, 0, separated, 0}},
        {"difference monitor", {.left = 0.5, .right = 0.5}, 192000, 1, 0.0f, {difference, difference, difference, difference}},
        {"quadrature monitor", {.left = 0.5}, 192000, 2, 0.0f, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        state.release();
        state.setup(maxFftWorkBytes);
        const Tones t = demodulate(c.signal, 2 * c.rate, c.rate, c.mode, c.pilotOffset);
        const double tolerance = 0.01 * a;
        EXPECT_NEAR(t.leftOnLeft, c.expected.leftOnLeft, tolerance) << c.name;
        EXPECT_NEAR(t.rightOnLeft, c.expected.rightOnLeft, tolerance) << c.name;
        EXPECT_NEAR(t.leftOnRight, c.expected.leftOnRight, tolerance) << c.name;
        EXPECT_NEAR(t.rightOnRight, c.expected.rightOnRight, tolerance) << c.name;
    }
}

// The drift follows the pilot's distance from 19 kHz, in cycles per sample, and the running sums
// stay what they are kept as: the cosine sum the sum of its ring, the sine sum 512 x 1024 below
// the sum of its ring (the ring starts at 1024 per cell, the sum at 0).
// The running sums drop the product a new one overwrites before the new one joins: with a small
// sum and a large leaving product the two orders of the sum round apart, and the step takes the
// first. Two analysers fed alike from set-up stay alike; the second's sums and leaving products
// are then set so that the orders differ for the products the first one just stored.
TEST_F(FmDemodulation, TheLeavingProductGoesBeforeTheNewOneJoins)
{
    const Composite pilot{.left = 0.2};
    const int32_t rate = 192000;
    for (int g : {0, 1})
        for (FftBandpass* f : {state.fmPilotFilter[g], state.fmSumFilter[g], state.fmDifferenceFilter[g]})
            f->bandSampleRate = static_cast<float>(rate);
    const double increment = FmAnalyserStep::kPilotHz / rate;
    const int64_t warm = 10000;
    for (int64_t n = 0; n < warm; ++n)
        for (int g : {0, 1})
            FmAnalyserStep::demodulate(state, g, pilot.at(n, rate), increment, 0.0f, 0);
    const int32_t k = state.fmProductIndex[0];
    ASSERT_EQ(state.fmProductIndex[1], k);
    FmAnalyserStep::demodulate(state, 0, pilot.at(warm, rate), increment, 0.0f, 0);
    const double newSine = state.fmSinProducts[0][k];
    const double newCosine = state.fmCosProducts[0][k];
    ASSERT_GT(std::fabs(newSine), 1.0);
    ASSERT_GT(std::fabs(newCosine), 1.0);

    const double small = 1.0e-3;
    // A leaving product equal to the new one: added first it cancels exactly, taken first it
    // rounds the small sum to the new product's precision.
    const double leavingSine = newSine;
    const double leavingCosine = newCosine;
    ASSERT_NE((small - leavingSine) + newSine, small + (newSine - leavingSine));
    ASSERT_NE((small - leavingCosine) + newCosine, small + (newCosine - leavingCosine));
    state.fmSinSum[1] = small;
    state.fmCosSum[1] = small;
    state.fmSinProducts[1][k] = leavingSine;
    state.fmCosProducts[1][k] = leavingCosine;
    FmAnalyserStep::demodulate(state, 1, pilot.at(warm, rate), increment, 0.0f, 0);
    EXPECT_EQ(state.fmSinProducts[1][k], newSine);
    EXPECT_EQ(state.fmCosProducts[1][k], newCosine);
    EXPECT_EQ(state.fmSinSum[1], (small - leavingSine) + newSine);
    EXPECT_EQ(state.fmCosSum[1], (small - leavingCosine) + newCosine);
}

TEST_F(FmDemodulation, ThePilotLockFollowsThePilotsFrequency)
{
    constexpr int32_t kRate = 192000;
    for (double hz : {19000.0, 19002.0, 18997.0}) {
        state.release();
        state.setup(maxFftWorkBytes);
        demodulate({.left = 0.5, .pilotHz = hz}, 3 * kRate, kRate);
        const double expected = (hz - 19000.0) / kRate;
        EXPECT_NEAR(state.fmPilotDrift[0], expected, 1e-7 + 0.01 * std::fabs(expected)) << hz;
        const double* sines = state.fmSinProducts[0];
        const double* cosines = state.fmCosProducts[0];
        const double sines512 = std::accumulate(sines, sines + 512, 0.0);
        const double cosines512 = std::accumulate(cosines, cosines + 512, 0.0);
        EXPECT_NEAR(state.fmSinSum[0], sines512 - 524288.0, 1e-5) << hz;
        EXPECT_NEAR(state.fmCosSum[0], cosines512, 1e-5) << hz;
        EXPECT_GT(state.fmSinSum[0] + 524288.0, 0.0) << "locked in phase, not against it: " << hz;
    }
}

// The block side: an instance processor's display capture, tilt filters and analyser settings.
class FmAnalyserBlock : public ::testing::Test {
protected:
    static constexpr int32_t kRate = 192000;

    static void SetUpTestSuite() { ASSERT_TRUE(RealFft::acquireTables().ok()); }
    static void TearDownTestSuite() { RealFft::releaseTables(); }

    void SetUp() override
    {
        state.setup(maxFftWorkBytes);
        reference.setup(maxFftWorkBytes);
        p.mpxDecodeEnabled.store(true);
    }

    BlockDelayBuffer& tap(int m) { return *p.delayBank().member(m); }
    static float ringAt(const BlockDelayBuffer& b, int32_t i) { return b.storage.load()->samples[b.wrap(i)]; }

    // Interleaved stereo frames of a composite (both channels alike), from frame `first` on.
    static std::vector<float> block(const Composite& c, int32_t frames, int64_t first = 0, int32_t channels = 2)
    {
        std::vector<float> x(static_cast<std::size_t>(frames) * channels);
        for (int32_t f = 0; f < frames; ++f)
            for (int32_t ch = 0; ch < channels; ++ch)
                x[static_cast<std::size_t>(f) * channels + ch] = c.at(first + f, kRate);
        return x;
    }

    // The pairs the reference state's analyser i makes of the samples, at the rate.
    std::vector<FmAnalyserStep::Pair> expected(const std::vector<float>& samples, int i = 0, int32_t mode = 0)
    {
        for (FftBandpass* f : {reference.fmPilotFilter[i], reference.fmSumFilter[i], reference.fmDifferenceFilter[i]})
            f->bandSampleRate = static_cast<float>(kRate);
        std::vector<FmAnalyserStep::Pair> pairs;
        for (float x : samples)
            pairs.push_back(FmAnalyserStep::demodulate(reference, i, x, 19000.0 / kRate, 0.0f, mode));
        return pairs;
    }
    static std::vector<float> firstChannel(const std::vector<float>& x, int32_t channels = 2)
    {
        std::vector<float> out;
        for (std::size_t i = 0; i < x.size(); i += static_cast<std::size_t>(channels))
            out.push_back(x[i]);
        return out;
    }

    InstanceProcessor p;
    FmAnalyserState state;
    FmAnalyserState reference;
    const Composite signal{.left = 0.4, .right = 0.1};
};

// The step runs above 120,000 Hz while the first analyser is on; the second alone switches
// nothing on. A block it runs on counts as decoded when an analyser that is on writes its audio.
TEST_F(FmAnalyserBlock, TheAnalysersRunAboveTheRateThresholdWhileTheFirstIsOn)
{
    struct Case {
        const char* name;
        int32_t rate;
        bool first;
        bool second;
        bool firstWrites;
        bool runs;
        bool decoded;
    };
    const Case cases[] = {
        {"192 kHz", 192000, true, false, true, true, true},
        {"120 kHz", 120000, true, false, true, false, false},
        {"120.001 kHz", 120001, true, false, true, true, true},
        {"the second alone", 192000, false, true, true, false, false},
        {"not writing", 192000, true, false, false, true, false},
    };
    for (const Case& c : cases) {
        p.mpxDecodeEnabled.store(c.first);
        p.mpxDecode2Enabled = c.second;
        p.mpxDecodeWritesBlock = c.firstWrites;
        const std::vector<float> in = block(signal, 300);
        std::vector<float> x = in;
        const int32_t inputTap = tap(20).stagingFill() + tap(20).writeIndex();
        EXPECT_EQ(FmAnalyserStep::run(state, p, x.data(), nullptr, 300, 2, c.rate), c.decoded) << c.name;
        EXPECT_EQ(tap(20).stagingFill() + tap(20).writeIndex() != inputTap, c.runs) << c.name;
        // The filters' lag: the first decoded 8192 samples are silence.
        EXPECT_EQ(x[0] == 0.0f && x[599] == 0.0f, c.decoded) << c.name;
        if (!c.decoded) {
            EXPECT_EQ(x, in) << c.name;
        }
    }
}

// However the frames come in blocks, every frame is taken in order, once, by chunks of at most
// 256: the block carries the pairs that a sample by sample demodulation gives, and the output
// capture their left values. After each chunk every tap marker of the captures it wrote stands
// at the capture's newest sample, and the analyser's captures have no display delay.
TEST_F(FmAnalyserBlock, ChunksOfAtMost256FramesDemodulateEveryFrameOnce)
{
    constexpr int32_t kFrames = 9000;
    const std::vector<float> all = block(signal, kFrames);
    const std::vector<FmAnalyserStep::Pair> want = expected(firstChannel(all));
    for (int32_t size : {1, 88, 255, 256, 257, 600, 4096}) {
        state.release();
        state.setup(maxFftWorkBytes);
        tap(20).setDisplayDelay(0.5f);
        tap(21).setDisplayDelay(0.5f);
        const int32_t output = tap(21).writeIndex();
        std::vector<float> x = all;
        for (int32_t first = 0; first < kFrames; first += size) {
            const int32_t n = std::min(size, kFrames - first);
            ASSERT_TRUE(FmAnalyserStep::run(state, p, x.data() + 2 * first, nullptr, n, 2, kRate));
            for (int m : {20, 21}) {
                for (int k = 0; k < 17; ++k)
                    ASSERT_EQ(tap(m).positionSnapshot(k), tap(m).writeIndex()) << size << " tap " << m;
            }
        }
        ASSERT_EQ(tap(21).writeIndex(), tap(21).wrap(int64_t{output} + kFrames)) << size;
        for (int32_t f = 0; f < kFrames; ++f) {
            ASSERT_EQ(x[2 * f], want[f].left) << size << " frame " << f;
            ASSERT_EQ(x[2 * f + 1], want[f].right) << size << " frame " << f;
            ASSERT_EQ(ringAt(tap(21), output + f), want[f].left) << size << " frame " << f;
        }
        EXPECT_EQ(tap(20).displayDelay(), 0.0f);
        EXPECT_EQ(tap(21).displayDelay(), 0.0f);
    }
    EXPECT_NE(want[kFrames - 1].left, 0.0f) << "decoded audio, past the filters' lag";
}

// While the input's tilt correction is on, the raw input goes to its raw capture, the tilted one
// to its tilted capture, and the tilted one is analysed; while it is off neither capture takes a
// sample (their markers still move to their newest one) and the raw input is analysed.
TEST_F(FmAnalyserBlock, TheTiltedInputIsCapturedAndAnalysed)
{
    for (bool tiltOn : {true, false}) {
        state.release();
        state.setup(maxFftWorkBytes);
        reference.release();
        reference.setup(maxFftWorkBytes);
        p.settings.inputTiltOn = tiltOn;
        p.commitSettings();
        p.takeBlockSettings();
        TiltFilter& tilt = *p.tiltFilter(0);
        TiltFilter check;
        for (TiltFilter* f : {&tilt, &check}) {
            f->setRc(0.002f);
            f->sampleRate = static_cast<float>(kRate);
            f->updateCoefficients();
        }
        for (int m : {6, 8})
            tap(m).snapshotPosition(3);
        const int32_t raw = tap(8).writeIndex();
        const int32_t tilted = tap(6).writeIndex();
        constexpr int32_t kFrames = 700;
        std::vector<float> x = block(signal, kFrames);
        const std::vector<float> input = firstChannel(x);
        std::vector<float> analysed = input;
        if (tiltOn) {
            for (float& v : analysed)
                v = check.processSample(v, 0);
        }
        ASSERT_TRUE(FmAnalyserStep::run(state, p, x.data(), nullptr, kFrames, 2, kRate));
        const std::vector<FmAnalyserStep::Pair> want = expected(analysed);
        for (int32_t f = 0; f < kFrames; ++f)
            ASSERT_EQ(x[2 * f], want[f].left) << tiltOn << " frame " << f;
        EXPECT_EQ(tap(8).writeIndex(), tap(8).wrap(raw + (tiltOn ? kFrames : 0))) << tiltOn;
        EXPECT_EQ(tap(6).writeIndex(), tap(6).wrap(tilted + (tiltOn ? kFrames : 0))) << tiltOn;
        for (int m : {6, 8})
            EXPECT_EQ(tap(m).positionSnapshot(3), tap(m).writeIndex()) << tiltOn << " tap " << m;
        if (tiltOn) {
            for (int32_t f = 0; f < kFrames; ++f) {
                ASSERT_EQ(ringAt(tap(8), raw + f), input[f]) << f;
                ASSERT_EQ(ringAt(tap(6), tilted + f), analysed[f]) << f;
            }
            EXPECT_NE(analysed[kFrames - 1], input[kFrames - 1]) << "the filter tilts";
        }
    }
}

// An analyser takes its input from the second input when it is set to it and the block has one,
// with that input's captures and tilt switch; otherwise from the main input.
TEST_F(FmAnalyserBlock, EachAnalyserTakesItsSource)
{
    struct Case {
        const char* name;
        int32_t source;
        bool withSecond;
        bool fromSecond;
    };
    const Case cases[] = {
        {"main input", 1, true, false},
        {"second input", 2, true, true},
        {"second input, none in the block", 2, false, false},
    };
    for (const Case& c : cases) {
        state.release();
        state.setup(maxFftWorkBytes);
        reference.release();
        reference.setup(maxFftWorkBytes);
        p.mpxDecodeInput = c.source;
        p.settings.inputTiltOn = true;
        p.commitSettings();
        p.takeBlockSettings();
        p.input2TiltOn = true;
        constexpr int32_t kFrames = 500;
        std::vector<float> x = block(signal, kFrames);
        const std::vector<float> second = block({.left = 0.1, .right = 0.3}, kFrames, 777);
        const int32_t main8 = tap(8).writeIndex();
        const int32_t second9 = tap(9).writeIndex();
        const std::vector<float> source = firstChannel(c.fromSecond ? second : x);
        ASSERT_TRUE(FmAnalyserStep::run(state, p, x.data(), c.withSecond ? second.data() : nullptr, kFrames, 2, kRate));
        const std::vector<FmAnalyserStep::Pair> want = expected(source);
        for (int32_t f = 0; f < kFrames; ++f)
            ASSERT_EQ(x[2 * f + 1], want[f].right) << c.name << " frame " << f;
        EXPECT_EQ(tap(9).writeIndex() != second9, c.fromSecond) << c.name;
        EXPECT_EQ(tap(8).writeIndex() != main8, !c.fromSecond) << c.name;
        EXPECT_EQ(ringAt(tap(c.fromSecond ? 9 : 8), (c.fromSecond ? second9 : main8) + kFrames - 1), source.back())
            << c.name;
    }
}

// With both analysers the one that writes its audio runs last, so that the other reads the block
// as it came; each feeds its own captures.
TEST_F(FmAnalyserBlock, WithBothAnalysersTheWritingOneRunsLast)
{
    for (int writer : {0, 1}) {
        state.release();
        state.setup(maxFftWorkBytes);
        reference.release();
        reference.setup(maxFftWorkBytes);
        p.mpxDecodeBoth = true;
        p.mpxDecode2Enabled = true;
        p.mpxDecode2Input = 1;
        p.mpxDecodeWritesBlock = false;
        p.mpxDecodeOutputIndex = writer;
        constexpr int32_t kFrames = 9000;
        std::vector<float> x = block(signal, kFrames);
        const std::vector<float> input = firstChannel(x);
        const int32_t out[2] = {tap(21).writeIndex(), tap(23).writeIndex()};
        ASSERT_TRUE(FmAnalyserStep::run(state, p, x.data(), nullptr, kFrames, 2, kRate));
        const std::vector<FmAnalyserStep::Pair> want[2] = {expected(input, 0), expected(input, 1)};
        for (int32_t f = 0; f < kFrames; ++f) {
            ASSERT_EQ(x[2 * f], want[writer][f].left) << writer << " frame " << f;
            for (int i : {0, 1})
                ASSERT_EQ(ringAt(tap(i == 0 ? 21 : 23), out[i] + f), want[i][f].left) << writer << " analyser " << i;
        }
        EXPECT_NE(want[writer][kFrames - 1].left, input[kFrames - 1]);
    }
}

// Demodulation needs a stereo block and an analyser with its three filters; otherwise the chunks
// only go to the analyser's input capture, and the block stays as it came (it still counts as
// decoded: an analyser that writes its audio ran on it).
TEST_F(FmAnalyserBlock, WithoutAStereoBlockOrAFilterOnlyTheInputCaptureTakesTheChunks)
{
    struct Case {
        const char* name;
        int32_t channels;
        bool sumFilter;
    };
    for (const Case& c : {Case{"mono", 1, true}, Case{"four channels", 4, true}, Case{"no sum filter", 2, false}}) {
        state.release();
        state.setup(maxFftWorkBytes);
        if (!c.sumFilter) {
            delete_aligned(state.fmSumFilter[0]);
            state.fmSumFilter[0] = nullptr;
        }
        const std::vector<float> in = block(signal, 300, 0, c.channels);
        std::vector<float> x = in;
        const int32_t input = tap(20).stagingFill() + tap(20).writeIndex();
        // A sample of another writer, past the output capture's markers.
        tap(21).pushSample(1.0f);
        const int32_t output = tap(21).writeIndex();
        EXPECT_TRUE(FmAnalyserStep::run(state, p, x.data(), nullptr, 300, c.channels, kRate)) << c.name;
        EXPECT_EQ(x, in) << c.name;
        EXPECT_NE(tap(20).stagingFill() + tap(20).writeIndex(), input) << c.name;
        EXPECT_EQ(tap(21).writeIndex(), output) << c.name;
        for (int k = 0; k < 17; ++k)
            EXPECT_EQ(tap(21).positionSnapshot(k), output) << c.name << " marker " << k;
    }
}

// The step on the processing thread: with both analysers, both tilt corrections on and a second
// input, block after block, it touches no heap.
TEST_F(FmAnalyserBlock, TouchesNoHeap)
{
    p.mpxDecodeBoth = true;
    p.mpxDecode2Enabled = true;
    p.settings.inputTiltOn = true;
    p.commitSettings();
    p.takeBlockSettings();
    p.input2TiltOn = true;
    std::vector<float> x = block(signal, 1024);
    const std::vector<float> second = block(signal, 1024, 99);
    FmAnalyserStep::run(state, p, x.data(), second.data(), 1024, 2, kRate);
    HeapCallCounter counter;
    for (int b = 0; b < 40; ++b)
        FmAnalyserStep::run(state, p, x.data(), second.data(), 1024, 2, kRate);
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
}

} // namespace
