#include "dsp/spectral/SelfTestReport.h"

#include "tests/settings/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <time.h>
#include <vector>

#include "core/MessageChannel.h"
#include "dsp/spectral/SelfTestEventQueue.h"
#include "dsp/spectral/SelfTestRunner.h"
#include "dsp/spectral/SelfTestSettings.h"

namespace {

namespace fs = std::filesystem;

class SelfTestReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = scratch.path();
        settings.thresholdPercent = 1.0f;
    }
    // Unique per test process: ctest runs the tests of this fixture side by side.
    ScratchFolder scratch;

    // "YYYY/MM/DD hh:mm:ss" of the local time t.
    static std::string stamp(std::time_t t, const char* format)
    {
        std::tm local{};
        localtime_r(&t, &local);
        char text[64];
        std::strftime(text, sizeof text, format, &local);
        return text;
    }
    static std::string read(const fs::path& path)
    {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void line(SelfTestReport& report, float harmonics0, float harmonics1 = 0.0f, int32_t count = 2)
    {
        const float frequency[2] = {1000.0f, 2000.0f};
        const float fundamental[2] = {1.0f, 1.0f};
        const float peak[2] = {123.456f, 7.0f};
        const float harmonics[2] = {harmonics0, harmonics1};
        report.appendMeasurementLine(count, frequency, fundamental, peak, harmonics, settings, now);
    }

    // An event of kind at the test's time (step: the step it starts).
    SelfTestEvent event(SelfTestEvent::Kind kind, int32_t step = 0) const
    {
        SelfTestEvent e;
        e.kind = kind;
        e.step = step;
        e.time = now;
        return e;
    }

    fs::path folder;
    SelfTestSettings settings;
    const std::time_t now = 1700000000;
};

TEST_F(SelfTestReportTest, LineAndHeaderFormats)
{
    SelfTestReport report(folder.string());
    report.startReport(now);
    const std::string title = report.reportText();
    report.beginStep(3);
    line(report, 0.02f, 0.5f);
    const std::string value = stamp(now, "%Y/%m/%d %H:%M:%S") + "   1000.0   2000.0  2.000000% 50.000000%    123.46      7.00";
    EXPECT_EQ(value.size(), 79u);
    const std::string expected = title + "\nStep 3: Sweep -12 dB\n\n" + "TT   Freq 1   Freq 2  HARMDIS 1  HARMDIS 2    Peak 1    Peak 2"
        + "\n" + std::string(79, '-') + "\n" + value + "\n";
    EXPECT_EQ(report.reportText(), "") << "written to the file at once";
    EXPECT_EQ(report.reportPath(), (folder / ("SelfTest_" + stamp(now, "%Y-%m-%d_%H-%M") + ".txt")).string());
    EXPECT_EQ(read(report.reportPath()), expected);
    EXPECT_EQ(settings.loggedLines.load(), 1);
}

// Each step's line names its step; the two noise measurements share their name.
TEST_F(SelfTestReportTest, StepLineNamesTheStep)
{
    const struct {
        int32_t step;
        const char* line;
    } cases[] = {
        {1, "\nStep 1: CLEARRESULTS\n"},
        {2, "\nStep 2: Sweep -18 dB\n"},
        {7, "\nStep 7: Right sweep\n"},
        {9, "\nStep 9: Square wave sweep 0 dB\n"},
        {10, "\nStep 10: Sine wave - FFT noise measurement ca. 5000 Hz\n"},
        {11, "\nStep 11: Sine wave - FFT noise measurement ca. 5000 Hz\n"},
        {12, "\nStep 12: EXPORTRESULTS\n"},
        {13, "\nStep 13: \n"},
    };
    for (const auto& c : cases) {
        SelfTestReport report(folder.string());
        report.beginStep(c.step);
        EXPECT_EQ(report.reportText(), c.line);
    }
}

TEST_F(SelfTestReportTest, ThresholdIsStrict)
{
    SelfTestReport report(folder.string());
    const struct {
        float threshold;
        float harmonics;
        int logged;
    } cases[] = {{50.0f, 0.5f, 0}, {49.99f, 0.5f, 1}, {50.0f, 0.50001f, 2}};
    for (const auto& c : cases) {
        settings.thresholdPercent = c.threshold;
        line(report, c.harmonics, 0.0f, 1);
        EXPECT_EQ(settings.loggedLines.load(), c.logged) << c.threshold << " " << c.harmonics;
    }
}

TEST_F(SelfTestReportTest, SilentFundamentalShowsTheDistortionOfTheFloor)
{
    SelfTestReport report(folder.string());
    const float frequency[1] = {50.0f};
    const float fundamental[1] = {0.0f};
    const float peak[1] = {0.0f};
    const float harmonics[1] = {0.001f};
    report.appendMeasurementLine(1, frequency, fundamental, peak, harmonics, settings, now);
    EXPECT_NE(read(report.reportPath()).find("     50.0100000.000000%      0.00\n"), std::string::npos)
        << read(report.reportPath());
}

TEST_F(SelfTestReportTest, NoChannelsOnlyStartsTheReport)
{
    SelfTestReport report(folder.string());
    line(report, 0.9f, 0.9f, 0);
    EXPECT_FALSE(report.reportPath().empty());
    EXPECT_EQ(settings.loggedLines.load(), 0);
    EXPECT_FALSE(fs::exists(report.reportPath()));
}

TEST_F(SelfTestReportTest, OneHeaderPerStep)
{
    SelfTestReport report(folder.string());
    report.startReport(now);
    report.beginStep(1);
    line(report, 0.5f);
    line(report, 0.5f);
    report.beginStep(2);
    line(report, 0.5f);
    const std::string text = read(report.reportPath());
    size_t headers = 0;
    for (size_t at = text.find("TT   Freq"); at != std::string::npos; at = text.find("TT   Freq", at + 1))
        ++headers;
    EXPECT_EQ(headers, 2u);
    EXPECT_LT(text.find("Step 1: "), text.find("Step 2: "));
}

TEST_F(SelfTestReportTest, TextThatCannotBeWrittenIsKeptForTheNextFlush)
{
    const fs::path later = folder / "later";
    SelfTestReport report(later.string());
    line(report, 0.5f);
    EXPECT_NE(report.reportText().find("HARMDIS"), std::string::npos);
    report.flushReport();
    EXPECT_NE(report.reportText().find("HARMDIS"), std::string::npos);
    fs::create_directories(later);
    line(report, 0.5f);  // the line writer does not try again for the same file
    EXPECT_FALSE(fs::exists(report.reportPath()));
    report.flushReport();
    EXPECT_EQ(report.reportText(), "");
    const std::string text = read(report.reportPath());
    EXPECT_EQ(text.find("TT   Freq"), text.rfind("TT   Freq")) << "one header";
    EXPECT_EQ(std::count(text.begin(), text.end(), '%'), 4) << "both lines, two channels each";
}

// A reset empties the path the logged lines went to and the formatting scratch with the report's
// path and text: the next report's first logged line opens its file afresh, also when the report
// before had the same name and its file could not be opened then.
TEST_F(SelfTestReportTest, AResetReportsFirstLineOpensItsFileAfresh)
{
    const fs::path later = folder / "later";
    SelfTestReport report(later.string());
    line(report, 0.5f);
    const std::string path = report.reportPath();
    EXPECT_FALSE(fs::exists(path));
    ASSERT_STRNE(report.formatBuffer(), "") << "the line's last part was formatted there";
    fs::create_directories(later);
    report.reset();
    EXPECT_EQ(report.reportPath(), "");
    EXPECT_EQ(report.reportText(), "");
    EXPECT_STREQ(report.formatBuffer(), "");
    line(report, 0.5f);
    ASSERT_EQ(report.reportPath(), path) << "the same minute names the same file";
    EXPECT_EQ(report.reportText(), "") << "the line went to the file at once";
    const std::string text = read(path);
    EXPECT_EQ(std::count(text.begin(), text.end(), '%'), 2) << "the new report's line, two channels";
    MessageChannel::process().clearPending();
}

// A report that cannot be written (an output folder that is not there) is told once, with the
// file and the reason, through the message channel; when it can be written at last, that is told
// too, so the failure does not stay on the window as if it were still true.
TEST_F(SelfTestReportTest, AReportThatCannotBeWrittenIsToldOnce)
{
    MessageChannel& channel = MessageChannel::process();
    channel.clearPending();
    const fs::path missing = folder / "nosuch" / "dir";
    SelfTestEventQueue queue;
    SelfTestReport report(missing.string());
    ASSERT_TRUE(queue.push(event(SelfTestEvent::Kind::StepStart, 1)));
    ASSERT_TRUE(queue.push(event(SelfTestEvent::Kind::StepEnd)));
    report.drain(queue, settings);
    MessageSnapshot message;
    ASSERT_TRUE(channel.take(message)) << "a failed write of the report says so";
    EXPECT_EQ(message.kind, MessageChannel::KIND_MESSAGE);
    EXPECT_EQ(message.text,
              "The self-test report could not be written to " + report.reportPath() + ": No such file or directory.");

    // The later writes of the same report fail the same way: no new message each step.
    line(report, 0.5f);
    ASSERT_TRUE(queue.push(event(SelfTestEvent::Kind::StepStart, 2)));
    ASSERT_TRUE(queue.push(event(SelfTestEvent::Kind::StepEnd)));
    report.drain(queue, settings);
    EXPECT_EQ(channel.kind(), MessageChannel::KIND_NONE) << "said once per report";

    fs::create_directories(missing);
    ASSERT_TRUE(queue.push(event(SelfTestEvent::Kind::Flush)));
    report.drain(queue, settings);
    ASSERT_TRUE(channel.take(message));
    EXPECT_EQ(message.kind, MessageChannel::KIND_NOTICE);
    EXPECT_EQ(message.text, "The self-test report was written to " + report.reportPath() + ".");
    EXPECT_NE(read(report.reportPath()).find("Step 2: "), std::string::npos) << "nothing was lost meanwhile";

    ASSERT_TRUE(queue.push(event(SelfTestEvent::Kind::Flush)));
    report.drain(queue, settings);
    EXPECT_EQ(channel.kind(), MessageChannel::KIND_NONE) << "a write after a write is no news";
}

// Both writers add at the end of the file as it is now: what another writer put there meanwhile
// stays, before the lines that follow it.
TEST_F(SelfTestReportTest, WritesGoAfterWhatTheFileHoldsNow)
{
    SelfTestReport report(folder.string());
    report.beginStep(2);
    line(report, 0.5f);
    {
        std::ofstream other(report.reportPath(), std::ios::app);
        other << "a note of another writer\n";
    }
    line(report, 0.7f);
    report.beginStep(3);
    report.flushReport();
    const std::string text = read(report.reportPath());
    const std::size_t note = text.find("a note of another writer\n");
    ASSERT_NE(note, std::string::npos) << text;
    EXPECT_LT(text.find("50.000000%"), note);
    EXPECT_LT(note, text.find("70.000000%"));
    EXPECT_LT(text.find("70.000000%"), text.find("Step 3: "));
}

// The distortion table of a step holds the whole step: a flush while the step's signal still
// plays (the sender's entry ending before the check hears its end) writes no table; the end of
// the step writes it, once.
TEST_F(SelfTestReportTest, TheDistortionTableWaitsForTheEndOfItsStep)
{
    SelfTestEventQueue queue;
    SelfTestReport report(folder.string());
    SelfTestEvent measured = event(SelfTestEvent::Kind::TableMeasurement);
    measured.count = 1;
    measured.frequency[0] = 1000.0f;
    measured.fundamental[0] = 1.0f;
    measured.harmonics[0] = 0.005f;
    measured.peak[0] = 100.0f;
    ASSERT_TRUE(queue.push(event(SelfTestEvent::Kind::StepStart, 2)));
    ASSERT_TRUE(queue.push(measured));
    ASSERT_TRUE(queue.push(event(SelfTestEvent::Kind::Flush)));
    ASSERT_TRUE(queue.push(measured));
    report.drain(queue, settings);
    EXPECT_EQ(read(report.reportPath()).find(SelfTestReport::kTableHeader), std::string::npos);

    ASSERT_TRUE(queue.push(event(SelfTestEvent::Kind::StepEnd)));
    report.drain(queue, settings);
    const std::string text = read(report.reportPath());
    const std::size_t table = text.find(SelfTestReport::kTableHeader);
    ASSERT_NE(table, std::string::npos) << text;
    EXPECT_EQ(table, text.rfind(SelfTestReport::kTableHeader)) << "one table";
    EXPECT_NE(text.find("      1       2   1000.0"), std::string::npos) << "both blocks in it:\n" << text;
}

// Events the full queue had to drop are not lost without a word: the report says how many.
TEST_F(SelfTestReportTest, EventsTheQueueDroppedAreToldInTheReport)
{
    SelfTestEventQueue queue;
    SelfTestReport report(folder.string());
    ASSERT_TRUE(queue.push(event(SelfTestEvent::Kind::StepStart, 2)));
    SelfTestEvent measured = event(SelfTestEvent::Kind::Measurement);
    measured.count = 1;
    measured.fundamental[0] = 1.0f;
    for (uint32_t i = 0; i < SelfTestEventQueue::kCapacity + 2; ++i)
        queue.push(measured);
    const uint32_t dropped = queue.dropped();
    ASSERT_GT(dropped, 0u);
    report.drain(queue, settings);
    const std::string text = read(report.reportPath());
    EXPECT_NE(text.find("\nLost: " + std::to_string(dropped) + " measurements and steps of the test did not reach this report"),
              std::string::npos)
        << text;

    // Told once: a later drain with nothing new dropped adds nothing.
    report.drain(queue, settings);
    EXPECT_EQ(read(report.reportPath()), text);
}

TEST_F(SelfTestReportTest, FlushWithoutAReportKeepsTheText)
{
    SelfTestReport report(folder.string());
    report.beginStep(4);
    report.flushReport();
    EXPECT_EQ(report.reportText(), "\nStep 4: Sweep -6 dB\n");
}

TEST_F(SelfTestReportTest, ReportOfTheSameMinuteGoesAfterTheEarlierOne)
{
    {
        SelfTestReport first(folder.string());
        line(first, 0.5f);
    }
    SelfTestReport second(folder.string());
    line(second, 0.7f);
    const std::string text = read(second.reportPath());
    EXPECT_LT(text.find("50.000000%"), text.find("70.000000%"));
}

TEST_F(SelfTestReportTest, DrainHandlesTheQueuedEvents)
{
    SelfTestEventQueue queue;
    SelfTestReport report(folder.string());
    const SelfTestEvent step = event(SelfTestEvent::Kind::StepStart, 6);
    SelfTestEvent measured = event(SelfTestEvent::Kind::Measurement);
    measured.count = 1;
    measured.frequency[0] = 440.0f;
    measured.fundamental[0] = 2.0f;
    measured.harmonics[0] = 1.0f;
    measured.peak[0] = 9.0f;
    const SelfTestEvent flush = event(SelfTestEvent::Kind::Flush);
    ASSERT_TRUE(queue.push(step));
    ASSERT_TRUE(queue.push(measured));
    ASSERT_TRUE(queue.push(measured));
    ASSERT_TRUE(queue.push(flush));
    report.drain(queue, settings);
    const std::string text = read(report.reportPath());
    EXPECT_NE(text.find("\nStep 6: Left sweep\n\nTT   Freq 1  HARMDIS 1    Peak 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    440.0 50.000000%      9.00\n"), std::string::npos) << text;
    EXPECT_EQ(report.reportText(), "");

    queue.push(event(SelfTestEvent::Kind::Reset));
    report.drain(queue, settings);
    EXPECT_EQ(report.reportPath(), "");
}

// A new check run resets the report in the same drain that logs the run before's last lines:
// every counted line still reaches the file, also when the new run's lines share the file.
TEST_F(SelfTestReportTest, EveryLoggedLineReachesTheFileThroughResets)
{
    SelfTestEventQueue queue;
    SelfTestReport report(folder.string());
    SelfTestEvent measured = event(SelfTestEvent::Kind::Measurement);
    measured.count = 1;
    measured.frequency[0] = 1000.0f;
    measured.fundamental[0] = 1.0f;
    measured.harmonics[0] = 0.5f;
    measured.peak[0] = 100.0f;
    const SelfTestEvent reset = event(SelfTestEvent::Kind::Reset);
    const std::vector<std::vector<SelfTestEvent>> drains = {
        {event(SelfTestEvent::Kind::StepStart, 1), measured},
        {measured, reset},
        {event(SelfTestEvent::Kind::StepStart, 1), measured, measured, reset, measured},
    };
    const std::string valueLine = "   1000.0 50.000000%    100.00\n";
    std::string path;
    for (std::size_t d = 0; d < drains.size(); ++d) {
        for (const SelfTestEvent& e : drains[d])
            ASSERT_TRUE(queue.push(e));
        report.drain(queue, settings);
        if (!report.reportPath().empty())
            path = report.reportPath();
        ASSERT_FALSE(path.empty());
        const std::string text = read(path);
        int32_t inFile = 0;
        for (std::size_t at = text.find(valueLine); at != std::string::npos; at = text.find(valueLine, at + 1))
            ++inFile;
        EXPECT_EQ(inFile, settings.loggedLines.load()) << "after drain " << d << ":\n" << text;
    }
    EXPECT_EQ(settings.loggedLines.load(), 5);
}

TEST_F(SelfTestReportTest, DistortionTableWhenLineLoggingIsOff)
{
    SelfTestEventQueue queue;
    SelfTestReport report(folder.string());
    ASSERT_TRUE(queue.push(event(SelfTestEvent::Kind::StepStart, 2)));
    // Distortions 0.5 % and 2 % on channel 1 (threshold 1 %), 1 % (equal: not over) on channel 2.
    const float harmonics0[2] = {0.005f, 0.02f};
    const float frequency0[2] = {1000.0f, 1010.0f};
    const float peak0[2] = {16000.0f, -32767.0f};
    for (int32_t b = 0; b < 2; ++b) {
        SelfTestEvent measured = event(SelfTestEvent::Kind::TableMeasurement);
        measured.count = 2;
        measured.frequency[0] = frequency0[b];
        measured.frequency[1] = 100.0f;
        measured.fundamental[0] = measured.fundamental[1] = 1.0f;
        measured.harmonics[0] = harmonics0[b];
        measured.harmonics[1] = 0.01f;
        measured.peak[0] = peak0[b];
        measured.peak[1] = 5.0f;
        ASSERT_TRUE(queue.push(measured));
    }
    ASSERT_TRUE(queue.push(event(SelfTestEvent::Kind::StepEnd)));
    report.drain(queue, settings);

    const std::string header = SelfTestReport::kTableHeader;
    EXPECT_EQ(header.find("  Blocks"), 7u);
    EXPECT_EQ(header.find("     Freq"), 15u);
    EXPECT_EQ(header.find("  HARMDIS max"), 24u);
    EXPECT_EQ(header.find("  HARMDIS avg"), 37u);
    EXPECT_EQ(header.find("      Peak"), 50u);
    EXPECT_EQ(header.find("  Over limit"), 60u);
    const std::string row1 = "      1       2   1010.0    2.000000%    1.250000%  32767.00           1";
    const std::string row2 = "      2       2    100.0    1.000000%    1.000000%      5.00           0";
    ASSERT_EQ(row1.size(), header.size());
    const std::string text = read(report.reportPath());
    EXPECT_NE(text.find("\nStep 2: Sweep -18 dB\n\n" + header + "\n" + std::string(79, '-') + "\n" + row1 + "\n" + row2 + "\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("TT "), std::string::npos) << "no value lines while line logging is off";
    EXPECT_EQ(settings.loggedLines.load(), 0);

    // The table was emptied: a flush of the next step prints none.
    report.beginStep(3);
    report.flushReport();
    EXPECT_EQ(read(report.reportPath()).size(), text.size() + std::string("\nStep 3: Sweep -12 dB\n").size());
}

TEST(SelfTestEventQueue, FullQueueDropsAndCounts)
{
    SelfTestEventQueue queue;
    SelfTestEvent event;
    for (uint32_t i = 0; i < SelfTestEventQueue::kCapacity; ++i) {
        event.step = static_cast<int32_t>(i);
        ASSERT_TRUE(queue.push(event));
    }
    EXPECT_FALSE(queue.push(event));
    EXPECT_EQ(queue.dropped(), 1u);
    SelfTestEvent out;
    for (uint32_t i = 0; i < SelfTestEventQueue::kCapacity; ++i) {
        ASSERT_TRUE(queue.pop(out));
        ASSERT_EQ(out.step, static_cast<int32_t>(i));
    }
    EXPECT_FALSE(queue.pop(out));
    EXPECT_TRUE(queue.push(event));
}

// A whole run's events fit in the queue, so a writer held up for as long as a run lasts loses
// none of them: the run's measured windows (one per half window at the longest window, at the
// highest rate) and a few events for each of its steps.
TEST(SelfTestEventQueue, HoldsAWholeRunAtTheHighestRate)
{
    SelfTestRunner::ScriptEntry script[SelfTestRunner::kScriptEntries];
    float durations[SelfTestRunner::kStepCodes];
    SelfTestRunner::loadProgramme(script, durations);
    double seconds = 0.0;
    int32_t steps = 0;
    for (int32_t e = 1; e < SelfTestRunner::kScriptEntries; ++e)
        for (int32_t p = 0; p < script[e].count; ++p) {
            seconds += durations[script[e].steps[p]];
            ++steps;
        }
    ASSERT_DOUBLE_EQ(seconds, 272.5);
    const float rate = 384000.0f;
    const double halfWindow = static_cast<double>(1 << (SelfTestRunner::windowOrder(rate) - 1));
    const double events = std::ceil(seconds * rate / halfWindow) + 4.0 * steps;
    EXPECT_GE(static_cast<double>(SelfTestEventQueue::kCapacity), events);
}

}  // namespace
