#include "core/ExceptionsLog.h"
#include "core/MessageChannel.h"
#include "core/RunTimeCheckLogger.h"
#include "core/TextOutbox.h"
#include "platform/OperatorLines.h"
#include "platform/OsFiles.h"
#include "tests/support/HeapCallCounter.h"
#include "tests/support/HeapExhaustion.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <new>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

class ExceptionsLogTest : public ::testing::Test {
protected:
    void SetUp() override { log.setFolder(folder.path()); }
    std::string logPath() const { return folder / ExceptionsLog::kFileName; }

    TempFolder folder;
    ExceptionsLog log;
};

TEST_F(ExceptionsLogTest, KeepsTheFileNameInTheGivenFolder)
{
    EXPECT_EQ(std::string(log.path()), folder.path() + "/Quellotone_Exceptions_Log.txt");
    log.setFolder("");
    EXPECT_EQ(std::string(log.path()), "");
    EXPECT_FALSE(log.appendReportEntry("x"));
}

TEST_F(ExceptionsLogTest, SeparatorPrecedesOnlyTheFirstReportEntryAndAppends)
{
    writeWholeFile(logPath(), "earlier process\n");
    ASSERT_TRUE(log.appendReportEntry("first\ntwo lines"));
    ASSERT_TRUE(log.appendReportEntry("second"));
    EXPECT_EQ(readWholeFile(logPath()), "earlier process\n---\nfirst\ntwo lines\nsecond\n");
}

TEST_F(ExceptionsLogTest, CheckLinesTakeNoPartInTheSeparatorRule)
{
    ASSERT_TRUE(log.appendCheckLine("claim_ss: result != NULL"));
    ASSERT_TRUE(log.appendReportEntry("report one"));
    ASSERT_TRUE(log.appendCheckLine("100% literal %s %n"));
    ASSERT_TRUE(log.appendReportEntry("report two"));
    EXPECT_EQ(readWholeFile(logPath()),
              "Zorvik Rurez: ASSERT failed: claim_ss: result != NULL\n"
              "---\nreport one\n"
              "Zorvik Rurez: ASSERT failed: 100% literal %s %n\n"
              "report two\n");
}

// A link in the log's place is never written through; the operator is told once where the log
// could not be written and why.
TEST_F(ExceptionsLogTest, SymbolicLinkInPlaceOfTheLog_IsRefusedToldOnceAndTargetUntouched)
{
    OperatorLines told(nullptr);
    ExceptionsLog log(&told);
    log.setFolder(folder.path());
    std::string target = folder / "elsewhere.txt";
    writeWholeFile(target, "precious\n");
    std::filesystem::create_symlink(target, logPath());
    EXPECT_FALSE(log.appendReportEntry("entry"));
    EXPECT_FALSE(log.appendCheckLine("check"));
    EXPECT_FALSE(log.appendReportEntry("entry again"));
    EXPECT_EQ(readWholeFile(target), "precious\n");
    std::string line;
    ASSERT_TRUE(told.take(line));
    EXPECT_EQ(line, "The exceptions log " + logPath() + " could not be written (it is a symbolic link, which is never "
                    "written through); crash reports and messages are not logged until it can be.");
    EXPECT_FALSE(told.take(line)) << "told once";

    // The separator was not used up by the failed write.
    std::filesystem::remove(logPath());
    ASSERT_TRUE(log.appendReportEntry("entry"));
    EXPECT_EQ(readWholeFile(logPath()), "---\nentry\n");
}

// An entry that could not be made up (the heap ran out) has written nothing: the separator stays
// for the entry that comes next, as it does for a crash report.
TEST_F(ExceptionsLogTest, AnEntryThatCouldNotBeMadeUp_LeavesTheSeparatorPending)
{
    if (!HeapExhaustion::available())
        GTEST_SKIP() << "the allocator is the sanitizer's here";
    const std::string message = "No sound device found: no sound card, and no JACK server is running";
    {
        HeapExhaustion exhausted;
        EXPECT_THROW(log.appendReportEntry(message), std::bad_alloc);
    }
    EXPECT_TRUE(log.takeSeparator()) << "the crash report that follows is the first entry of the process";
    log.settleSeparator(false);
    ASSERT_TRUE(log.appendReportEntry("next"));
    EXPECT_EQ(readWholeFile(logPath()), "---\nnext\n");
}

// A crash report takes the separator while the main loop logs a line: the line waits for the
// report's write, so that nothing of the process lands ahead of the separator.
TEST_F(ExceptionsLogTest, AnEntryWaitsForTheEntryThatHoldsTheSeparator)
{
    const auto taken = std::chrono::steady_clock::now();
    ASSERT_TRUE(log.takeSeparator());
    std::thread mainLoop([this] { EXPECT_TRUE(log.appendReportEntry("No new style CPU preferences found")); });
    std::this_thread::sleep_for(std::chrono::milliseconds(ExceptionsLog::kSeparatorWaitMs / 8));
    const std::string before = readWholeFile(logPath());
    const std::string report = "---\nUnhandled exception\n";
    ASSERT_TRUE(os_appendToFile(logPath().c_str(), report.data(), report.size()));
    log.settleSeparator(true);
    const auto settled = std::chrono::steady_clock::now();
    mainLoop.join();
    // Only a machine too busy to settle within the wait's bound lets the line go in on its own.
    if (settled - taken < std::chrono::milliseconds(ExceptionsLog::kSeparatorWaitMs)) {
        EXPECT_EQ(before, "") << "the line went in ahead of the separator";
        EXPECT_EQ(readWholeFile(logPath()), "---\nUnhandled exception\nNo new style CPU preferences found\n");
    }

    // A holder that never writes (a crash stopped it) keeps the next entry waiting only so long.
    ExceptionsLog other;
    TempFolder otherFolder;
    other.setFolder(otherFolder.path());
    ASSERT_TRUE(other.takeSeparator());
    ASSERT_TRUE(other.appendReportEntry("report"));
    EXPECT_EQ(readWholeFile(otherFolder / ExceptionsLog::kFileName), "---\nreport\n");
}

TEST_F(ExceptionsLogTest, MissingFolder_WritesNothingAndCreatesNoFolder)
{
    std::string missing = folder / "missing";
    log.setFolder(missing);
    EXPECT_FALSE(log.appendReportEntry("entry"));
    EXPECT_FALSE(log.appendCheckLine("check"));
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// A check line the log cannot take is silent towards the operator as well; the one notice stays
// for the report entry that cannot be written.
TEST_F(ExceptionsLogTest, MissingFolder_AFailingCheckTellsNobody)
{
    OperatorLines told(nullptr);
    ExceptionsLog log(&told);
    const std::string missing = folder / "missing";
    log.setFolder(missing);
    EXPECT_FALSE(log.appendCheckLine("claim_ss: result != NULL"));
    std::string line;
    EXPECT_FALSE(told.take(line)) << line;
    EXPECT_FALSE(log.appendReportEntry("entry"));
    EXPECT_TRUE(told.take(line)) << "the report entry still tells";
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(ExceptionsLogTest, RunTimeCheck_HoldingConditionWritesAndPostsNothing)
{
    MessageChannel channel;
    TextOutbox outbox(log, channel, nullptr);
    RunTimeCheckLogger logger(outbox);
    logger.check(true, "claim_ss: result != NULL");
    EXPECT_EQ(outbox.flush(), 0);
    EXPECT_FALSE(std::filesystem::exists(logPath()));
    EXPECT_EQ(channel.kind(), MessageChannel::KIND_NONE);
    EXPECT_EQ(channel.count(), 0);
}

TEST_F(ExceptionsLogTest, RunTimeCheck_FailingCheckLogsOneLineAndPostsTheBareText)
{
    MessageChannel channel;
    TextOutbox outbox(log, channel, nullptr);
    RunTimeCheckLogger logger(outbox);
    logger.check(false, "release_ss: ss_inuse[index]");
    EXPECT_FALSE(std::filesystem::exists(logPath())) << "the checking thread touches no file";
    EXPECT_EQ(channel.kind(), MessageChannel::KIND_NONE) << "the channel hears of it after the log";
    EXPECT_EQ(outbox.flush(), 1);
    EXPECT_EQ(readWholeFile(logPath()), "Zorvik Rurez: ASSERT failed: release_ss: ss_inuse[index]\n");
    MessageSnapshot m;
    ASSERT_TRUE(channel.take(m));
    EXPECT_EQ(m.kind, MessageChannel::KIND_MESSAGE);
    EXPECT_EQ(m.count, 1);
    EXPECT_EQ(m.text, "release_ss: ss_inuse[index]");
}

TEST_F(ExceptionsLogTest, RunTimeCheck_LogThatCannotBeOpened_LeavesTheChannelAlone)
{
    MessageChannel channel;
    log.setFolder(folder / "missing");
    TextOutbox outbox(log, channel, nullptr);
    RunTimeCheckLogger logger(outbox);
    logger.check(false, "claimbigf: in use!");
    EXPECT_EQ(outbox.flush(), 1);
    EXPECT_EQ(channel.kind(), MessageChannel::KIND_NONE);
    EXPECT_EQ(channel.count(), 0);
    EXPECT_EQ(channel.text(), "");
}

TEST_F(ExceptionsLogTest, RunTimeCheck_AFailedCheckNeverTouchesTheHeapOfTheCheckingThread)
{
    MessageChannel channel;
    TextOutbox outbox(log, channel, nullptr);
    RunTimeCheckLogger logger(outbox);
    HeapCallCounter counter;
    for (int i = 0; i < 8; ++i)
        logger.check(false, "deliverBlock: block outside the delivery buffer");
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
    EXPECT_EQ(outbox.flush(), 8);
}

// Checks that fail faster than the outbox's writer comes (here: it never comes) still leave a line
// each, in their order; the last one is the channel's message and every one is counted.
TEST_F(ExceptionsLogTest, RunTimeCheck_ABurstOfFailedChecksKeepsALineForEach)
{
    MessageChannel channel;
    TextOutbox outbox(log, channel, nullptr);
    RunTimeCheckLogger logger(outbox);
    constexpr int kChecks = 100;
    static_assert(kChecks > TextOutbox::kSlots, "more checks than the ring holds");
    for (int i = 0; i < kChecks; ++i)
        logger.check(false, ("claim_ss: result != NULL " + std::to_string(i)).c_str());
    outbox.flush();
    std::string expected;
    for (int i = 0; i < kChecks; ++i)
        expected += "Zorvik Rurez: ASSERT failed: claim_ss: result != NULL " + std::to_string(i) + "\n";
    EXPECT_EQ(readWholeFile(logPath()), expected);
    EXPECT_EQ(outbox.dropped(), 0u);
    EXPECT_EQ(channel.count(), kChecks);
    EXPECT_EQ(channel.text(), "claim_ss: result != NULL 99");
}

// Several threads whose checks fail faster than the writer thread writes: the posters that find
// the ring full write it out beside the writer thread, and still every line is there once, each
// thread's in its order.
TEST_F(ExceptionsLogTest, RunTimeCheck_ChecksFailingOnSeveralThreadsAtOnceEachKeepTheirLine)
{
    MessageChannel channel;
    TextOutbox outbox(log, channel, nullptr);
    RunTimeCheckLogger logger(outbox);
    ASSERT_TRUE(outbox.start());
    constexpr int kThreads = 4;
    constexpr int kChecks = 300;
    std::vector<std::thread> checkers;
    for (int t = 0; t < kThreads; ++t)
        checkers.emplace_back([&logger, t] {
            for (int k = 0; k < kChecks; ++k)
                logger.check(false, (std::to_string(t) + " " + std::to_string(k)).c_str());
        });
    for (std::thread& c : checkers)
        c.join();
    outbox.stop();
    EXPECT_EQ(outbox.dropped(), 0u);
    std::istringstream text(readWholeFile(logPath()));
    int next[kThreads] = {};
    int lines = 0;
    for (std::string line; std::getline(text, line); ++lines) {
        int t = -1;
        int k = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "Zorvik Rurez: ASSERT failed: %d %d", &t, &k), 2) << line;
        ASSERT_TRUE(t >= 0 && t < kThreads) << line;
        ASSERT_EQ(k, next[t]) << "thread " << t;
        ++next[t];
    }
    EXPECT_EQ(lines, kThreads * kChecks);
    EXPECT_EQ(channel.count(), kThreads * kChecks);
}

} // namespace
