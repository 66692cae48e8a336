#include "app/MainLoop.h"
#include "core/ExceptionsLog.h"
#include "core/MessageChannel.h"
#include "core/TerminalText.h"
#include "platform/OperatorLines.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const char* const kAttempted = "\nRestart will be attempted.";
const char* const kEnable =
    "\nEnable 'Restart on crashes' under Configuration to automatically restart if this happens "
    "again.";

TEST(MainLoop, ShownText_PrefixCutAndRestartAdvice)
{
    struct Case {
        int kind;
        bool errorFlag;
        int count;
        bool restart;
        std::string text;
        std::string shown;
    };
    const std::string longText(600, 'x');
    const Case cases[] = {
        {2, false, 5, true, "plain", "plain"},
        {1, false, 0, false, "notice", "notice"},
        {3, true, 0, true, "stage", std::string("An exception occurred in:\nstage") + kAttempted},
        {3, true, 0, false, "stage", std::string("An exception occurred in:\nstage") + kEnable},
        {2, true, 0, false, "after error", std::string("after error") + kEnable},
        {2, false, 256, true, "many", "many"},
        {2, false, 257, true, "many", std::string("many") + kAttempted},
        {2, false, 257, false, "many", std::string("many") + kEnable},
        // The text is cut to 510 characters before the advice is added.
        {2, false, 0, false, longText, longText.substr(0, 510)},
        {3, true, 0, true, longText,
         ("An exception occurred in:\n" + longText).substr(0, 510) + kAttempted},
    };
    for (const Case& c : cases) {
        MessageSnapshot m;
        m.kind = c.kind;
        m.errorFlag = c.errorFlag;
        m.count = c.count;
        m.text = c.text;
        EXPECT_EQ(MainLoop::shownText(m, c.restart), c.shown)
            << c.kind << " " << c.errorFlag << " " << c.count << " " << c.restart;
    }
}

TEST(MainLoop, IoErrorLine_NamesTheConnectionIsOneLineAndIsCutAt127)
{
    const char* names[] = {"FM output", "Low latency output", "Input", "Input 2",
                           "Normal output", "Streaming output"};
    for (int kind = 0; kind < 6; ++kind)
        EXPECT_EQ(MainLoop::ioErrorLine(kind, "lost"), std::string(names[kind]) + ": lost\n");
    EXPECT_EQ(MainLoop::ioErrorLine(-1, "e"), "Unknown I/O: e\n");
    EXPECT_EQ(MainLoop::ioErrorLine(6, "e"), "Unknown I/O: e\n");
    std::string line = MainLoop::ioErrorLine(2, std::string(200, 'e'));
    EXPECT_EQ(line.size(), 127u);
    EXPECT_EQ(line.substr(0, 9), "Input: ee");
    EXPECT_EQ(line.back(), '\n') << "a cut line still ends";
}

// Every line the loop builds for an I/O fits the limit for every I/O name, and a text too long for
// it is cut after a whole word with " ..." (a cut rate or number would read as a whole one): the
// JACK server's rate line names all eight rates, which the longer names leave no room for. A text
// is escaped before it is measured, so an escape never pushes it over the limit.
TEST(MainLoop, IoLines_FitTheLimitForEveryNameAndAreCutOnlyAfterAWholeWord)
{
    const std::string rates =
        "a rate the program cannot use; waiting for 32, 44.1, 48, 88.2, 96, 128, 176.4 or 192 kHz";
    const std::string texts[] = {
        "JACK server at 22050 Hz, " + rates,
        "JACK server at 352800 Hz, " + rates,
        "Error opening (ID 12, 16 ch, srate 192000): Unanticipated host error; the JACK server refused the "
        "program's ports",
        "device \x1B[2J gone and " + std::string(100, 'x') + " and more",
        "lost",
    };
    for (int kind = 0; kind < MainLoop::kIoConnectionCount; ++kind) {
        const std::string lead = std::string(MainLoop::ioConnectionName(kind)) + ": ";
        for (const std::string& text : texts) {
            const std::string whole = lead + terminalText(text);
            for (const std::string& end : {std::string("\n"), std::string("\n\n")}) {
                const std::string built = end.size() == 1 ? MainLoop::ioErrorLine(kind, text)
                                                          : MainLoop::ioErrorListEntry(kind, text);
                SCOPED_TRACE(built);
                EXPECT_LE(built.size(), MainLoop::kMaxIoErrorLine);
                ASSERT_GE(built.size(), end.size());
                ASSERT_EQ(built.substr(built.size() - end.size()), end) << "the cut keeps the line's end";
                const std::string shown = built.substr(0, built.size() - end.size());
                if (whole.size() + end.size() <= MainLoop::kMaxIoErrorLine) {
                    EXPECT_EQ(shown, whole);
                    continue;
                }
                ASSERT_GT(shown.size(), 4u);
                ASSERT_EQ(shown.substr(shown.size() - 4), " ...");
                const std::string kept = shown.substr(0, shown.size() - 4);
                EXPECT_EQ(whole.rfind(kept, 0), 0u) << "what is kept is the text's start";
                EXPECT_EQ(whole[kept.size()], ' ') << "cut after a whole word";
                // No more is cut than the limit asks: the next word would not have fitted.
                const std::size_t next = std::min(whole.find(' ', kept.size() + 1), whole.size());
                EXPECT_GT(next + 4 + end.size(), MainLoop::kMaxIoErrorLine);
            }
        }
    }
}

class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override { log.setFolder(folder.path()); }
    std::string logText() const { return readWholeFile(folder / ExceptionsLog::kFileName); }
    MainLoopHooks recordingHooks()
    {
        MainLoopHooks h;
        h.showErrorText = [this](const std::string& t) { shown.push_back(t); };
        h.restartOnCrashes = [this] { return restart; };
        h.applyGuiRequests = [this] { ++guiPasses; };
        return h;
    }

    TempFolder folder;
    MessageChannel channel;
    ExceptionsLog log;
    std::vector<std::string> shown;
    bool restart = false;
    int guiPasses = 0;
};

TEST_F(MainLoopTest, Pass_ShowsAndLogsAPendingMessageOnce)
{
    MainLoop loop(channel, log, recordingHooks());
    channel.postError("FFT set-up failed");
    loop.pass();
    loop.pass();
    ASSERT_EQ(shown.size(), 1u);
    std::string expected = std::string("An exception occurred in:\nFFT set-up failed") + kEnable;
    EXPECT_EQ(shown[0], expected);
    EXPECT_EQ(logText(), "---\n" + expected + "\n");
    EXPECT_EQ(channel.kind(), MessageChannel::KIND_NONE);
    EXPECT_FALSE(channel.errorFlag());
    EXPECT_EQ(channel.text(), "");
    EXPECT_EQ(guiPasses, 2);

    channel.postWarning("second");
    loop.pass();
    EXPECT_EQ(logText(), "---\n" + expected + "\nsecond\n");
}

// A message that quotes a settings value or a device name passes its control characters on
// escaped, to the terminal, the TCP console (which copies standard output), the window and the
// run's error list alike.
TEST_F(MainLoopTest, Pass_EscapesControlCharactersOfWhatItShows)
{
    MainLoopHooks h = recordingHooks();
    std::vector<std::string> lines;
    std::vector<std::string> listed;
    h.takeIoError = [](int kind, std::string& text) {
        text = "device \x1B[2J gone";
        return kind == 0;
    };
    h.addIoErrorMessage = [&](const std::string& line) { lines.push_back(line); };
    h.addToErrorList = [&](const std::string& text) { listed.push_back(text); };
    MainLoop loop(channel, log, h);
    channel.postWarning("Port=\x1B]0;TITLE\x07\x1B[2J99999\nnext line");
    loop.pass();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Port=\\x1B]0;TITLE\\x07\\x1B[2J99999\nnext line");
    EXPECT_EQ(logText(), "---\n" + shown[0] + "\nFM output: device \\x1B[2J gone\n");
    EXPECT_EQ(lines, std::vector<std::string>{"FM output: device \\x1B[2J gone\n"});
    EXPECT_EQ(listed, (std::vector<std::string>{shown[0], "FM output: device \\x1B[2J gone\n\n"}));
}

TEST_F(MainLoopTest, Pass_ReportsOnlyChangedIoErrors)
{
    MainLoopHooks h = recordingHooks();
    std::vector<std::string> lines;
    h.takeIoError = [](int kind, std::string& text) {
        if (kind != 2 && kind != 5)
            return false;
        text = kind == 2 ? "device lost" : "stream ended";
        return true;
    };
    h.addIoErrorMessage = [&](const std::string& line) { lines.push_back(line); };
    MainLoop loop(channel, log, h);
    loop.pass();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Input: device lost\n");
    EXPECT_EQ(lines[1], "Streaming output: stream ended\n");
}

// A change of what the road does (a device that went, and its return) is told once on every
// channel: the console line, the window's message line, the exceptions log and the error list.
TEST_F(MainLoopTest, Pass_TellsAChangedIoStatusOnEveryChannelOnce)
{
    MainLoopHooks h = recordingHooks();
    std::vector<std::string> lines;
    std::vector<std::string> window;
    std::vector<std::string> listed;
    const char* next[2] = {"No JACK server is running, waiting for it", "Device working again"};
    int step = 0;
    h.takeIoError = [&](int kind, std::string& text) {
        if (kind != 2 || step >= 2)
            return false;
        text = next[step++];
        return true;
    };
    h.addIoErrorMessage = [&](const std::string& line) { lines.push_back(line); };
    h.showToldLine = [&](const std::string& text) { window.push_back(text); };
    h.addToErrorList = [&](const std::string& text) { listed.push_back(text); };
    MainLoop loop(channel, log, h);
    for (int pass = 0; pass < 3; ++pass)
        loop.pass();
    EXPECT_EQ(lines, (std::vector<std::string>{"Input: No JACK server is running, waiting for it\n",
                                               "Input: Device working again\n"}));
    EXPECT_EQ(window, (std::vector<std::string>{"Input: No JACK server is running, waiting for it",
                                                "Input: Device working again"}));
    EXPECT_EQ(logText(), "---\nInput: No JACK server is running, waiting for it\nInput: Device working again\n");
    EXPECT_EQ(listed.size(), 2u);
    EXPECT_TRUE(shown.empty()) << "no message popup for the road";
}

// A line told to the operator had the terminal and the TCP console already: the loop gives it to
// the window's message line, the exceptions log and the error list, once each and in order, also
// when the stop itself told it (a failed save at the stop).
TEST_F(MainLoopTest, OperatorLines_ReachTheWindowTheLogAndTheErrorListOnce)
{
    MainLoopHooks h = recordingHooks();
    OperatorLines lines(nullptr);
    std::vector<std::string> window;
    std::vector<std::string> listed;
    h.takeOperatorLine = [&](std::string& line, bool& report) { return lines.take(line, &report); };
    h.showToldLine = [&](const std::string& text) { window.push_back(text); };
    h.addToErrorList = [&](const std::string& text) { listed.push_back(text); };
    h.stopInstance = [&] { lines.tell("The settings could not be saved to x.ini: disk full."); };
    int waits = 0;
    h.idleWait = [&](int) { return ++waits == 2 ? 15 : 0; };
    lines.tell("No sound device found: no sound card, and no JACK server is running.");
    lines.tell("No new style CPU preferences found, will use converted legacy settings");
    MainLoop loop(channel, log, h);
    loop.run();

    const std::vector<std::string> told = {"No sound device found: no sound card, and no JACK server is running.",
                                           "No new style CPU preferences found, will use converted legacy settings",
                                           "The settings could not be saved to x.ini: disk full."};
    EXPECT_EQ(window, told);
    EXPECT_EQ(listed, told);
    EXPECT_EQ(logText(), "---\n" + told[0] + "\n" + told[1] + "\n" + told[2] + "\n");
    EXPECT_TRUE(shown.empty()) << "the console printed them when they were told";
}

// A line told as a report (what came of a settings file that could not be used) reaches the log
// and the error list as every line does, and the window as a report, in its turn among the lines.
TEST_F(MainLoopTest, OperatorLinesToldAsReports_ReachTheWindowAsReports)
{
    MainLoopHooks h = recordingHooks();
    OperatorLines lines(nullptr);
    std::vector<std::string> window;
    h.takeOperatorLine = [&](std::string& line, bool& report) { return lines.take(line, &report); };
    h.showToldLine = [&](const std::string& text) { window.push_back("told: " + text); };
    h.showReportLine = [&](const std::string& text) { window.push_back("report: " + text); };
    lines.tell("No sound device found.");
    lines.tellReport("The RDS sender stays off until it is switched on.");
    lines.tell("A refused priority.");
    MainLoop loop(channel, log, h);
    loop.pass();
    EXPECT_EQ(window, (std::vector<std::string>{"told: No sound device found.",
                                                "report: The RDS sender stays off until it is switched on.",
                                                "told: A refused priority."}));
    EXPECT_EQ(logText(), "---\nNo sound device found.\nThe RDS sender stays off until it is switched on.\nA refused "
                         "priority.\n");
}

TEST_F(MainLoopTest, Run_EndsOnTerminationSignalStopsTheInstanceAndLogsItsLastMessage)
{
    MainLoopHooks h = recordingHooks();
    int waits = 0;
    std::vector<int> waitLengths;
    h.idleWait = [&](int ms) {
        waitLengths.push_back(ms);
        return ++waits == 3 ? 15 : 0;
    };
    bool stopped = false;
    h.stopInstance = [&] {
        stopped = true;
        channel.postWarning("stopped with a warning");
    };
    MainLoop loop(channel, log, h);
    EXPECT_EQ(loop.run(), 15);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(waits, 3);
    EXPECT_EQ(waitLengths, (std::vector<int>{5, 5, 5}));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "stopped with a warning");
}

TEST_F(MainLoopTest, Run_BusyMessagePumpOnlyLooksForASignalAndQuitRequestEndsTheLoop)
{
    MainLoopHooks h = recordingHooks();
    int pumps = 0;
    std::vector<int> waitLengths;
    h.pumpWindowMessages = [&] { return ++pumps <= 2; };
    h.quitRequested = [&] { return pumps == 4; };
    h.idleWait = [&](int ms) {
        waitLengths.push_back(ms);
        return 0;
    };
    int stops = 0;
    h.stopInstance = [&] { ++stops; };
    MainLoop loop(channel, log, h);
    EXPECT_EQ(loop.run(), 0);
    EXPECT_EQ(pumps, 4);
    EXPECT_EQ(waitLengths, (std::vector<int>{0, 0, 5})) << "only the third pass had no messages and waited";
    EXPECT_EQ(stops, 1);
}

// A window that always has something to do (events keep coming) still ends on the first stop
// signal, not once it happens to be idle.
TEST_F(MainLoopTest, Run_AStopSignalEndsALoopThatIsNeverIdle)
{
    MainLoopHooks h = recordingHooks();
    int pumps = 0;
    h.pumpWindowMessages = [&] {
        ++pumps;
        return true;
    };
    // A bound for a loop that would never look: it ends by itself after many passes.
    h.quitRequested = [&] { return pumps >= 1000; };
    h.idleWait = [&](int) { return pumps == 3 ? 15 : 0; };
    int stops = 0;
    h.stopInstance = [&] { ++stops; };
    MainLoop loop(channel, log, h);
    EXPECT_EQ(loop.run(), 15);
    EXPECT_EQ(pumps, 3);
    EXPECT_EQ(stops, 1);
}

// The loop runs while the instance is attached to the sound-card engine: once no runner is, it
// ends as on a quit request, and the instance is stopped.
TEST_F(MainLoopTest, Run_EndsOnceTheInstanceIsNoLongerAttached)
{
    MainLoopHooks h = recordingHooks();
    int asked = 0;
    h.instanceAttached = [&] { return ++asked < 3; };
    h.quitRequested = [] { return false; };
    int waits = 0;
    // A bound for a loop that would not look: a stop signal after many passes.
    h.idleWait = [&](int) { return ++waits >= 10 ? 15 : 0; };
    int stops = 0;
    h.stopInstance = [&] { ++stops; };
    MainLoop loop(channel, log, h);
    EXPECT_EQ(loop.run(), 0);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(waits, 2);
    EXPECT_EQ(stops, 1);
}

TEST_F(MainLoopTest, RequestQuit_FromAnotherPartEndsTheLoop)
{
    MainLoopHooks h = recordingHooks();
    MainLoop* self = nullptr;
    int waits = 0;
    h.idleWait = [&](int) {
        if (++waits == 2)
            self->requestQuit();
        return 0;
    };
    MainLoop loop(channel, log, h);
    self = &loop;
    EXPECT_EQ(loop.run(), 0);
    EXPECT_EQ(waits, 2);
}

} // namespace
