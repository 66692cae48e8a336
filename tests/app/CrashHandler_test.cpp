#include "app/CrashHandler.h"
#include "core/ExceptionsLog.h"
#include "core/RunTimeCheckLogger.h"
#include "core/StageGuard.h"
#include "platform/OsProcess.h"
#include "platform/OsSignals.h"
#include "platform/StdoutCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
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
        {OsFaultKind::Abort, 0xC0000409u},
        {OsFaultKind::Breakpoint, 0x80000003u},
        {OsFaultKind::BadSystemCall, 0xC000001Cu},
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
        {OsFaultKind::Abort, SIGABRT, "Signal: SIGABRT (abort)\n"},
        {OsFaultKind::Breakpoint, SIGTRAP, "Signal: SIGTRAP (trace or breakpoint trap)\n"},
        {OsFaultKind::BadSystemCall, SIGSYS, "Signal: SIGSYS (bad system call)\n"},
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

// A check that failed just before the fault is on record ahead of the fault's report, although
// the outbox's writer never came to write it.
TEST_F(CrashHandlerDeathTest, ACheckLineQueuedBeforeTheFault_PrecedesTheReport)
{
    auto child = [&] {
        ExceptionsLog::process().setFolder(folder.path());
        CrashHandlerSetup setup;
        setup.programPath = "/usr/bin/zorvikrurez";
        CrashHandler::install(setup);
        assert_log(false, "claim_ss: result != NULL");
        StageScope stage("Crash test stage");
        os_crashWithAccessViolation();
    };
    EXPECT_EXIT(child(), ::testing::KilledBySignal(SIGSEGV), "Crash test stage");
    const std::string log = logText();
    EXPECT_EQ(log.rfind("Zorvik Rurez: ASSERT failed: claim_ss: result != NULL\n---\nCrash test stage\n(Exception 0xc0000005", 0), 0u)
        << log;
}

// An abort (a failed assertion, a library that gives up, kill -ABRT) is a crash like a fault:
// reported with its stage on standard error and in the log, then the process ends by it.
TEST_F(CrashHandlerDeathTest, Abort_IsReportedAndLoggedAsACrash)
{
    const struct {
        const char* name;
        void (*abortNow)();
    } cases[] = {
        {"abort()", [] { std::abort(); }},
        {"kill -ABRT", [] { ::kill(::getpid(), SIGABRT); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder caseFolder;
        auto child = [&] {
            ExceptionsLog::process().setFolder(caseFolder.path());
            CrashHandlerSetup setup;
            setup.programPath = "/usr/bin/zorvikrurez";
            CrashHandler::install(setup);
            StageScope stage("Abort test stage");
            c.abortNow();
            std::_Exit(3);
        };
        EXPECT_EXIT(child(), ::testing::KilledBySignal(SIGABRT),
                    "Abort test stage\n\\(Exception 0xc0000409 at address 0x[0-9a-f]+ of .*\\)\n"
                    "Offset-info: 0x[0-9a-f]+, version 10.11 BETA003.\nSignal: SIGABRT \\(abort\\)\n");
        const std::string log = readWholeFile(caseFolder / ExceptionsLog::kFileName);
        EXPECT_EQ(log.rfind("---\nAbort test stage\n(Exception 0xc0000409 at address 0x", 0), 0u) << log;
        const std::string end = "Signal: SIGABRT (abort)\n\n";
        ASSERT_GE(log.size(), end.size()) << log;
        EXPECT_EQ(log.substr(log.size() - end.size()), end) << "one report, nothing after it\n" << log;
    }
}

// The restart executes the program again in the crashed process: whoever holds its process
// number (a supervisor, an operator's kill) reaches the new run. The new run is told the wait
// it begins with and ends the restart notes itself once it has started.
TEST_F(CrashHandlerDeathTest, RestartOnCrashes_ExecutesTheProgramAgainInTheSameProcess)
{
    const std::string crashed = folder / "crashed";
    const std::string restarted = folder / "restarted";
    CrashHandlerSetup setup;
    setup.programPath = "/bin/sh";
    setup.arguments = {"sh", "-c", "echo $$ $ZORVIKRUREZ_RESTARTED_AFTER_CRASH > '" + restarted + "'"};
    setup.restartDelayMs = 15000;
    auto child = [&] {
        // The wait, and who is restarted: this very process, by its number and start time.
        std::ofstream(crashed) << ::getpid() << " 15000:" << ::getpid() << ":" << os_processStartTime() << "\n";
        crashInChild(setup, true);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "Crash test stage\n\\(Exception 0xc0000005");
    EXPECT_EQ(readWholeFile(restarted), readWholeFile(crashed));
    const std::string log = logText();
    EXPECT_EQ(log.rfind("---\nCrash test stage\n", 0), 0u) << log;
    EXPECT_EQ(log.find("Restart"), std::string::npos) << "the restarted run notes its start\n" << log;
}

// A program that cannot be executed: the crashed process notes the failed restart and ends by
// its fault.
TEST_F(CrashHandlerDeathTest, RestartOfAProgramThatCannotBeExecuted_IsNotedAsFailed)
{
    CrashHandlerSetup setup;
    setup.programPath = folder / "gone";
    setup.arguments = {"gone", "RUN"};
    EXPECT_EXIT(crashInChild(setup, true), ::testing::KilledBySignal(SIGSEGV), "");
    const std::string log = logText();
    const std::string notes = "\n" + setup.programPath + "\n   \ngone RUN\n -> Restart failed\n\n";
    ASSERT_GE(log.size(), notes.size()) << log;
    EXPECT_EQ(log.substr(log.size() - notes.size()), notes) << log;
}

// While the program runs, its output goes through the TCP console's capture pipe (and its error
// output may go elsewhere too); both die with a crash. The restart writes to the output and error
// the program was started with.
TEST_F(CrashHandlerDeathTest, Restart_WritesWhereTheProgramWasStarted)
{
    const std::string out = folder / "terminal-out";
    const std::string err = folder / "terminal-err";
    CrashHandlerSetup setup;
    setup.programPath = "/bin/sh";
    setup.arguments = {"sh", "-c", "echo again; echo oops >&2"};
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
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(readWholeFile(out), "again\n");
    EXPECT_EQ(readWholeFile(err), "oops\n");
}

// The restarted program can take a fault of its own, and a stop sent while the crash is handled
// stays blocked for the new run to take from its descriptor.
TEST_F(CrashHandlerDeathTest, Restart_GivesTheNewRunItsFaultsAndKeepsTheStopsBlocked)
{
    const std::string status = folder / "status";
    CrashHandlerSetup setup;
    // A program that leaves its signal mask as it finds it (a shell clears it).
    setup.programPath = "/bin/grep";
    setup.arguments = {"grep", "-E", "^SigBlk:", "/proc/self/status"};
    auto child = [&] {
        ::dup2(::open(status.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600), 1);
        if (!os_installTerminationSignals())
            std::_Exit(3);
        crashInChild(setup, true);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");

    std::istringstream lines(readWholeFile(status));
    std::string name;
    std::string hex;
    ASSERT_TRUE(lines >> name >> hex) << readWholeFile(status);
    const unsigned long long blocked = std::stoull(hex, nullptr, 16);
    for (int signo : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPWR, SIGXCPU})
        EXPECT_NE(blocked & (1ull << (signo - 1)), 0u) << strsignal(signo) << " waits for the new run";
    for (int signo : {SIGSEGV, SIGABRT, SIGTRAP, SIGSYS})
        EXPECT_EQ(blocked & (1ull << (signo - 1)), 0u) << strsignal(signo) << " reaches the new run's handler";
}

// A crash after a stop was asked for (a stop signal waits to be taken, or the stop has begun) is
// reported and ends the process: a restart would undo the operator's stop.
TEST_F(CrashHandlerDeathTest, StopAskedForBeforeTheCrash_EndsTheProcessWithoutARestart)
{
    const std::string restarted = folder / "restarted";
    CrashHandlerSetup setup;
    setup.programPath = "/bin/sh";
    setup.arguments = {"sh", "-c", "echo again > '" + restarted + "'"};
    const char* const noRestart = "A stop was asked for before the crash: the program ends without a restart.\n";
    for (const bool signalPending : {true, false}) {
        SCOPED_TRACE(signalPending ? "a stop signal waits" : "the stop has begun");
        TempFolder caseFolder;
        auto child = [&] {
            if (!os_installTerminationSignals())
                std::_Exit(3);
            ExceptionsLog::process().setFolder(caseFolder.path());
            CrashHandler::install(setup);
            CrashHandler::setRestartOnCrashes(true);
            if (signalPending)
                ::kill(::getpid(), SIGTERM);
            else
                CrashHandler::noteStop();
            os_crashWithAccessViolation();
        };
        EXPECT_EXIT(child(), ::testing::KilledBySignal(SIGSEGV),
                    "Signal: SIGSEGV \\(invalid memory access\\)\n\nA stop was asked for before the crash: the "
                    "program ends without a restart.\n");
        EXPECT_FALSE(std::filesystem::exists(restarted));
        const std::string log = readWholeFile(caseFolder / ExceptionsLog::kFileName);
        const std::string end = "Signal: SIGSEGV (invalid memory access)\n\n" + std::string(noRestart) + "\n";
        ASSERT_GE(log.size(), end.size()) << log;
        EXPECT_EQ(log.substr(log.size() - end.size()), end) << log;
    }
}

// The new run's first step: it says when it starts and waits; a stop during the wait ends it
// before anything starts. The marker leaves the environment, so programs it starts are no restarts.
// A marker that names no restart of this very process (set by hand, or left by another process)
// is said, and the run is no restart.
TEST_F(CrashHandlerDeathTest, WaitBeforeRestart_WaitsForTheMarkersDelayOrEndsAtAStop)
{
    const struct {
        const char* name;
        const char* marker; // null: not set
        bool ofThisProcess; // the marker goes on with this process's number and start time
        bool stopPending;
        bool goesOn;
        bool restarted;
        const char* said;
    } cases[] = {
        {"no restart", nullptr, true, false, true, false, "^$"},
        {"no wait", "0", true, false, true, true, "^$"},
        {"not a number", "soon", true, false, true, true, "^$"},
        {"a short wait", "100", true, false, true, true,
         "^Zorvik Rurez starts again after a crash in 0.1 seconds; a stop signal \\(Ctrl\\+C, kill\\) before then "
         "cancels the restart.\n$"},
        {"a stop during the wait", "60000", true, true, false, true,
         "starts again after a crash in 60.0 seconds; .*\nA stop signal cancelled the restart after the crash; "
         "Zorvik Rurez ends without starting.\n$"},
        {"set by hand", "100", false, false, true, false,
         "^ZORVIKRUREZ_RESTARTED_AFTER_CRASH=\"100\" was not set by a crash restart of this program: it is not taken, "
         "and this run is no restart after a crash.\n$"},
        {"another process's", "100:1:1", false, false, true, false, "was not set by a crash restart of this program"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto child = [&] {
            if (c.marker != nullptr) {
                const std::string marker = std::string(c.marker)
                                         + (c.ofThisProcess ? ":" + std::to_string(::getpid()) + ":"
                                                                  + std::to_string(os_processStartTime())
                                                            : std::string());
                ::setenv(CrashHandler::kRestartVariable, marker.c_str(), 1);
            }
            if (!os_installTerminationSignals())
                std::_Exit(3);
            if (c.stopPending)
                ::kill(::getpid(), SIGTERM);
            const bool goesOn = CrashHandler::waitBeforeRestart(std::cerr);
            const bool gone = std::getenv(CrashHandler::kRestartVariable) == nullptr;
            std::_Exit(goesOn == c.goesOn && CrashHandler::restartedAfterCrash() == c.restarted && gone ? 0 : 1);
        };
        EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), c.said);
    }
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
