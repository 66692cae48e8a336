// What framework B's chain step does for the spectral blocks and the self-test: the transform
// set-ups of a new configuration are made before any block needs them, and the self-test's check
// measures the blocks that come in over a loopback and writes its report.
#include "tests/engine/framework/FrameworkFixture.h"

#include "tests/engine/framework/BlockToBlockCount.h"

#include "engine/framework/PassThroughBody.h"

#include "dsp/spectral/SelfTest.h"
#include "platform/Dft.h"
#include "platform/RealFft.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(ChainTransforms, NewConfigurationWaitsForItsLengthsOffTheCallingThread)
{
    FrameworkRig rig;
    DftSetupCache& setups = rig.framework->transformSetups();
    const BlockConfiguration before = rig.framework->requestedConfig();
    BlockConfiguration c = smallBlocks(256);
    c.blockFrames = 4458;
    c.overlapFrames = 2229;
    // The first offer only asks for the set-up: the blocks keep the previous configuration.
    ASSERT_TRUE(rig.framework->setRequestedConfig(c));
    EXPECT_TRUE(rig.framework->configWaitsForTransforms());
    EXPECT_EQ(rig.framework->requestedConfig().blockFrames, before.blockFrames);
    // The set-up thread makes it meanwhile; an offer after that takes the configuration.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (setups.find(4458) == nullptr && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_NE(setups.find(4458), nullptr);
    EXPECT_EQ(setups.find(4458)->length(), 4458);
    ASSERT_TRUE(rig.framework->setRequestedConfig(c));
    EXPECT_FALSE(rig.framework->configWaitsForTransforms());
    EXPECT_EQ(rig.framework->requestedConfig().blockFrames, 4458);
    EXPECT_FALSE(setups.tried(256)) << "powers of two use the process-wide transforms";
    EXPECT_EQ(setups.size(), 1);

    ASSERT_TRUE(rig.framework->setRequestedConfig(c));
    EXPECT_EQ(setups.size(), 1);

    BlockConfiguration tooLong = c;
    tooLong.blockFrames = 30002;
    tooLong.overlapFrames = 15001;
    EXPECT_FALSE(rig.framework->setRequestedConfig(tooLong));
    EXPECT_FALSE(setups.tried(30002)) << "a refused configuration prepares nothing";
}

TEST(ChainTransforms, AConfigurationWhoseTransformsAreReadyIsTakenAtOnce)
{
    FrameworkRig rig;
    BlockConfiguration c = smallBlocks(256);
    c.blockFrames = 4460;
    c.overlapFrames = 2230;
    ASSERT_TRUE(waitForTransforms(*rig.framework, c));
    ASSERT_TRUE(rig.framework->setRequestedConfig(c));
    EXPECT_FALSE(rig.framework->configWaitsForTransforms());
    EXPECT_EQ(rig.framework->requestedConfig().blockFrames, 4460);
}

// The self-test over a loopback: the sending side plays output path 3's test sequence, the
// "cable" carries it frame by frame into framework B's input, and the chain step checks every
// block (pass-through chain, one chain thread).
class ChainSelfTestLoopback : public ::testing::Test {
protected:
    static constexpr float kRate = 22050.0f;
    static constexpr int32_t kBlock = 1024;
    static constexpr int32_t kHop = kBlock / 2;

    // Plays path 3's script into the framework for as long as more says so, once the framework
    // has made the self-test's parts (its chain step asks for them on the first block with a
    // switch on: silence goes in until they are there).
    template <class More>
    void play(More more)
    {
        const float silence[2] = {0.0f, 0.0f};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (rig.framework->selfTestRunner() == nullptr && std::chrono::steady_clock::now() < deadline) {
            for (int32_t i = 0; i < kHop; ++i) {
                float frame[2] = {0.0f, 0.0f};
                ASSERT_FALSE(rig.framework->submitFrames(frame, silence));
            }
        }
        ASSERT_NE(rig.framework->selfTestRunner(), nullptr);
        // The sending side of the other end of the cable (another instance's).
        SelfTestAnalyser sender(&selfTest.settings(), &selfTest.events());
        sender.reset();
        sender.startAllPaths();
        SelfTestAnalyser::PathRecord record;
        record.frameCount = kHop;
        record.sampleRate = kRate;
        record.frameOrder = 10;
        std::vector<float> signal(static_cast<size_t>(SelfTest::kPlanes) * SelfTest::kPlaneFloats);
        const float side[2] = {0.0f, 0.0f};
        for (int32_t hops = 1; more(sender); ++hops) {
            ASSERT_TRUE(sender.processBlock(record, 3, 2, kHop, signal.data()));
            // The writer thread keeps pace with audio in real time; this loop runs much faster,
            // so it writes the report as it goes.
            if (hops % 64 == 0)
                selfTest.writeQueued();
            for (int32_t i = 0; i < kHop; ++i) {
                float frame[2] = {signal[static_cast<size_t>(i)], signal[SelfTest::kPlaneFloats + static_cast<size_t>(i)]};
                ASSERT_FALSE(rig.framework->submitFrames(frame, side));
            }
        }
    }

    std::string report() const { return readWholeFile(selfTest.reportPath()); }

    // The check measures through the process-wide transforms.
    static void SetUpTestSuite() { RealFft::acquireTables(); }
    static void TearDownTestSuite() { RealFft::releaseTables(); }

    TempFolder folder;
    SelfTest selfTest{folder.path()};
    FrameworkRig rig;
};

TEST_F(ChainSelfTestLoopback, ReportLinesFollowTheirFormats)
{
    BlockConfiguration c = smallBlocks(kBlock);
    c.inputRate = c.firstStageRate = c.secondStageRate = c.thirdStageRate = kRate;
    ASSERT_TRUE(rig.framework->setRequestedConfig(c));
    rig.framework->attachSelfTestCheck(&selfTest);
    // Every measured block of a test step is reported: its distortion is above 0 %.
    selfTest.apply(true, true, SelfTestSettings::kStandard, 0.0f, folder.path());
    EXPECT_TRUE(selfTest.writerRunning());
    play([](const SelfTestAnalyser& a) { return a.cursorEntry[3] >= 1 && a.cursorEntry[3] <= 3; });
    rig.framework->stop();
    selfTest.writeQueued();

    const std::filesystem::path path = selfTest.reportPath();
    EXPECT_EQ(path.parent_path(), std::filesystem::path(folder.path()));
    EXPECT_TRUE(std::regex_match(path.filename().string(), std::regex(R"(SelfTest_\d{4}-\d{2}-\d{2}_\d{2}-\d{2}\.txt)")))
        << path;
    const std::string text = report();
    const std::string header = "TT   Freq 1   Freq 2  HARMDIS 1  HARMDIS 2    Peak 1    Peak 2";
    const std::string rule(79, '-');
    // Entry 2 is the sweep at -18 dB (peak 4096), entry 3 the sweep at -12 dB (8192).
    const size_t step1 = text.find("\nStep 2: Sweep -18 dB\n\n" + header + "\n" + rule + "\n");
    const size_t step2 = text.find("\nStep 3: Sweep -12 dB\n\n" + header + "\n" + rule + "\n");
    ASSERT_NE(step1, std::string::npos) << text;
    ASSERT_NE(step2, std::string::npos) << text;
    EXPECT_LT(step1, step2);

    const std::regex valueLine(
        R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}([ \d]{7}\.\d){2}([ \d]{2}\d\.\d{6}%){2}([ \d]{7}\.\d{2}){2})");
    std::istringstream lines(text.substr(step1));
    int32_t values = 0;
    float expectedPeak = 4096.0f;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Step 3: ", 0) == 0)
            expectedPeak = 8192.0f;
        if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0])))
            continue;
        ++values;
        ASSERT_TRUE(std::regex_match(line, valueLine)) << line;
        EXPECT_EQ(line.size(), 79u) << line;
        const float frequency = std::stof(line.substr(19, 9));
        EXPECT_GE(frequency, 20.0f - kRate / kBlock) << line;
        EXPECT_LE(frequency, 20000.0f + kRate / kBlock) << line;
        const float peak = std::stof(line.substr(59, 10));
        EXPECT_NEAR(peak, expectedPeak, 0.01f * expectedPeak) << line;
        // The pass-through chain hands the check each frame once, in order: the tone comes
        // back clean (a frame given twice or left out would show as a jump in the sweep).
        for (const size_t column : {37u, 48u})
            EXPECT_LT(std::stof(line.substr(column, 10)), 0.01f) << line;
    }
    // Both 20 s sweeps, a window every 4096 frames (half of 8192, bins of 2.7 Hz), less the windows
    // that would reach into the silences around them.
    EXPECT_GT(values, 2 * 70);
    EXPECT_EQ(selfTest.settings().loggedLines.load(), values);
    EXPECT_EQ(selfTest.events().dropped(), 0u);
}

TEST_F(ChainSelfTestLoopback, MeasurementAtExactlyTheThresholdLogsNoLine)
{
    BlockConfiguration c = smallBlocks(kBlock);
    c.inputRate = c.firstStageRate = c.secondStageRate = c.thirdStageRate = kRate;
    ASSERT_TRUE(rig.framework->setRequestedConfig(c));
    rig.framework->attachSelfTestCheck(&selfTest);
    // No line while the threshold is out of reach. The loopback stops two seconds into the
    // sweep of entry 2.
    selfTest.apply(true, true, SelfTestSettings::kStandard, 1.0e9f, folder.path());
    play([](const SelfTestAnalyser& a) {
        return !(a.cursorEntry[3] == 2 && a.cursorPosition[3] == 3 && a.cursorElapsed[3] > 2.0f);
    });
    rig.framework->stop();
    selfTest.writeQueued();
    EXPECT_EQ(selfTest.settings().loggedLines.load(), 0);

    // The last block the chain measured, reported again at a threshold equal to its distortion,
    // then just below it.
    const SelfTestRunner::Measurement& m = rig.framework->selfTestRunner()->lastMeasurement();
    ASSERT_EQ(m.count, 2);
    float distortion = 0.0f;
    for (int32_t j = 0; j < m.count; ++j)
        distortion = std::max(distortion, m.harmonics[j] * 100.0f / std::max(0.000001f, m.fundamental[j]));
    ASSERT_GT(distortion, 0.0f);
    SelfTestEvent event;
    event.kind = SelfTestEvent::Kind::Measurement;
    event.count = m.count;
    for (int32_t j = 0; j < m.count; ++j) {
        event.frequency[j] = m.frequency[j];
        event.fundamental[j] = m.fundamental[j];
        event.harmonics[j] = m.harmonics[j];
        event.peak[j] = m.peak[j];
    }
    const std::string before = std::filesystem::exists(selfTest.reportPath()) ? report() : std::string();
    selfTest.settings().thresholdPercent = distortion;
    ASSERT_TRUE(selfTest.events().push(event));
    selfTest.writeQueued();
    EXPECT_EQ(selfTest.settings().loggedLines.load(), 0);
    EXPECT_EQ(std::filesystem::exists(selfTest.reportPath()) ? report() : std::string(), before);

    selfTest.settings().thresholdPercent = std::nextafter(distortion, 0.0f);
    ASSERT_TRUE(selfTest.events().push(event));
    selfTest.writeQueued();
    EXPECT_EQ(selfTest.settings().loggedLines.load(), 1);
    const std::string text = report();
    const size_t step1 = text.find("\nStep 2: Sweep -18 dB\n\nTT   Freq 1   Freq 2  HARMDIS 1  HARMDIS 2    Peak 1    Peak 2\n");
    ASSERT_NE(step1, std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin() + static_cast<std::ptrdiff_t>(step1), text.end(), '%'), 2) << "one value line";
}

// Framework B makes the self-test's parts on their first need, not before: a chain step whose
// block finds a switch on and no parts asks the slot set-up thread for them, so the chain thread
// (or the submitting thread that runs the step inline) makes no heap call for them, and the
// blocks after the hand-over find the runner, the analyser and the signal buffer, each on a
// 64-byte boundary, the runner and the analyser reset and the buffer cleared.
class CountingPassThrough : public PassThroughBody {
public:
    void writeOutputs(ChainBlock& block) override
    {
        PassThroughBody::writeOutputs(block);
        count.mark(block.slot);
    }
    BlockToBlockCount count;
};

// The check's stage frame comes from a geometry of the input block's order: the scaled output
// stage (geometry 3) as the analysis geometry when its order is the input's, else the output
// stage (geometry 0) as the chain geometry, else the input stage (geometry 2) itself.
TEST(ChainSelfTestCheck, TheStageFrameIsTheGeometryOfTheInputBlocksOrder)
{
    const struct {
        const char* name;
        int32_t decimation, outputFactor, outputBlock, expected;
    } cases[] = {
        {"every stage at the input's order: geometry 3", 1, 1, 512, 512},
        {"the scaled output at another order: geometry 0", 1, 2, 256, 256},
        {"the input at another order: geometry 2", 2, 1, 256, 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        SelfTest selfTest{folder.path()};
        CountingPassThrough body;
        FrameworkRig rig(&body);
        FrameworkB& fw = *rig.framework;
        fw.attachSelfTestCheck(&selfTest);
        BlockConfiguration config = smallBlocks(1024);
        config.decimation = c.decimation;
        config.outputFactor = c.outputFactor;
        config.outputBlockFrames = c.outputBlock;
        config.outputOverlapFrames = c.outputBlock / 2;
        ASSERT_TRUE(fw.setRequestedConfig(config));
        ASSERT_TRUE(fw.prepareSlots(1));
        // Inline: the chain step runs on this thread, which may then read the runner.
        fw.setThreadsInUse(0);
        selfTest.settings().check.store(true);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (fw.selfTestRunner() == nullptr && std::chrono::steady_clock::now() < deadline)
            ASSERT_TRUE(rig.feedRamp(1, 512));
        ASSERT_NE(fw.selfTestRunner(), nullptr);
        ASSERT_TRUE(rig.feedRamp(1, 4 * 1024));
        EXPECT_EQ(fw.selfTestRunner()->stageFrameLength(), c.expected);
        fw.stop();
    }
}

// The self-test's part of the teardown: once the threads are stopped, the runner is detached from
// the self-test and goes with its buffer, while the framework itself stays.
TEST(ChainSelfTestParts, TheTeardownReleasesTheRunnerAndItsBufferBeforeTheFramework)
{
    TempFolder folder;
    SelfTest selfTest{folder.path()};
    CountingPassThrough body;
    FrameworkRig rig(&body);
    FrameworkB& fw = *rig.framework;
    fw.attachSelfTestCheck(&selfTest);
    ASSERT_TRUE(fw.setRequestedConfig(smallBlocks(1024)));
    ASSERT_TRUE(fw.prepareSlots(1));
    fw.setThreadsInUse(0);
    selfTest.settings().check.store(true);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (fw.selfTestRunner() == nullptr && std::chrono::steady_clock::now() < deadline)
        ASSERT_TRUE(rig.feedRamp(1, 512));
    ASSERT_NE(fw.selfTestRunner(), nullptr);
    ASSERT_EQ(selfTest.runner(), fw.selfTestRunner());
    fw.stop();
    fw.releaseSelfTest();
    EXPECT_EQ(fw.selfTestRunner(), nullptr);
    EXPECT_EQ(fw.selfTestAnalyser(), nullptr);
    EXPECT_EQ(fw.selfTestSignal(), nullptr);
    EXPECT_EQ(selfTest.runner(), nullptr) << "detached from the self-test first";
}

TEST(ChainSelfTestParts, TheChainStepAsksForThemOnTheirFirstNeedWithoutAHeapCall)
{
    const struct {
        const char* name;
        int threads;
        bool send, check;
    } cases[] = {{"sending, a chain thread", 1, true, false}, {"checking, inline", 0, false, true}, {"sending, inline", 0, true, false}, {"checking, a chain thread", 1, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        SelfTest selfTest{folder.path()};
        CountingPassThrough body;
        FrameworkRig rig(&body);
        FrameworkB& fw = *rig.framework;
        fw.attachSelfTestCheck(&selfTest);
        ASSERT_TRUE(fw.setRequestedConfig(smallBlocks(1024)));
        ASSERT_TRUE(fw.prepareSlots(std::max(c.threads, 1)));
        fw.setThreadsInUse(c.threads);
        ASSERT_TRUE(rig.feedRamp(1, 512 * 20));
        EXPECT_EQ(fw.selfTestRunner(), nullptr) << "no part before a switch is on";
        EXPECT_EQ(fw.selfTestAnalyser(), nullptr);
        EXPECT_EQ(fw.selfTestSignal(), nullptr);
        EXPECT_EQ(selfTest.runner(), nullptr);

        // The switches as the settings side stores them (its apply also starts the report writer,
        // on the thread that applies, which here is the one that runs the chain step inline).
        selfTest.settings().send.store(c.send);
        selfTest.settings().check.store(c.check);
        body.count.measuring = true;
        HeapCallCounter submitting;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (fw.selfTestRunner() == nullptr && std::chrono::steady_clock::now() < deadline)
            ASSERT_TRUE(rig.feedRamp(1, 512));
        const HeapCalls submitCalls = submitting.calls();
        body.count.measuring = false;
        ASSERT_NE(fw.selfTestRunner(), nullptr);
        EXPECT_EQ(body.count.calls.load(), 0) << "chain step";
        EXPECT_GE(body.count.spans.load(), 1);
        if (c.threads > 0) {
            EXPECT_EQ(submitCalls.total(), 0) << submitCalls;
        }

        const SelfTestRunner& runner = *fw.selfTestRunner();
        ASSERT_NE(fw.selfTestAnalyser(), nullptr);
        ASSERT_NE(fw.selfTestSignal(), nullptr);
        EXPECT_EQ(selfTest.runner(), &runner) << "the settings side and the writer look at the same runner";
        EXPECT_EQ(static_cast<const void*>(fw.selfTestAnalyser()), static_cast<const void*>(&runner))
            << "the chain step's runner and the collect pass's analyser are one object";
        for (const void* part : {static_cast<const void*>(&runner), static_cast<const void*>(fw.selfTestAnalyser()),
                                 static_cast<const void*>(fw.selfTestSignal())})
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(part) % 64, 0u);
        for (int32_t p = 0; p < SelfTestAnalyser::kPaths; ++p) {
            EXPECT_EQ(fw.selfTestAnalyser()->cursorEntry[p], 1);
            EXPECT_EQ(fw.selfTestAnalyser()->cursorPosition[p], 0);
        }
        EXPECT_EQ(runner.frameOrder, 13);
        EXPECT_EQ(runner.runFlag, 0);
        EXPECT_EQ(runner.phase(), SelfTestRunner::Phase::WaitIdent);
        fw.stop();
    }
}

}  // namespace
