#include "app/CrashHandler.h"
#include "core/ExceptionsLog.h"
#include "core/StageGuard.h"
#include "platform/OsProcess.h"
#include "platform/OsSignals.h"
#include "platform/StdoutCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::string reportOf(const OsFaultInfo& info, const char* stage)
{
    char buffer[4096];
    std::size_t n = CrashHandler::formatFaultReport(info, stage, buffer, sizeof(buffer));
    return std::string(buffer, n);
}

TEST(CrashHandler, FaultCodes_AreTheCodesReportsHaveAlwaysUsed)
{
    struct Case {
        OsFaultKind kind;
        unsigned code;
    };
    const Case cases[] = {
        {OsFaultKind::AccessViolation, 0xC0000005u},
        {OsFaultKind::BusError, 0xC0000006u},
        {OsFaultKind::IllegalInstruction, 0xC000001Du},
        {OsFaultKind::IntegerDivideByZero, 0xC0000094u},
        {OsFaultKind::IntegerOverflow, 0xC0000095u},
        {OsFaultKind::FloatDivideByZero, 0xC000008Eu},
        {OsFaultKind::FloatInvalid, 0xC0000090u},
    };
    for (const Case& c : cases) {
        OsFaultInfo info;
        info.kind = c.kind;
        EXPECT_EQ(CrashHandler::faultCode(info), c.code);
    }
}

TEST(CrashHandler, FaultReport_AccessViolationNamesModuleOffsetAndLocation)
{
    CrashHandler::refreshModules();
    auto address = reinterpret_cast<std::uintptr_t>(&reportOf);
    OsModuleInfo module;
    ASSERT_TRUE(os_moduleOfAddress(address, module));

    OsFaultInfo info;
    info.kind = OsFaultKind::AccessViolation;
    info.instructionAddress = address;
    info.faultAddress = 0;
    info.accessKind = 1;
    char hex[64];
    std::snprintf(hex, sizeof(hex), "0x%llx", static_cast<unsigned long long>(address));
    char offset[64];
    std::snprintf(offset, sizeof(offset), "0x%llx",
                  static_cast<unsigned long long>(address - module.base));
    std::string expected = std::string("Drawing buffer to screen\n(Exception 0xc0000005 at address ")
        + hex + " of " + module.path + ", read/write=1, r/w location=0x0)\nOffset-info: " + offset
        + ", version 10.11 BETA003.\n";
    EXPECT_EQ(reportOf(info, "Drawing buffer to screen"), expected);
}

TEST(CrashHandler, FaultReport_OtherFaultsUseTheGeneralFormAndUnknownAddresses)
{
    OsFaultInfo info;
    info.kind = OsFaultKind::IntegerDivideByZero;
    info.instructionAddress = 0x10;
    EXPECT_EQ(reportOf(info, nullptr),
              "Unhandled exception\n(Exception 0xc0000094 at address 0x10 of (unknown module))\n"
              "Offset-info: 0x0, version 10.11 BETA003.\n");

    char small[32];
    std::size_t n = CrashHandler::formatFaultReport(info, nullptr, small, sizeof(small));
    EXPECT_EQ(n, 31u);
    EXPECT_EQ(small[31], '\0');
}

// The report keeps its form and ends with a line that names the signal of the fault.
TEST(CrashHandler, FaultReport_NamesTheSignal)
{
    const struct {
        OsFaultKind kind;
        int signalNumber;
        const char* line;
    } cases[] = {
        {OsFaultKind::AccessViolation, SIGSEGV, "Signal: SIGSEGV (invalid memory access)\n"},
        {OsFaultKind::BusError, SIGBUS, "Signal: SIGBUS (bus error)\n"},
        {OsFaultKind::IntegerDivideByZero, SIGFPE, "Signal: SIGFPE (arithmetic error)\n"},
        {OsFaultKind::IllegalInstruction, SIGILL, "Signal: SIGILL (illegal instruction)\n"},
        {OsFaultKind::AccessViolation, 0, ""},
    };
    for (const auto& c : cases) {
        OsFaultInfo info;
        info.kind = c.kind;
        info.signalNumber = c.signalNumber;
        info.instructionAddress = 0x10;
        const std::string report = reportOf(info, "Stage");
        const std::string form = "version 10.11 BETA003.\n";
        const std::size_t end = report.find(form);
        ASSERT_NE(end, std::string::npos) << report;
        EXPECT_EQ(report.substr(end + form.size()), c.line) << report;
        EXPECT_EQ(report.rfind("Stage\n(Exception 0x", 0), 0u) << report;
    }
}

class CrashHandlerDeathTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }

    // In the child: log into the temporary folder, install, and fail.
    void crashInChild(const CrashHandlerSetup& setup, bool restart)
    {
        ExceptionsLog::process().setFolder(folder.path());
        CrashHandler::install(setup);
        CrashHandler::setRestartOnCrashes(restart);
        StageScope stage("Crash test stage");
        os_crashWithAccessViolation();
    }
    std::string logText() const { return readWholeFile(folder / ExceptionsLog::kFileName); }

    TempFolder folder;
};

TEST_F(CrashHandlerDeathTest, AccessViolation_IsLoggedWithItsStageAndEndsTheProcess)
{
    CrashHandlerSetup setup;
    setup.programPath = "/usr/bin/zorvikrurez";
    EXPECT_EXIT(crashInChild(setup, false), ::testing::KilledBySignal(SIGSEGV),
                "Crash test stage\n\\(Exception 0xc0000005");
    std::string log = logText();
    EXPECT_EQ(log.rfind("---\nCrash test stage\n(Exception 0xc0000005 at address 0x", 0), 0u) << log;
    EXPECT_NE(log.find(", read/write=1, r/w location=0x0)\nOffset-info: 0x"), std::string::npos)
        << log;
    EXPECT_NE(log.find(", version 10.11 BETA003.\nSignal: SIGSEGV (invalid memory access)\n"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("Restart"), std::string::npos) << log;
}

TEST_F(CrashHandlerDeathTest, RestartOnCrashes_StartsTheProgramAgainAndNotesIt)
{
    std::string marker = folder / "restarted";
    CrashHandlerSetup setup;
    setup.programPath = "/bin/sh";
    setup.arguments = {"sh", "-c", "echo again > '" + marker + "'"};
    setup.restartDelayMs = 0;
    EXPECT_EXIT(crashInChild(setup, true), ::testing::KilledBySignal(SIGSEGV), "");

    // The restarted program runs once the crashed process is gone.
    for (int i = 0; i < 2000 && readWholeFile(marker) != "again\n"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(readWholeFile(marker), "again\n");
    std::string log = logText();
    std::string notes = "\n/bin/sh\n   \nsh -c echo again > '" + marker
        + "'\n -> Restart succeeded\n\n";
    ASSERT_GE(log.size(), notes.size());
    EXPECT_EQ(log.substr(log.size() - notes.size()), notes) << log;
}

// While the program runs, its output goes through the TCP console's capture pipe (and its error
// output may go elsewhere too); both die with a crash. The restart writes to the output and error
// the program was started with, and its environment tells it that it is a restart.
TEST_F(CrashHandlerDeathTest, Restart_WritesWhereTheProgramWasStartedAndKnowsItIsARestart)
{
    const std::string out = folder / "terminal-out";
    const std::string err = folder / "terminal-err";
    CrashHandlerSetup setup;
    setup.programPath = "/bin/sh";
    setup.arguments = {"sh", "-c", "echo \"again $ZORVIKRUREZ_RESTARTED_AFTER_CRASH\"; echo oops >&2"};
    setup.restartDelayMs = 0;
    auto child = [&] {
        // The terminal the program was started on.
        ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600), 1);
        ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600), 2);
        ExceptionsLog::process().setFolder(folder.path());
        CrashHandler::install(setup);
        CrashHandler::setRestartOnCrashes(true);
        StdoutCapture capture;
        if (!capture.start([](const char*, std::size_t) {}))
            std::_Exit(3);
        int lost[2];
        if (::pipe2(lost, O_CLOEXEC) != 0 || ::dup2(lost[1], 2) < 0)
            std::_Exit(4);
        os_crashWithAccessViolation();
    };
    EXPECT_EXIT(child(), ::testing::KilledBySignal(SIGSEGV), "");

    for (int i = 0; i < 2000 && (readWholeFile(out).empty() || readWholeFile(err).empty()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(readWholeFile(out), "again 1\n");
    EXPECT_EQ(readWholeFile(err), "oops\n");
}

// The child that waits out the restart delay is what a stop reaches then (a service manager, an
// operator's kill): it ends, and no program is started.
TEST_F(CrashHandlerDeathTest, AStopDuringTheRestartDelayEndsTheWaitingRestart)
{
    // The waiting child outlives the crashed process; as its parent's next of kin this process
    // gets it, so that the test can find and reap it.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const std::string marker = folder / "restarted";
    CrashHandlerSetup setup;
    setup.programPath = "/bin/sh";
    setup.arguments = {"sh", "-c", "echo again > '" + marker + "'"};
    setup.restartDelayMs = 60000;
    auto child = [&] {
        ExceptionsLog::process().setFolder(folder.path());
        if (!os_installTerminationSignals())
            std::_Exit(3);
        CrashHandler::install(setup);
        CrashHandler::setRestartOnCrashes(true);
        os_crashWithAccessViolation();
    };
    EXPECT_EXIT(child(), ::testing::KilledBySignal(SIGSEGV), "");

    pid_t waiting = -1;
    for (int i = 0; i < 500 && waiting < 0; ++i) {
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
            std::istringstream children(readWholeFile(task.path() / "children"));
            if (children >> waiting)
                break;
            waiting = -1;
        }
        if (waiting < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    ASSERT_GT(waiting, 0) << "the crash left no waiting restart";

    ASSERT_EQ(::kill(waiting, SIGTERM), 0);
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 500 && ended == 0; ++i) {
        ended = ::waitpid(waiting, &status, WNOHANG);
        if (ended == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended == 0) {
        ::kill(waiting, SIGKILL);
        ::waitpid(waiting, &status, 0);
        FAIL() << "the waiting restart did not end at SIGTERM";
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    EXPECT_FALSE(std::filesystem::exists(marker));
}

// The restarted program knows it from its environment, which the programs it starts do not
// inherit.
TEST_F(CrashHandlerDeathTest, TheRestartMarkerIsTakenOutOfTheEnvironment)
{
    auto child = [] {
        ::setenv("ZORVIKRUREZ_RESTARTED_AFTER_CRASH", "1", 1);
        CrashHandlerSetup setup;
        setup.programPath = "/usr/bin/zorvikrurez";
        CrashHandler::install(setup);
        const bool gone = std::getenv("ZORVIKRUREZ_RESTARTED_AFTER_CRASH") == nullptr;
        std::_Exit(CrashHandler::restartedAfterCrash() && gone ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

TEST_F(CrashHandlerDeathTest, ServiceMode_LeavesTheRestartToTheServiceManager)
{
    std::string marker = folder / "restarted";
    CrashHandlerSetup setup;
    setup.programPath = "/bin/sh";
    setup.arguments = {"sh", "-c", "echo again > '" + marker + "'"};
    setup.restartDelayMs = 0;
    setup.serviceMode = true;
    EXPECT_EXIT(crashInChild(setup, true), ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_EQ(logText().find("Restart"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(CrashHandlerDeathTest, ExceptionThatNothingCatches_IsLoggedWithItsMessage)
{
    auto child = [this] {
        ExceptionsLog::process().setFolder(folder.path());
        CrashHandlerSetup setup;
        setup.programPath = "/usr/bin/zorvikrurez";
        CrashHandler::install(setup);
        try {
            throw std::runtime_error("nobody caught me");
        } catch (...) {
            std::terminate();
        }
    };
    EXPECT_EXIT(child(), ::testing::KilledBySignal(SIGABRT), "nobody caught me");
    EXPECT_EQ(logText(),
              "---\nUnhandled exception\n(Exception 0xe06d7363 at address 0x0 of "
              "/usr/bin/zorvikrurez)\nOffset-info: 0x0, version 10.11 BETA003.\nnobody caught me\n\n");
}

} // namespace
