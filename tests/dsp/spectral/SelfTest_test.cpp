// The self-test's sending and checking sides, and the two joined back to back through a report.
#include "tests/settings/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "DftBlockFixture.h"
#include "dsp/spectral/SelfTest.h"
#include "dsp/spectral/SelfTestAnalyser.h"
#include "dsp/spectral/SelfTestEventQueue.h"
#include "dsp/spectral/SelfTestReport.h"
#include "dsp/spectral/SelfTestRunner.h"
#include "dsp/spectral/SelfTestSettings.h"
#include "dsp/spectral/WindowTables.h"

namespace {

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
        window.resize(2048);
        build_hann_window(window.data(), 2048, 1024);
    }
    bool send(int32_t path, int32_t frames = 2048, float rate = 48000.0f)
    {
        return sender.processBlock({frames, rate, 11}, path, 2, frames, buffer.data());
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
    std::vector<float> window;
};

TransformTables* SelfTestTest::transforms = nullptr;

TEST_F(SelfTestTest, ResetLoadsTheScriptAndParksTheCursors)
{
    SelfTestAnalyser fresh(&settings, nullptr);
    fresh.reset();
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
    EXPECT_TRUE(send(1)) << "each path keeps its own place";
}

TEST_F(SelfTestTest, EntryTwoSilenceIdentificationToneAndTestTone)
{
    sender.cursorEntry[0] = 2;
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
    EXPECT_NEAR(strongestHz(), 1000.0, 24.0);
    EXPECT_NEAR(peak(), 8192.0f, 10.0f);
    EXPECT_EQ(buffer[static_cast<size_t>(kStride + 100)], buffer[100]) << "both planes";
    while (sender.cursorPosition[0] != 3)
        send(0);
    send(0);  // step 17: 1 kHz at -6 dB
    EXPECT_NEAR(strongestHz(), 1000.0, 24.0);
    EXPECT_NEAR(peak(), 16384.0f, 20.0f);
}

TEST_F(SelfTestTest, StepValueForcesTheTenthIdentificationTone)
{
    settings.stepValue = 1;
    ASSERT_TRUE(send(0));
    checker.processBlock(buffer.data(), kStride, 1, 11, 48000.0f, window.data());
    EXPECT_NEAR(checker.lastMeasurement().frequency[0], 5000.0f, 24.0f);
}

TEST_F(SelfTestTest, GlitchTypePlaysASteadyToneAndNeverAdvances)
{
    settings.testType = SelfTestSettings::kGlitch;
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(send(2));
    EXPECT_EQ(sender.cursorEntry[2], 1);
    EXPECT_EQ(sender.cursorPosition[2], 0);
    checker.processBlock(buffer.data(), kStride, 2, 11, 48000.0f, window.data());
    EXPECT_NEAR(checker.lastMeasurement().frequency[0], 1875.0f, 24.0f);
    EXPECT_NEAR(checker.lastMeasurement().peak[1], 4096.0f, 5.0f);
}

TEST_F(SelfTestTest, MeasuresFrequencyFundamentalHarmonicsAndPeak)
{
    // Bin-centred tones: 85 bins and a tenth of it at three times the frequency.
    std::vector<float> x = sine(2048, 85, 2048.0, 10000.0);
    const std::vector<float> third = sine(2048, 255, 2048.0, 1000.0);
    float peak = 0.0f;
    for (size_t i = 0; i < x.size(); ++i) {
        buffer[i] = x[i] + third[i];
        peak = std::max(peak, std::fabs(buffer[i]));
    }
    std::copy(x.begin(), x.end(), buffer.data() + kStride);
    checker.processBlock(buffer.data(), kStride, 2, 11, 48000.0f, window.data());
    const SelfTestRunner::Measurement& m = checker.lastMeasurement();
    ASSERT_EQ(m.count, 2);
    EXPECT_NEAR(m.frequency[0], 85.0f * 48000.0f / 2048.0f, 1e-3);
    // The window spreads the third harmonic over three bins (-1/4, 1/2, -1/4 of its level), all of
    // which count; the fundamental is its centre bin alone.
    EXPECT_NEAR(m.harmonics[0] / m.fundamental[0], 0.1 * std::sqrt(1.5), 1e-3);
    EXPECT_LT(m.harmonics[1] / m.fundamental[1], 1e-4);
    EXPECT_EQ(m.peak[0], peak);

    settings.check = false;
    checker.processBlock(buffer.data() + kStride, kStride, 1, 11, 48000.0f, window.data());
    EXPECT_EQ(checker.lastMeasurement().count, 2) << "nothing is measured while checking is off";
}

// The sender's output fed straight back into the checker: every test step is found and the
// distorted ones are reported.
TEST_F(SelfTestTest, LoopbackWritesAReportOfEveryStep)
{
    const ScratchFolder scratch;
    const std::filesystem::path folder = scratch.path();
    settings.thresholdPercent = 10.0f;
    SelfTestReport report(folder.string());
    int32_t blocks = 0;
    while (send(0) && blocks < 100000) {
        checker.processBlock(buffer.data(), kStride, 2, 11, 48000.0f, window.data());
        if (++blocks % 64 == 0)
            report.drain(events, settings);
    }
    report.drain(events, settings);
    EXPECT_EQ(events.dropped(), 0u);
    std::ifstream in(report.reportPath());
    std::stringstream text;
    text << in.rdbuf();
    const std::string r = text.str();
    for (int32_t step = 1; step <= 10; ++step)
        EXPECT_NE(r.find("\nStep " + std::to_string(step) + ": "), std::string::npos) << step << "\n" << r;
    // The clean tones stay below the threshold; the two-tone steps and the square waves do not.
    const size_t step1 = r.find("Step 1: ");
    const size_t step2 = r.find("Step 2: ");
    EXPECT_EQ(r.substr(step1, step2 - step1), "Step 1: \n");
    const size_t step5 = r.find("Step 5: ");
    EXPECT_NE(r.find("TT   Freq 1   Freq 2  HARMDIS 1  HARMDIS 2    Peak 1    Peak 2", step5), std::string::npos);
    EXPECT_NE(r.find("Step 9: \nTT"), std::string::npos) << "the square-wave sweep";
    EXPECT_GT(settings.loggedLines.load(), 0);
    std::filesystem::remove_all(folder);
}


// The self-test as the instance holds it: both sides, the report and its writer thread.
class SelfTestObject : public ::testing::Test {
protected:
    static void SetUpTestSuite() { transforms = new TransformTables(); }
    static void TearDownTestSuite() { delete transforms; }
    static TransformTables* transforms;
    const ScratchFolder scratch;
};

TransformTables* SelfTestObject::transforms = nullptr;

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

TEST_F(SelfTestObject, CheckMeasuresTheNewestPowerOfTwoFramesOnlyWhileOn)
{
    SelfTest selfTest(scratch.path());
    // 3000 frames: 952 of a 3000 Hz tone, then 2048 of a tone on bin 43 (1007.8125 Hz); only
    // the latter count.
    std::vector<float> planes(2 * static_cast<size_t>(SelfTest::kPlaneFloats));
    for (int32_t i = 0; i < 3000; ++i) {
        const double f = i < 952 ? 3000.0 : 1007.8125;
        planes[static_cast<size_t>(i)] = static_cast<float>(8000.0 * std::sin(6.283185307179586 * f * i / 48000.0));
        planes[SelfTest::kPlaneFloats + static_cast<size_t>(i)] = planes[static_cast<size_t>(i)];
    }
    selfTest.checkBlock(planes.data(), SelfTest::kPlaneFloats, 2, 3000, 48000.0f);
    EXPECT_EQ(selfTest.runner().lastMeasurement().count, 0) << "checking is off";
    selfTest.apply(false, true, SelfTestSettings::kStandard, 1.0f, scratch.path());
    selfTest.checkBlock(planes.data(), SelfTest::kPlaneFloats, 2, 3000, 48000.0f);
    const SelfTestRunner::Measurement& m = selfTest.runner().lastMeasurement();
    ASSERT_EQ(m.count, 2);
    EXPECT_FLOAT_EQ(m.frequency[0], 1007.8125f);
    EXPECT_LT(m.harmonics[0], 0.01f * m.fundamental[0]) << "no trace of the older tone";
}

TEST_F(SelfTestObject, CheckTakesTheGivenWindowOverTheMeasuredFrames)
{
    const struct {
        int32_t frames;
        int32_t measured;
    } lengths[] = {{0, 0}, {1, 0}, {2, 2}, {4458, 4096}, {16384, 16384}, {17832, 16384}, {25088, 16384}};
    for (const auto& l : lengths)
        EXPECT_EQ(SelfTest::measuredLength(l.frames), l.measured) << l.frames;

    // A steady tone on bin 43 under a window that keeps only the block's first half: the runner
    // sees half the level it sees under its own Hann window, so the given window was used.
    SelfTest selfTest(scratch.path());
    std::vector<float> planes(2 * static_cast<size_t>(SelfTest::kPlaneFloats));
    for (int32_t i = 0; i < 2048; ++i) {
        planes[static_cast<size_t>(i)] = static_cast<float>(8000.0 * std::sin(6.283185307179586 * 1007.8125 * i / 48000.0));
        planes[SelfTest::kPlaneFloats + static_cast<size_t>(i)] = planes[static_cast<size_t>(i)];
    }
    std::vector<float> window(2048, 0.0f);
    build_hann_window(window.data(), 2048, 1024);
    selfTest.apply(false, true, SelfTestSettings::kStandard, 1.0f, scratch.path());
    selfTest.checkBlock(planes.data(), SelfTest::kPlaneFloats, 2, 2048, 48000.0f, window.data());
    const float full = selfTest.runner().lastMeasurement().fundamental[0];
    for (int32_t i = 1024; i < 2048; ++i)
        window[static_cast<size_t>(i)] = 0.0f;
    selfTest.checkBlock(planes.data(), SelfTest::kPlaneFloats, 2, 2048, 48000.0f, window.data());
    EXPECT_NEAR(selfTest.runner().lastMeasurement().fundamental[0], 0.5f * full, 0.05f * full);
    selfTest.checkBlock(planes.data(), SelfTest::kPlaneFloats, 2, 2048, 48000.0f);
    EXPECT_FLOAT_EQ(selfTest.runner().lastMeasurement().fundamental[0], full) << "its own window is the same Hann";
}

TEST_F(SelfTestObject, EveryRunOfTheCheckStartsANewReport)
{
    SelfTest selfTest(scratch.path());
    std::vector<float> planes(2 * static_cast<size_t>(SelfTest::kPlaneFloats));
    SelfTestEvent step;
    step.kind = SelfTestEvent::Kind::StepStart;
    step.step = 1;
    step.time = std::time(nullptr);
    selfTest.apply(false, true, SelfTestSettings::kStandard, 1.0f, scratch.path());
    selfTest.checkBlock(planes.data(), SelfTest::kPlaneFloats, 2, 2048, 48000.0f);
    ASSERT_TRUE(selfTest.events().push(step));
    selfTest.writeQueued();
    EXPECT_FALSE(selfTest.reportPath().empty());

    // Still on: the same report goes on.
    selfTest.checkBlock(planes.data(), SelfTest::kPlaneFloats, 2, 2048, 48000.0f);
    selfTest.writeQueued();
    EXPECT_FALSE(selfTest.reportPath().empty());

    selfTest.apply(false, false, SelfTestSettings::kStandard, 1.0f, scratch.path());
    selfTest.checkBlock(nullptr, 0, 0, 0, 48000.0f);
    selfTest.apply(false, true, SelfTestSettings::kStandard, 1.0f, scratch.path());
    selfTest.checkBlock(planes.data(), SelfTest::kPlaneFloats, 2, 2048, 48000.0f);
    selfTest.writeQueued();
    EXPECT_TRUE(selfTest.reportPath().empty()) << "the next step names a new report file";
}

}  // namespace
