// The self-test's sending and checking sides, and the two joined back to back through a report.
#include "tests/settings/ScratchFolder.h"

#include <gtest/gtest.h>

#include <type_traits>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "DftBlockFixture.h"
#include "SpectralTestSupport.h"
#include "tests/support/HeapCallCounter.h"
#include "dsp/spectral/SelfTest.h"
#include "dsp/chain/FftFrameBlock.h"
#include "platform/AlignedAlloc.h"
#include "dsp/spectral/SelfTestAnalyser.h"
#include "dsp/spectral/SelfTestEventQueue.h"
#include "dsp/spectral/SelfTestReport.h"
#include "dsp/spectral/SelfTestRunner.h"
#include "dsp/spectral/SelfTestSettings.h"
#include "dsp/spectral/StftGeometry.h"
#include "dsp/chain/FftContext.h"
#include "dsp/spectral/TestSignalNames.h"
#include "dsp/spectral/WindowTables.h"

namespace {

// An input geometry of frames frames without overlap at rate: the block's frames are all new.
StftGeometry inputGeometry(int32_t frames, float rate)
{
    StftGeometry g;
    g.frameLength = frames;
    g.overlapLength = 0;
    g.sampleRate = rate;
    return g;
}

constexpr int32_t kStride = SelfTestAnalyser::kPlaneStride;

class SelfTestTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { transforms = new TransformTables(); }
    static void TearDownTestSuite() { delete transforms; }
    void SetUp() override
    {
        sender.reset();
        sender.startAllPaths();
        settings.send = true;
        settings.check = true;
        ASSERT_TRUE(checker.prepare());
    }
    bool send(int32_t path, int32_t frames = 2048, float rate = 48000.0f)
    {
        return sender.processBlock({frames, rate, 11}, path, 2, frames, buffer.data());
    }
    // A second of silence of channels into the checker.
    void hearSilence(int32_t channels)
    {
        std::vector<float> silence(2 * static_cast<size_t>(kStride));
        for (int i = 0; i < 24; ++i)
            checker.processBlock(silence.data(), kStride, channels, 2048, 48000.0f);
    }
    // Events of one kind waiting in the queue (the queue is emptied).
    int drainCount(SelfTestEvent::Kind kind)
    {
        int n = 0;
        SelfTestEvent e;
        while (events.pop(e))
            n += e.kind == kind ? 1 : 0;
        return n;
    }

    static TransformTables* transforms;
    SelfTestSettings settings;
    SelfTestEventQueue events;
    SelfTestAnalyser sender{&settings, &events};
    SelfTestRunner checker{&settings, &events};
    AlignedFloats buffer{2 * kStride};
};

TransformTables* SelfTestTest::transforms = nullptr;

TEST_F(SelfTestTest, ResetLoadsTheScriptAndParksTheCursors)
{
    SelfTestAnalyser fresh(&settings, nullptr);
    // What a run leaves behind: the reset puts it back, but for the step slots beyond an
    // entry's count, which it does not write.
    fresh.script[1].steps[7] = 99;
    fresh.reportValues[0] = 5;
    fresh.reportValues[1] = 6;
    fresh.run = SelfTestAnalyser::kRunStart;
    fresh.reset();
    EXPECT_EQ(fresh.script[1].steps[7], 99) << "a step slot beyond the count is left as it is";
    EXPECT_EQ(fresh.reportValues[0], 0);
    EXPECT_EQ(fresh.reportValues[1], 0);
    for (int32_t p = 0; p < SelfTestAnalyser::kPaths; ++p) {
        EXPECT_EQ(fresh.cursorEntry[p], 0);
        EXPECT_EQ(fresh.cursorPosition[p], -1);
        EXPECT_EQ(fresh.cursorElapsed[p], 0.0f);
    }
    const float durations[28] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0.5f, 0.25f, 0, 20, 20, 20, 20, 20, 20, 30, 30, 30, 30, 0};
    for (int32_t s = 0; s < 28; ++s)
        EXPECT_EQ(fresh.stepDuration[s], durations[s]) << s;
    EXPECT_EQ(fresh.script[0].count, 1);
    EXPECT_EQ(fresh.script[1].count, 3);
    EXPECT_EQ(fresh.script[12].count, 3);
    EXPECT_EQ(fresh.script[13].count, 0);
    for (int32_t k = 2; k <= 11; ++k) {
        const int32_t steps[5] = {13, k, 14, k + 15, 15};
        ASSERT_EQ(fresh.script[k].count, 5);
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_EQ(fresh.script[k].steps[i], steps[i]) << k;
    }
    float total = 0.0f;
    for (int32_t k = 1; k <= 12; ++k)
        for (int32_t i = 0; i < fresh.script[k].count; ++i)
            total += fresh.stepDuration[fresh.script[k].steps[i]];
    EXPECT_EQ(total, 272.5f);
    EXPECT_FALSE(fresh.run.running);
    EXPECT_FALSE(fresh.run.finished);
    EXPECT_EQ(fresh.run.seconds, 0.0f);
    EXPECT_EQ(fresh.run.blocks, 0);
}

TEST_F(SelfTestTest, RunIsCountedFromItsFirstBlockToTheEndOfTheScript)
{
    EXPECT_TRUE(sender.run.running) << "started with the paths";
    settings.send = false;
    EXPECT_FALSE(send(0));
    EXPECT_FALSE(sender.run.running) << "no run while sending is off";
    settings.send = true;
    ASSERT_TRUE(send(0));
    EXPECT_TRUE(sender.run.running);
    EXPECT_EQ(sender.run.blocks, 1);
    EXPECT_FLOAT_EQ(sender.run.seconds, 2048.0f / 48000.0f);
    send(1);
    EXPECT_EQ(sender.run.blocks, 1) << "counted on path 0 only";
    int32_t blocks = 1;
    while (send(0) && blocks < 100000)
        ++blocks;
    EXPECT_FALSE(sender.run.running);
    EXPECT_TRUE(sender.run.finished);
    EXPECT_EQ(sender.run.blocks, blocks);
    // A float summed over some 6400 blocks: within a tenth of a second of the audio time.
    EXPECT_NEAR(sender.run.seconds, blocks * 2048.0 / 48000.0, 0.1);
    EXPECT_FALSE(send(0));
    EXPECT_TRUE(sender.run.finished) << "the ended run stays ended";
}

TEST_F(SelfTestTest, SendingOffOrAPathBeyondTheFourthIsNotSubstituted)
{
    settings.send = false;
    sender.cursorEntry[1] = 7;
    sender.cursorPosition[1] = 3;
    EXPECT_FALSE(send(1));
    EXPECT_EQ(sender.cursorEntry[1], 1);
    EXPECT_EQ(sender.cursorPosition[1], 0);
    settings.send = true;
    EXPECT_TRUE(send(1));
    EXPECT_FALSE(send(4));
    EXPECT_FALSE(settings.send.load()) << "a path beyond the fourth switches sending off";
}

TEST_F(SelfTestTest, WholeScriptPlaysInAudioTimeAndEnds)
{
    int32_t blocks = 0;
    while (send(0) && blocks < 100000)
        ++blocks;
    const double seconds = blocks * 2048.0 / 48000.0;
    // Each step ends on the first block past its duration.
    EXPECT_GT(seconds, 272.5);
    EXPECT_LT(seconds, 272.5 + 45 * 2048.0 / 48000.0);
    EXPECT_EQ(sender.cursorEntry[0], 0);
    EXPECT_EQ(sender.cursorPosition[0], -1);
    EXPECT_EQ(drainCount(SelfTestEvent::Kind::Flush), 12) << "one write per entry";
    EXPECT_FALSE(send(0)) << "the ended script stays ended";
    settings.testType = SelfTestSettings::kGlitch;
    buffer[0] = -1.0f;
    EXPECT_FALSE(send(0)) << "an ended path keeps the chain output under the Glitch type too";
    EXPECT_EQ(buffer[0], -1.0f) << "nothing written";
    settings.testType = SelfTestSettings::kStandard;
    EXPECT_TRUE(send(1)) << "each path keeps its own place";
}

// The object's flush hands the report to its writer: one flush event in the report queue, and
// nothing without a queue.
TEST_F(SelfTestTest, TheObjectsFlushIsQueuedForTheReportWriter)
{
    sender.flushReport();
    checker.flushReport();
    EXPECT_EQ(drainCount(SelfTestEvent::Kind::Flush), 2);
    SelfTestAnalyser alone{&settings, nullptr};
    alone.flushReport();
    EXPECT_EQ(drainCount(SelfTestEvent::Kind::Flush), 0);
}

TEST_F(SelfTestTest, EntryTwoSilenceIdentificationToneAndTestTone)
{
    sender.cursorEntry[0] = 2;
    std::vector<float> window(2048);
    build_hann_window(window.data(), 2048, 1024);
    auto strongestHz = [&]() {
        std::vector<float> spectrum(2050);
        std::vector<float> x(buffer.data(), buffer.data() + 2048);
        for (int32_t i = 0; i < 2048; ++i)
            x[static_cast<size_t>(i)] *= window[static_cast<size_t>(i)];
        RealFft::forOrder(11)->forward(x.data(), spectrum.data(), nullptr);
        int32_t best = 0;
        for (int32_t k = 1; k <= 1024; ++k)
            if (std::hypot(spectrum[2 * k], spectrum[2 * k + 1]) > std::hypot(spectrum[2 * best], spectrum[2 * best + 1]))
                best = k;
        return best * 48000.0 / 2048.0;
    };
    auto peak = [&]() {
        float p = 0.0f;
        for (int32_t i = 0; i < 2048; ++i)
            p = std::max(p, std::fabs(buffer[static_cast<size_t>(i)]));
        return p;
    };
    ASSERT_TRUE(send(0));  // step 13: silence
    EXPECT_EQ(peak(), 0.0f);
    while (sender.cursorPosition[0] == 0)
        send(0);
    send(0);  // step 2: the identification tone of entry 2
    EXPECT_NEAR(strongestHz(), 3000.0, 24.0);
    EXPECT_NEAR(peak(), 4096.0f, 10.0f);
    EXPECT_EQ(buffer[static_cast<size_t>(kStride + 100)], buffer[100]) << "both planes";
    while (sender.cursorPosition[0] != 3)
        send(0);
    send(0);  // step 17: the sweep at -18 dB, from 20 Hz ...
    EXPECT_LT(strongestHz(), 100.0);
    EXPECT_NEAR(peak(), 4096.0f, 10.0f);
    while (sender.cursorElapsed[0] < 19.9f)
        send(0);
    send(0);  // ... to 20 kHz
    EXPECT_GT(strongestHz(), 19000.0);
    EXPECT_NEAR(peak(), 4096.0f, 10.0f);
}

// The sequence's steady steps as sent, on both channels: the identification tones at 1500 Hz
// times the tone number (the step code, which is the entry's number) at 4096, entry 10's steady
// tone, entry 11's five tones at 4096 each, and the silences around them, with nothing else in
// any of them.
TEST_F(SelfTestTest, SteadyStepsSendTheirTonesAndNothingElse)
{
    const struct {
        int32_t entry;
        int32_t position;
        std::vector<double> tones;
        double level;
    } cases[] = {
        {1, 0, {}, 0.0},  // step 13
        {1, 1, {1500.0}, 4096.0},
        {2, 1, {3000.0}, 4096.0},
        {7, 1, {10500.0}, 4096.0},
        {12, 1, {18000.0}, 4096.0},
        {3, 2, {}, 0.0},  // step 14
        {5, 4, {}, 0.0},  // step 15
        {10, 3, {5000.0}, 16384.0},
        {11, 3, {1234.0, 2098.0, 3333.0, 4208.0, 5319.0}, 4096.0},
    };
    constexpr int32_t kBlocks = 4;
    constexpr int32_t kFrames = kBlocks * 2048;
    constexpr double kRate = 48000.0;
    std::vector<float> window(kFrames);
    build_hann_window(window.data(), kFrames, kFrames / 2);
    double windowSum = 0.0;
    for (const float w : window)
        windowSum += w;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "entry " << c.entry << ", position " << c.position);
        SetUp();
        sender.cursorEntry[0] = c.entry;
        sender.cursorPosition[0] = c.position;
        std::vector<float> planes[2];
        for (int32_t b = 0; b < kBlocks; ++b) {
            ASSERT_TRUE(send(0));
            for (int32_t p = 0; p < 2; ++p)
                planes[p].insert(planes[p].end(), buffer.data() + p * kStride, buffer.data() + p * kStride + 2048);
        }
        ASSERT_EQ(sender.cursorPosition[0], c.position) << "still in the step";
        for (int32_t p = 0; p < 2; ++p) {
            const std::vector<float>& x = planes[p];
            double power = 0.0;
            for (const float v : x)
                power += static_cast<double>(v) * v;
            power /= kFrames;
            // Each tone's level, from the windowed transform at its own frequency.
            for (const double f : c.tones) {
                double re = 0.0;
                double im = 0.0;
                for (int32_t i = 0; i < kFrames; ++i) {
                    const double a = 6.283185307179586 * f * i / kRate;
                    re += window[static_cast<size_t>(i)] * x[static_cast<size_t>(i)] * std::cos(a);
                    im -= window[static_cast<size_t>(i)] * x[static_cast<size_t>(i)] * std::sin(a);
                }
                EXPECT_NEAR(2.0 * std::hypot(re, im) / windowSum, c.level, 0.01 * c.level) << f << " Hz, plane " << p;
            }
            // ... and the power of those tones is all there is.
            const double expected = static_cast<double>(c.tones.size()) * c.level * c.level / 2.0;
            if (c.tones.empty())
                EXPECT_EQ(power, 0.0) << "plane " << p;
            else
                EXPECT_NEAR(power, expected, 0.01 * expected) << "plane " << p;
        }
    }
}

// The left and the right sweep leave the other channel silent.
TEST_F(SelfTestTest, OneSidedSweepsLeaveTheOtherChannelSilent)
{
    const struct {
        int32_t entry;
        int32_t silent;
    } cases[] = {{6, 1}, {7, 0}};
    for (const auto& c : cases) {
        sender.cursorEntry[0] = c.entry;
        sender.cursorPosition[0] = 3;
        sender.cursorElapsed[0] = 5.0f;
        ASSERT_TRUE(send(0));
        float peaks[2] = {};
        for (int32_t p = 0; p < 2; ++p)
            for (int32_t i = 0; i < 2048; ++i)
                peaks[p] = std::max(peaks[p], std::fabs(buffer[static_cast<size_t>(p * kStride + i)]));
        EXPECT_EQ(peaks[c.silent], 0.0f) << c.entry;
        EXPECT_NEAR(peaks[1 - c.silent], 16384.0f, 20.0f) << c.entry;
    }
}

TEST_F(SelfTestTest, StepValueForcesTheTenthIdentificationTone)
{
    settings.stepValue = 1;
    // Half a window of sound after a second of silence: what the checker listens to for an
    // identification.
    hearSilence(1);
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(send(0));
        checker.processBlock(buffer.data(), kStride, 1, 2048, 48000.0f);
    }
    EXPECT_NEAR(checker.lastMeasurement().frequency[0], 15000.0f, 3.0f);
}

// What is sent follows the path's rate; the block's frame count and transform order change
// nothing of it, through silence, identification tone and sweep.
TEST_F(SelfTestTest, TheRateShapesTheSignalNotTheBlocksLengthOrOrder)
{
    const SelfTestAnalyser::PathRecord records[] = {
        {16384, 48000.0f, 14}, {2048, 48000.0f, 11}, {0, 48000.0f, 0}, {16384, 44100.0f, 14}};
    constexpr int kRecords = 4;
    SelfTestAnalyser senders[kRecords] = {SelfTestAnalyser(&settings, nullptr), SelfTestAnalyser(&settings, nullptr),
                                          SelfTestAnalyser(&settings, nullptr), SelfTestAnalyser(&settings, nullptr)};
    AlignedFloats buffers[kRecords] = {AlignedFloats(2 * kStride), AlignedFloats(2 * kStride),
                                       AlignedFloats(2 * kStride), AlignedFloats(2 * kStride)};
    for (SelfTestAnalyser& s : senders) {
        s.reset();
        s.startAllPaths();
        s.cursorEntry[1] = 2;
    }
    const size_t bytes = sizeof(float) * 2 * kStride;
    bool rateDiffers = false;
    for (int block = 0; block < 150; ++block) {
        for (int r = 0; r < kRecords; ++r)
            ASSERT_TRUE(senders[r].processBlock(records[r], 1, 2, 2048, buffers[r].data()));
        for (int r = 1; r < 3; ++r)
            ASSERT_EQ(std::memcmp(buffers[0].data(), buffers[r].data(), bytes), 0)
                << "record " << r << ", block " << block;
        rateDiffers = rateDiffers || std::memcmp(buffers[0].data(), buffers[3].data(), bytes) != 0;
    }
    EXPECT_EQ(senders[0].cursorPosition[1], 3) << "past the identification tone, into the sweep";
    EXPECT_TRUE(rateDiffers) << "another rate sends another signal";
}

TEST_F(SelfTestTest, GlitchTypePlaysASteadyToneAndNeverAdvances)
{
    settings.testType = SelfTestSettings::kGlitch;
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(send(2));
    EXPECT_EQ(sender.cursorEntry[2], 1);
    EXPECT_EQ(sender.cursorPosition[2], 0);
    hearSilence(2);
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(send(2));
        checker.processBlock(buffer.data(), kStride, 2, 2048, 48000.0f);
    }
    EXPECT_NEAR(checker.lastMeasurement().frequency[0], 1875.0f, 3.0f);
    EXPECT_NEAR(checker.lastMeasurement().peak[1], 4096.0f, 5.0f);
    EXPECT_EQ(checker.phase(), SelfTestRunner::Phase::WaitIdent) << "1875 Hz announces no step";
}

// What the checker hears of entry 10 when the test tone comes back on channel 0 with a third
// harmonic of a tenth of its level: silence, the identification tone, silence, the tone.
TEST_F(SelfTestTest, MeasuresTheStepAgainstWhatItSends)
{
    constexpr double kRate = 48000.0;
    constexpr int32_t kBlock = 2048;
    std::vector<float> left;
    std::vector<float> right;
    auto play = [&](double seconds, double f, double level, double third) {
        const size_t n = static_cast<size_t>(seconds * kRate);
        const size_t at = left.size();
        for (size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(at + i) / kRate;
            const double tone = level * std::sin(6.283185307179586 * f * t);
            left.push_back(static_cast<float>(tone + third * level * std::sin(6.283185307179586 * 3.0 * f * t)));
            right.push_back(static_cast<float>(tone));
        }
    };
    play(1.2, 0.0, 0.0, 0.0);
    play(1.0, 15000.0, 4096.0, 0.0);
    play(0.5, 0.0, 0.0, 0.0);
    play(3.0, 5000.0, 16384.0, 0.1);
    float peak = 0.0f;
    for (size_t i = left.size() - 16384 - kBlock; i < left.size() - kBlock; ++i)
        peak = std::max(peak, std::fabs(left[i]));
    for (size_t at = 0; at + kBlock <= left.size(); at += kBlock) {
        std::copy_n(left.begin() + static_cast<std::ptrdiff_t>(at), kBlock, buffer.data());
        std::copy_n(right.begin() + static_cast<std::ptrdiff_t>(at), kBlock, buffer.data() + kStride);
        checker.processBlock(buffer.data(), kStride, 2, kBlock, static_cast<float>(kRate));
    }
    EXPECT_EQ(checker.phase(), SelfTestRunner::Phase::InTest);
    EXPECT_EQ(checker.step(), 10);
    const SelfTestRunner::Measurement& m = checker.lastMeasurement();
    ASSERT_EQ(m.count, 2);
    EXPECT_NEAR(m.frequency[0], 5000.0f, 48000.0f / 16384.0f);
    // Levels from the power of whole lobes: the ratio is that of the tones, whatever the window.
    EXPECT_NEAR(m.harmonics[0] / m.fundamental[0], 0.1, 1e-4);
    EXPECT_LT(m.harmonics[1] / m.fundamental[1], 1e-4);
    // The last window measured ends a block before the newest: it waits to see the tone go on.
    EXPECT_EQ(m.peak[0], peak);

    const int32_t windows = checker.windowsMeasured();
    settings.check = false;
    checker.processBlock(buffer.data(), kStride, 2, kBlock, static_cast<float>(kRate));
    EXPECT_EQ(checker.windowsMeasured(), windows) << "nothing is measured while checking is off";
}

// The whole script from the sender through a path into the checker, block by block, and per test
// step the windows measured and the worst distortion among them in per cent.
class SelfTestScript : public SelfTestTest {
protected:
    struct Step {
        int32_t windows = 0;
        float worst = 0.0f;
    };
    using Path = float (*)(float);

    // How the checker comes to the sequence: it may first hear seconds of a steady tone (the
    // Rurez tone that the outputs carry until the sequence starts), or only join the sequence
    // seconds after it began.
    struct Start {
        double toneSeconds = 0.0;
        double lateSeconds = 0.0;
    };

    std::array<Step, 13> play(float rate, int32_t hop, Path path) { return play(rate, hop, path, Start()); }
    std::array<Step, 13> play(float rate, int32_t hop, Path path, Start start)
    {
        std::array<Step, 13> steps{};
        int32_t current = 0;
        int32_t blocks = 0;
        double phase = 0.0;
        for (double t = 0.0; t < start.toneSeconds; t += hop / rate) {
            for (int32_t i = 0; i < hop; ++i, phase += 1000.0 / rate)
                buffer[static_cast<size_t>(i)] = buffer[static_cast<size_t>(kStride + i)] =
                    static_cast<float>(32767.0 * std::sin(6.283185307179586 * phase));
            checker.processBlock(buffer.data(), kStride, 2, hop, rate);
        }
        for (double t = 0.0; t < start.lateSeconds; t += hop / rate)
            send(0, hop, rate);
        while (send(0, hop, rate) && ++blocks < 1000000) {
            for (int32_t p = 0; p < 2; ++p)
                for (int32_t i = 0; i < hop; ++i)
                    buffer[static_cast<size_t>(p * kStride + i)] = path(buffer[static_cast<size_t>(p * kStride + i)]);
            checker.processBlock(buffer.data(), kStride, 2, hop, rate);
            SelfTestEvent e;
            while (events.pop(e)) {
                if (e.kind == SelfTestEvent::Kind::StepStart)
                    current = std::clamp(e.step, 0, 12);
                if (e.kind != SelfTestEvent::Kind::Measurement)
                    continue;
                ++steps[static_cast<size_t>(current)].windows;
                for (int32_t j = 0; j < e.count; ++j)
                    steps[static_cast<size_t>(current)].worst = std::max(
                        steps[static_cast<size_t>(current)].worst, e.harmonics[j] * 100.0f / std::max(0.000001f, e.fundamental[j]));
            }
        }
        EXPECT_EQ(events.dropped(), 0u);
        return steps;
    }

    static float perfect(float x) { return x; }
    // Clips at half of full scale.
    static float clipsAtHalfScale(float x) { return std::clamp(x, -16384.0f, 16384.0f); }
    // A bend that gives a sine at half of full scale a second harmonic of 1 % of its level.
    static float addsSecondHarmonic(float x) { return x + 0.02f * x * x / 16384.0f; }
};

// Nothing that the sender means to send counts as distortion: five tones at once, a low tone, the
// sweeps and the square wave's harmonics, at the usual rates and block lengths.
TEST_F(SelfTestScript, PerfectPathPassesEveryStep)
{
    const struct {
        float rate;
        int32_t hop;
    } cases[] = {{44100.0f, 256}, {48000.0f, 2048}, {96000.0f, 8192}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        SetUp();
        checker.reset();
        const std::array<Step, 13> steps = play(c.rate, c.hop, perfect);
        for (int32_t step : {0, 1, 12})
            EXPECT_EQ(steps[static_cast<size_t>(step)].windows, 0) << "no test signal in step " << step;
        for (int32_t step = 2; step <= 11; ++step) {
            SCOPED_TRACE(step);
            // A step of 20 s or 30 s measured every half window of about a third of a second.
            EXPECT_GT(steps[static_cast<size_t>(step)].windows, 100);
            EXPECT_LT(steps[static_cast<size_t>(step)].worst, 0.01f);
        }
    }
}

// The checker keeps to the sequence whatever it hears first: a steady tone at an identification
// frequency before the sequence starts announces nothing, and a check that joins late takes up
// the sequence at the next step.
TEST_F(SelfTestScript, CheckFollowsTheSequenceWhateverItHearsFirst)
{
    const struct {
        const char* name;
        Start start;
        int32_t firstStep;
    } cases[] = {
        {"the Rurez tone first", {3.0, 0.0}, 2},
        {"joins in the middle of step 2", {0.0, 8.0}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        checker.reset();
        const std::array<Step, 13> steps = play(48000.0f, 2048, perfect, c.start);
        for (int32_t step = 0; step <= 12; ++step) {
            SCOPED_TRACE(step);
            if (step < c.firstStep || step > 11) {
                EXPECT_EQ(steps[static_cast<size_t>(step)].windows, 0);
                continue;
            }
            EXPECT_GT(steps[static_cast<size_t>(step)].windows, 50);
            EXPECT_LT(steps[static_cast<size_t>(step)].worst, 0.01f);
        }
    }
}

// A path that clips, or bends the waveform, fails the steps whose signal it spoils beyond the
// threshold and no other.
TEST_F(SelfTestScript, FaultyPathFailsTheStepsItSpoils)
{
    const struct {
        const char* name;
        Path path;
        float threshold;
        std::vector<int32_t> failing;
    } cases[] = {
        // The full-scale sweep goes past half scale, and so do the edges of the square wave at
        // half scale, which overshoot it as a band-limited square's do, and the peaks of the five
        // tones at 4096 each, where they meet.
        {"clips at half scale", clipsAtHalfScale, 1.0f, {5, 9, 11}},
        // Every step with a sine at half scale or more reads 1 % or more, one at a quarter of
        // full scale 0.5 %. A square wave is nearly flat, so it bends less: at full scale it
        // still fails, at -18 dB it passes. The five tones' sums and differences add up to more
        // than the threshold.
        {"adds 1 % of second harmonic", addsSecondHarmonic, 0.7f, {4, 5, 6, 7, 9, 10, 11}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        checker.reset();
        const std::array<Step, 13> steps = play(48000.0f, 1024, c.path);
        for (int32_t step = 2; step <= 11; ++step) {
            const bool fails = std::find(c.failing.begin(), c.failing.end(), step) != c.failing.end();
            EXPECT_EQ(steps[static_cast<size_t>(step)].worst > c.threshold, fails)
                << "step " << step << ": worst " << steps[static_cast<size_t>(step)].worst << " %";
        }
    }
}

// The sender's output fed straight back into the checker writes a report with every test step
// and, at the default threshold, no line under any.
TEST_F(SelfTestTest, LoopbackWritesAReportOfEveryStep)
{
    const ScratchFolder scratch;
    const std::filesystem::path folder = scratch.path();
    settings.thresholdPercent = 1.0f;
    SelfTestReport report(folder.string());
    int32_t blocks = 0;
    while (send(0) && blocks < 100000) {
        checker.processBlock(buffer.data(), kStride, 2, 2048, 48000.0f);
        if (++blocks % 64 == 0)
            report.drain(events, settings);
    }
    report.drain(events, settings);
    EXPECT_EQ(events.dropped(), 0u);
    std::ifstream in(report.reportPath());
    std::stringstream text;
    text << in.rdbuf();
    const std::string r = text.str();
    for (int32_t step = 1; step <= 12; ++step) {
        const std::string line = "\nStep " + std::to_string(step) + ": " + testSignalNames[static_cast<size_t>(step)] + "\n";
        EXPECT_NE(r.find(line), std::string::npos) << step << "\n" << r;
        EXPECT_EQ(r.find(line), r.rfind(line)) << "once: " << step << "\n" << r;
    }
    EXPECT_EQ(r.find("TT "), std::string::npos) << r;
    EXPECT_EQ(settings.loggedLines.load(), 0);
    std::filesystem::remove_all(folder);
}


// The self-test as the instance holds it: the report and its writer thread, with both sides and
// the signal buffer made as the framework makes them on the test's first need.
class SelfTestObject : public ::testing::Test {
protected:
    static void SetUpTestSuite() { transforms = new TransformTables(); }
    static void TearDownTestSuite() { delete transforms; }
    static TransformTables* transforms;
    const ScratchFolder scratch;
};

TransformTables* SelfTestObject::transforms = nullptr;

// A self-test with its parts made, the runner detached before they go (as the framework does).
struct MadeSelfTest {
    explicit MadeSelfTest(const std::string& folder) : selfTest(folder), parts(selfTest.makeParts()) {}
    ~MadeSelfTest() { selfTest.detachRunner(parts.runner()); }
    SelfTestRunner& runner() { return *parts.runner(); }
    SelfTest selfTest;
    SelfTest::Parts parts;
};

// The checking side is an FFT-frame block: its base part holds the family's order-13 defaults
// and its reset, reached through the base, clears the base's run state with its own.
TEST_F(SelfTestObject, TheRunnerIsAnFftFrameBlock)
{
    static_assert(std::is_base_of_v<FftFrameBlock, SelfTestRunner>);
    SelfTestSettings settings;
    SelfTestRunner runner(&settings, nullptr);
    const FftFrameBlock& base = runner;
    struct Value {
        const char* name;
        int32_t value, expected;
    };
    const Value values[] = {
        {"frameOrder", base.frameOrder, 13},       {"frameLength", base.frameLength, 8192},
        {"halfLength", base.halfLength, 4096},     {"hopLength", base.hopLength, 1024},
        {"frameMask", base.frameMask, 8191},       {"halfMask", base.halfMask, 4095},
        {"spanLength", base.spanLength, 14272},    {"historyCount", base.historyCount, 14336},
        {"historyRingLength", base.historyRingLength, 14338}, {"innerLength", base.innerLength, 12288},
        {"historyMark", base.historyMark, 14337},  {"runValueA", base.runValueA, 0},
        {"runFlag", base.runFlag, 0},
    };
    for (const Value& v : values)
        EXPECT_EQ(v.value, v.expected) << v.name;
    EXPECT_FALSE(runner.testRunning);
    FftFrameBlock& block = runner;
    block.runFlag = 1;
    block.runValueB = 8;
    block.reset();
    EXPECT_EQ(block.runFlag, 0);
    EXPECT_EQ(block.runValueB, 0);
    EXPECT_EQ(runner.phase(), SelfTestRunner::Phase::WaitIdent);
}

}  // namespace

// Reads the runner's record for the test below.
struct SelfTestRunnerLayout {
    static void check(const SelfTestRunner& r, const SelfTestSettings* settings)
    {
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(r.resultEntries_[i], 0) << i;
            EXPECT_EQ(r.resultValues_[i], 0.0) << i;
            EXPECT_EQ(r.enableFlags_[i], 1) << i;
            EXPECT_EQ(r.furtherValues_[i], 0) << i;
        }
        for (const uint8_t b : r.furtherBytes_)
            EXPECT_EQ(b, 0);
        for (const uint8_t b : r.byteFlags_)
            EXPECT_EQ(b, 0);
        EXPECT_EQ(r.settings_, settings);
        EXPECT_FALSE(r.testRunning);
        // In the record's order, after the base part.
        const auto* base = reinterpret_cast<const char*>(static_cast<const FftFrameBlock*>(&r));
        EXPECT_EQ(r.reportValues[0], 0);
        EXPECT_EQ(r.reportValues[1], 0);
        const std::ptrdiff_t order[] = {
            reinterpret_cast<const char*>(&r.reportValues) - base,
            reinterpret_cast<const char*>(&r.resultEntries_) - base,
            reinterpret_cast<const char*>(&r.resultValues_) - base,
            reinterpret_cast<const char*>(&r.settings_) - base,
            reinterpret_cast<const char*>(&r.enableFlags_) - base,
            reinterpret_cast<const char*>(&r.furtherValues_) - base,
            reinterpret_cast<const char*>(&r.furtherBytes_) - base,
            reinterpret_cast<const char*>(&r.byteFlags_) - base,
            reinterpret_cast<const char*>(&r.testRunning) - base,
        };
        for (std::size_t i = 1; i < std::size(order); ++i)
            EXPECT_LT(order[i - 1], order[i]) << "field " << i;
    }
};

namespace {

// The runner's record as the chain step makes it: the result entries and doubles cleared, the
// control's settings, four flags at 1, the further values, bytes and byte flags at 0 and no run
// under way, in this order after the base part.
TEST_F(SelfTestObject, TheRunnersRecordStartsAtItsValuesInItsOrder)
{
    SelfTestSettings settings;
    const SelfTestRunner runner(&settings, nullptr);
    SelfTestRunnerLayout::check(runner, &settings);
}

// Every reset of the runner loads the test programme, the sender's: the test step that follows
// each entry's identification tone and its duration; and it puts the runner back to its start
// values, the step it heard and its last measurement included.
TEST_F(SelfTestObject, TheRunnersResetLoadsTheProgrammeAndItsStartValues)
{
    SelfTestSettings settings;
    settings.check = true;
    SelfTestRunner runner(&settings, nullptr);
    ASSERT_TRUE(runner.prepare());
    // A second of silence, a second of entry 2's identification tone, then silence again: the
    // runner has heard entry 2 and waits for its test signal.
    std::vector<float> planes(2 * static_cast<size_t>(SelfTest::kPlaneFloats));
    double phase = 0.0;
    for (int b = 0; b < 60; ++b) {
        const bool tone = b >= 24 && b < 48;
        for (int i = 0; i < 2048; ++i) {
            const float v = tone ? 4096.0f * static_cast<float>(std::sin(phase)) : 0.0f;
            phase += 2.0 * 3.141592653589793 * 3000.0 / 48000.0;
            planes[static_cast<size_t>(i)] = planes[SelfTest::kPlaneFloats + static_cast<size_t>(i)] = v;
        }
        runner.processBlock(planes.data(), SelfTest::kPlaneFloats, 2, 2048, 48000.0f);
    }
    ASSERT_EQ(runner.step(), 2);
    ASSERT_EQ(runner.phase(), SelfTestRunner::Phase::WaitTest);
    ASSERT_GT(runner.lastMeasurement().count, 0);

    runner.reset();
    EXPECT_EQ(runner.step(), 0);
    EXPECT_EQ(runner.phase(), SelfTestRunner::Phase::WaitIdent);
    EXPECT_EQ(runner.windowsMeasured(), 0);
    EXPECT_EQ(runner.lastMeasurement().count, 0);
    SelfTestAnalyser sender(&settings, nullptr);
    sender.reset();
    for (int32_t k = 0; k < SelfTestAnalyser::kScriptEntries; ++k) {
        const int32_t step = k >= 2 && k <= 11 ? k + 15 : 0;
        EXPECT_EQ(runner.testStep(k), step) << k;
        EXPECT_EQ(runner.testSeconds(k), sender.stepDuration[step]) << k;
    }
}

// The parts are made on request, not with the self-test: one object, the analyser whose base is
// the runner (its checking half's history made, reset, every path at the start of its script),
// and the cleared signal planes, each on a 64-byte boundary, the object attached as the runner.
// An object or a history that cannot be had makes none; a buffer that cannot be had leaves the
// object without it.
TEST_F(SelfTestObject, PartsAreMadeOnRequestAndWithoutWhatCannotBeHad)
{
    SelfTest selfTest(scratch.path());
    EXPECT_EQ(selfTest.runner(), nullptr) << "nothing is made with the self-test";
    fail_aligned_allocation_after(-1);
    SelfTest::Parts parts = selfTest.makeParts();
    const long allocations = aligned_allocations_counted();
    ASSERT_TRUE(parts.analyser);
    ASSERT_TRUE(parts.signal);
    EXPECT_EQ(selfTest.runner(), parts.runner());
    EXPECT_EQ(parts.runner(), static_cast<SelfTestRunner*>(parts.analyser.get())) << "one object, both halves";
    for (const void* part : {static_cast<const void*>(parts.analyser.get()), static_cast<const void*>(parts.signal.get())})
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(part) % 64, 0u);
    for (int32_t p = 0; p < SelfTestAnalyser::kPaths; ++p) {
        EXPECT_EQ(parts.analyser->cursorEntry[p], 1);
        EXPECT_EQ(parts.analyser->cursorPosition[p], 0);
    }
    const float* signal = parts.signal.get();
    EXPECT_TRUE(std::all_of(signal, signal + SelfTest::kPlanes * SelfTest::kPlaneFloats, [](float v) { return v == 0.0f; }));
    selfTest.detachRunner(parts.runner());
    EXPECT_EQ(selfTest.runner(), nullptr);

    struct Case {
        const char* name;
        long succeeding;
        bool runner, signal;
    };
    const Case cases[] = {
        {"no object", 0, false, false},
        {"no scratch for its checking half", allocations - 2, false, false},
        {"no signal buffer", allocations - 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        fail_aligned_allocation_after(c.succeeding);
        SelfTest::Parts failed = selfTest.makeParts();
        fail_aligned_allocation_after(-1);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("Memory allocation of size"), std::string::npos) << err;
        EXPECT_EQ(static_cast<bool>(failed.analyser), c.runner);
        EXPECT_EQ(static_cast<bool>(failed.signal), c.signal);
        EXPECT_EQ(selfTest.runner(), failed.runner());
        selfTest.detachRunner(failed.runner());
    }
}

// The object is a small record, which its framework holds in place: its queue, room for a whole
// run's events, lies apart from it.
TEST_F(SelfTestObject, TheObjectIsASmallRecordWithItsEventQueueApart)
{
    SelfTest selfTest(scratch.path());
    const auto begin = reinterpret_cast<std::uintptr_t>(&selfTest);
    const auto queue = reinterpret_cast<std::uintptr_t>(&selfTest.events());
    EXPECT_TRUE(queue < begin || queue >= begin + sizeof(SelfTest));
    EXPECT_LT(sizeof(SelfTest), 4096u);
}

// The chain step's new object starts with an empty report: the report under way before it was
// made is gone (its path and its text emptied) by the time the object is handed on.
TEST_F(SelfTestObject, TheMadeObjectsReportPathAndTextAreEmpty)
{
    SelfTest selfTest(scratch.path());
    SelfTestEvent step;
    step.kind = SelfTestEvent::Kind::StepStart;
    step.step = 1;
    step.time = std::time(nullptr);
    ASSERT_TRUE(selfTest.events().push(step));
    selfTest.writeQueued();
    ASSERT_FALSE(selfTest.reportPath().empty());
    SelfTest::Parts parts = selfTest.makeParts();
    ASSERT_TRUE(parts.analyser);
    EXPECT_EQ(selfTest.reportPath(), "");
    SelfTestEvent left;
    EXPECT_FALSE(selfTest.events().pop(left)) << "the reset's event was taken";
    selfTest.detachRunner(parts.runner());
}

TEST_F(SelfTestObject, WriterStartsWithTheFirstSwitchAndWritesWhatIsQueuedAtTheEnd)
{
    std::string path;
    {
        SelfTest selfTest(scratch.path());
        selfTest.apply(false, false, SelfTestSettings::kStandard, 1.0f, scratch.path());
        EXPECT_FALSE(selfTest.writerRunning());
        selfTest.apply(false, true, SelfTestSettings::kStandard, 1.0f, scratch.path());
        EXPECT_TRUE(selfTest.writerRunning());
        SelfTestEvent event;
        event.kind = SelfTestEvent::Kind::StepStart;
        event.step = 3;
        event.time = std::time(nullptr);
        ASSERT_TRUE(selfTest.events().push(event));
        event.kind = SelfTestEvent::Kind::Flush;
        ASSERT_TRUE(selfTest.events().push(event));
        selfTest.writeQueued();
        path = selfTest.reportPath();
    }
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(scratch.path()));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\nStep 3: "), std::string::npos) << text.str();
}

TEST_F(SelfTestObject, CheckListensOnlyWhileOnAndFromTheStartOfEachRun)
{
    MadeSelfTest made(scratch.path());
    SelfTest& selfTest = made.selfTest;
    SelfTestRunner& runner = made.runner();
    // Blocks of 2048 frames: a second of silence, then the identification tone of entry 4.
    std::vector<float> planes(2 * static_cast<size_t>(SelfTest::kPlaneFloats));
    int64_t frame = 0;
    auto check = [&](double f) {
        for (int32_t i = 0; i < 2048; ++i, ++frame) {
            const float x = static_cast<float>(8192.0 * std::sin(6.283185307179586 * f * static_cast<double>(frame) / 48000.0));
            planes[static_cast<size_t>(i)] = x;
            planes[SelfTest::kPlaneFloats + static_cast<size_t>(i)] = x;
        }
        selfTest.checkBlock(runner, FftContext{}, inputGeometry(2048, 48000.0f), nullptr, nullptr, 2, planes.data());
    };
    for (int i = 0; i < 40; ++i)
        check(i < 24 ? 0.0 : 6000.0);
    EXPECT_EQ(runner.windowsMeasured(), 0) << "checking is off";
    selfTest.apply(false, true, SelfTestSettings::kStandard, 1.0f, scratch.path());
    for (int i = 0; i < 40; ++i)
        check(i < 24 ? 0.0 : 6000.0);
    EXPECT_GT(runner.windowsMeasured(), 0);
    EXPECT_EQ(runner.phase(), SelfTestRunner::Phase::HeardIdent);
    EXPECT_NEAR(runner.lastMeasurement().frequency[0], 6000.0f, 3.0f);

    // Off and on again: the next run listens for the sequence from its start.
    selfTest.apply(false, false, SelfTestSettings::kStandard, 1.0f, scratch.path());
    selfTest.checkBlock(runner, FftContext{}, inputGeometry(2048, 48000.0f), nullptr, nullptr, 0, nullptr);
    selfTest.apply(false, true, SelfTestSettings::kStandard, 1.0f, scratch.path());
    check(6000.0);
    EXPECT_EQ(runner.phase(), SelfTestRunner::Phase::WaitIdent);
    EXPECT_EQ(runner.windowsMeasured(), 0);
}

// The chain step's call: the stage frame (its length and window) comes from the analysis
// geometry when there is one, else from the chain geometry; each channel's last frames of the
// block are weighted by that window into the runner's own buffer and their peak is kept. No heap
// call.
TEST(SelfTestRunnerBlock, TakesTheStageFrameFromTheAnalysisGeometryElseTheChainGeometry)
{
    TestBigFloatSource pool;
    SpectralBigfBlock analysisWindows{4096}, chainWindows{4096};
    auto stage = [&](SpectralBigfBlock& block, int32_t frames) {
        StftGeometry g;
        g.frameLength = frames;
        g.overlapLength = frames / 2;
        g.tailLength = frames / 2;
        g.fftOrder = frames == 1024 ? 10 : 11;
        g.sampleRate = 48000.0f;
        g.pool = &pool;
        g.block = &block;
        g.apply();
        return g;
    };
    const StftGeometry analysis = stage(analysisWindows, 1024);
    const StftGeometry chain = stage(chainWindows, 2048);
    ASSERT_TRUE(analysisWindows.ready() && chainWindows.ready());
    StftGeometry unwindowed = chain;
    unwindowed.block = nullptr;
    StftGeometry input;
    input.frameLength = 4096;
    input.overlapLength = 2048;
    input.sampleRate = 48000.0f;
    // Channel 0 holds 1000 everywhere but a last frame of 3000; channel 1 holds -500.
    std::vector<float> buffer(2 * static_cast<size_t>(SelfTestRunner::kPlaneFloats), 0.0f);
    std::fill(buffer.begin(), buffer.begin() + 4096, 1000.0f);
    buffer[4095] = 3000.0f;
    std::fill(buffer.begin() + SelfTestRunner::kPlaneFloats, buffer.begin() + SelfTestRunner::kPlaneFloats + 4096, -500.0f);

    const struct {
        const char* name;
        const StftGeometry* analysis;
        const StftGeometry* chain;
        int32_t length;
        const float* window;  // null: the frames unweighted
    } cases[] = {
        {"analysis geometry alone", &analysis, nullptr, 1024, analysisWindows.analysisWindow()},
        {"analysis before chain", &analysis, &chain, 1024, analysisWindows.analysisWindow()},
        {"chain geometry alone", nullptr, &chain, 2048, chainWindows.analysisWindow()},
        {"a geometry without window set", nullptr, &unwindowed, 2048, nullptr},
        {"neither geometry", nullptr, nullptr, 0, nullptr},
    };
    SelfTestSettings settings;
    SelfTestEventQueue events;
    SelfTestRunner runner(&settings, &events);
    ASSERT_TRUE(runner.prepare());
    runner.reset();
    // Checking off: nothing, and no run marked.
    runner.processBlock(FftContext{}, input, &analysis, nullptr, 2, buffer.data());
    EXPECT_EQ(runner.stageFrameLength(), 0);
    EXPECT_FALSE(runner.testRunning);
    // Checking on: the first block marks a run and asks for a new report.
    settings.check.store(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeapCallCounter counter;
        runner.processBlock(FftContext{}, input, c.analysis, c.chain, 2, buffer.data());
        const HeapCalls calls = counter.calls();
        EXPECT_EQ(calls.total(), 0) << calls;
        EXPECT_TRUE(runner.testRunning);
        ASSERT_EQ(runner.stageFrameLength(), c.length);
        if (c.length == 0)
            continue;
        EXPECT_FLOAT_EQ(runner.stagePeak(0), 3000.0f);
        EXPECT_FLOAT_EQ(runner.stagePeak(1), 500.0f);
        for (int32_t i : {0, c.length / 3, c.length / 2, c.length - 2}) {
            const float w = c.window != nullptr ? c.window[i] : 1.0f;
            EXPECT_FLOAT_EQ(runner.stageFrames(0)[i], 1000.0f * w) << i;
            EXPECT_FLOAT_EQ(runner.stageFrames(1)[i], -500.0f * w) << i;
        }
        const float last = c.window != nullptr ? c.window[c.length - 1] : 1.0f;
        EXPECT_FLOAT_EQ(runner.stageFrames(0)[c.length - 1], 3000.0f * last);
    }
    SelfTestEvent event;
    ASSERT_TRUE(events.pop(event));
    EXPECT_EQ(event.kind, SelfTestEvent::Kind::Reset) << "one new report for the run";
    EXPECT_FALSE(events.pop(event));
}

// The window holds the lowest tone clear of the DC's bins: bins of at most 3 Hz at every rate
// up to the longest window.
TEST_F(SelfTestObject, WindowIsLongEnoughForTheLowestTone)
{
    const struct {
        float rate;
        int32_t order;
    } cases[] = {{8000.0f, 12}, {16000.0f, 13}, {44100.0f, 14}, {48000.0f, 14}, {96000.0f, 15}, {192000.0f, 16},
                 {384000.0f, 16}};
    for (const auto& c : cases)
        EXPECT_EQ(SelfTestRunner::windowOrder(c.rate), c.order) << c.rate;
}

TEST_F(SelfTestObject, EveryRunOfTheCheckStartsANewReport)
{
    MadeSelfTest made(scratch.path());
    SelfTest& selfTest = made.selfTest;
    SelfTestRunner& runner = made.runner();
    std::vector<float> planes(2 * static_cast<size_t>(SelfTest::kPlaneFloats));
    SelfTestEvent step;
    step.kind = SelfTestEvent::Kind::StepStart;
    step.step = 1;
    step.time = std::time(nullptr);
    selfTest.apply(false, true, SelfTestSettings::kStandard, 1.0f, scratch.path());
    selfTest.checkBlock(runner, FftContext{}, inputGeometry(2048, 48000.0f), nullptr, nullptr, 2, planes.data());
    ASSERT_TRUE(selfTest.events().push(step));
    selfTest.writeQueued();
    EXPECT_FALSE(selfTest.reportPath().empty());

    // Still on: the same report goes on.
    selfTest.checkBlock(runner, FftContext{}, inputGeometry(2048, 48000.0f), nullptr, nullptr, 2, planes.data());
    selfTest.writeQueued();
    EXPECT_FALSE(selfTest.reportPath().empty());

    selfTest.apply(false, false, SelfTestSettings::kStandard, 1.0f, scratch.path());
    selfTest.checkBlock(runner, FftContext{}, inputGeometry(2048, 48000.0f), nullptr, nullptr, 0, nullptr);
    selfTest.apply(false, true, SelfTestSettings::kStandard, 1.0f, scratch.path());
    selfTest.checkBlock(runner, FftContext{}, inputGeometry(2048, 48000.0f), nullptr, nullptr, 2, planes.data());
    selfTest.writeQueued();
    EXPECT_TRUE(selfTest.reportPath().empty()) << "the next step names a new report file";
}

}  // namespace

// A run that the loop, the input or the operator cuts off before its last step says so in its
// report, under the step heard last; a run that plays to its end says nothing of the kind, and a
// channel that brings nothing back fails its steps.
TEST_F(SelfTestObject, RunCutOffBeforeItsEndIsToldAsCutShort)
{
    enum class Fault { None, InputSilent, ChannelSilent, CheckOff, NoBlocks };
    const struct {
        const char* name;
        Fault fault;
        const char* expected;
    } cases[] = {
        {"plays to its end", Fault::None, nullptr},
        {"the input goes silent in step 3", Fault::InputSilent,
         "\nCut short: nothing of the test sequence was heard for 40 s after step 3; the test did not complete.\n"},
        {"the input delivers no block from step 3 on", Fault::NoBlocks,
         "\nCut short: the input delivered nothing for 40 s after step 3; the test did not complete.\n"},
        {"the check is switched off in step 3", Fault::CheckOff,
         "\nCut short: \"Check self test audio\" was switched off after step 3; the test did not complete.\n"},
        {"the second channel brings nothing back", Fault::ChannelSilent, nullptr},
    };
    constexpr int32_t kHop = 2048;
    constexpr float kRate = 48000.0f;
    // Inside the sweep of step 3, which begins 27.75 s into the sequence.
    constexpr double kFaultSeconds = 35.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchFolder folder;
        MadeSelfTest made(folder.path());
        SelfTest& selfTest = made.selfTest;
        SelfTestRunner& runner = made.runner();
        selfTest.apply(true, true, SelfTestSettings::kStandard, 1.0f, folder.path());
        float* signal = made.parts.signal.get();
        double seconds = 0.0;
        int32_t blocks = 0;
        bool faulted = false;
        while (blocks++ < 20000 && seconds < 330.0) {
            const bool sent = made.parts.analyser->processBlock({kHop, kRate, 11}, 0, 2, kHop, signal);
            if (!sent)
                std::fill(signal, signal + 2 * SelfTest::kPlaneFloats, 0.0f);
            seconds += kHop / static_cast<double>(kRate);
            const bool inFault = seconds >= kFaultSeconds;
            if (inFault && !faulted) {
                faulted = true;
                if (c.fault == Fault::CheckOff)
                    selfTest.apply(true, false, SelfTestSettings::kStandard, 1.0f, folder.path());
                if (c.fault == Fault::NoBlocks) {
                    selfTest.watchInput(std::chrono::steady_clock::now() + std::chrono::seconds(39));
                    selfTest.writeQueued();
                    EXPECT_EQ(runner.runOpen(), true) << "39 s without a block is not yet cut off";
                    selfTest.watchInput(std::chrono::steady_clock::now() + std::chrono::seconds(41));
                    break;
                }
            }
            if (c.fault == Fault::ChannelSilent || (inFault && c.fault == Fault::InputSilent))
                std::fill(signal + (c.fault == Fault::ChannelSilent ? SelfTest::kPlaneFloats : 0),
                          signal + 2 * SelfTest::kPlaneFloats, 0.0f);
            selfTest.checkBlock(runner, FftContext{}, inputGeometry(kHop, kRate), nullptr, nullptr, 2, signal);
            if (blocks % 64 == 0)
                selfTest.writeQueued();
        }
        selfTest.writeQueued();
        ASSERT_FALSE(selfTest.reportPath().empty());
        std::ifstream in(selfTest.reportPath());
        std::stringstream text;
        text << in.rdbuf();
        const std::string r = text.str();
        if (c.expected != nullptr) {
            const std::size_t at = r.find(c.expected);
            ASSERT_NE(at, std::string::npos) << r;
            EXPECT_EQ(at, r.rfind("\nCut short:")) << "told once\n" << r;
            EXPECT_LT(r.find("\nStep 3: "), at) << r;
            EXPECT_EQ(r.find("\nStep 4: "), std::string::npos) << r;
            EXPECT_FALSE(runner.runOpen());
            continue;
        }
        EXPECT_EQ(r.find("Cut short"), std::string::npos) << r;
        EXPECT_NE(r.find("\nStep 12: "), std::string::npos) << r;
        const std::size_t lines = r.find("HARMDIS 2");
        if (c.fault != Fault::ChannelSilent) {
            EXPECT_EQ(lines, std::string::npos) << r;
            EXPECT_EQ(r.find("No test signal"), std::string::npos) << r;
            continue;
        }
        EXPECT_LT(lines, r.find("\nStep 3: ")) << "step 2 fails on the silent channel\n" << r;
        EXPECT_NE(r.find("100.000000%"), std::string::npos) << "all of the signal is lost there\n" << r;
        // The right-hand sweep plays on the silent channel alone: nothing arrives.
        EXPECT_NE(r.find("\nStep 7: Right sweep\nNo test signal arrived: the step failed.\n"), std::string::npos) << r;
    }
}

// The two builds of both halves give the same bits: the sender writes the same test signal block
// by block, and the checker, hearing it through the chain step's call, takes the same stage frames
// and makes the same measurements. Neither allocates.
TEST_F(SelfTestTest, BothBuildsSendAndMeasureTheSame)
{
    if (!ProcessorBuild::wideRuns())
        GTEST_SKIP() << "no AVX2 and FMA here";
    using Build = ProcessorBuild::Build;
    SelfTestAnalyser senders[2] = {SelfTestAnalyser(&settings, nullptr), SelfTestAnalyser(&settings, nullptr)};
    SelfTestRunner checkers[2] = {SelfTestRunner(&settings, nullptr), SelfTestRunner(&settings, nullptr)};
    AlignedFloats buffers[2] = {AlignedFloats(2 * kStride), AlignedFloats(2 * kStride)};
    for (int b = 0; b < 2; ++b) {
        senders[b].reset();
        senders[b].startAllPaths();
        ASSERT_TRUE(checkers[b].prepare());
        checkers[b].reset();
    }
    TestBigFloatSource pool;
    Format chain(2048, 0, 11, 48000.0f, pool);
    const StftGeometry input = inputGeometry(2048, 48000.0f);
    for (int block = 0; block < 120; ++block) {
        for (int b = 0; b < 2; ++b) {
            const Build build = b == 0 ? Build::Baseline : Build::Wide;
            HeapCallCounter counter;
            senders[b].processBlockAs(build, {2048, 48000.0f, 11}, 0, 2, 2048, buffers[b].data());
            checkers[b].processBlockAs(build, FftContext{}, input, nullptr, &chain.geometry, 2, buffers[b].data());
            const HeapCalls calls = counter.calls();
            ASSERT_EQ(calls.total(), 0) << calls;
        }
        ASSERT_EQ(std::memcmp(buffers[0].data(), buffers[1].data(), sizeof(float) * 2 * kStride), 0) << block;
        ASSERT_EQ(checkers[0].stageFrameLength(), checkers[1].stageFrameLength());
        for (int32_t ch = 0; ch < 2; ++ch)
            ASSERT_EQ(std::memcmp(checkers[0].stageFrames(ch), checkers[1].stageFrames(ch),
                                  sizeof(float) * static_cast<size_t>(checkers[1].stageFrameLength())),
                      0);
    }
    EXPECT_GT(checkers[1].windowsMeasured(), 0);
    EXPECT_EQ(checkers[0].windowsMeasured(), checkers[1].windowsMeasured());
    EXPECT_EQ(checkers[0].step(), checkers[1].step());
    EXPECT_EQ(checkers[0].phase(), checkers[1].phase());
    const SelfTestRunner::Measurement& m0 = checkers[0].lastMeasurement();
    const SelfTestRunner::Measurement& m1 = checkers[1].lastMeasurement();
    EXPECT_EQ(m0.count, m1.count);
    const float values[2][8] = {
        {m0.frequency[0], m0.frequency[1], m0.fundamental[0], m0.fundamental[1], m0.harmonics[0], m0.harmonics[1],
         m0.peak[0], m0.peak[1]},
        {m1.frequency[0], m1.frequency[1], m1.fundamental[0], m1.fundamental[1], m1.harmonics[0], m1.harmonics[1],
         m1.peak[0], m1.peak[1]}};
    EXPECT_EQ(std::memcmp(values[0], values[1], sizeof values[0]), 0);
}

// The processing may switch the send off itself; a commit that hands the send switch unchanged
// leaves it off, and only a change of the setting switches it again.
TEST_F(SelfTestObject, ACommitOfAnUnchangedSendSwitchLeavesTheProcessingsSwitchOff)
{
    SelfTest selfTest(scratch.path());
    selfTest.apply(true, false, SelfTestSettings::kStandard, 1.0f, scratch.path());
    ASSERT_TRUE(selfTest.settings().send.load());
    selfTest.settings().send.store(false); // as the processing does for a kind it cannot run
    selfTest.apply(true, false, SelfTestSettings::kStandard, 1.0f, scratch.path());
    EXPECT_FALSE(selfTest.settings().send.load());
    selfTest.apply(false, false, SelfTestSettings::kStandard, 1.0f, scratch.path());
    selfTest.apply(true, false, SelfTestSettings::kStandard, 1.0f, scratch.path());
    EXPECT_TRUE(selfTest.settings().send.load());
}
