#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

struct OsFaultInfo;

// What the crash handler needs, prepared before any crash can happen (the handler itself may
// not allocate or look anything up).
struct CrashHandlerSetup {
    // Full path of the program, started again on a restart.
    std::string programPath;
    // The program's argument vector as it was started (argv[0] first).
    std::vector<std::string> arguments;
    // Running as the service: the service manager restarts it, the handler does not.
    bool serviceMode = false;
    // Wait before the restarted program starts, in ms (the service's restart delay too).
    unsigned restartDelayMs = 15000;
};

// The process's last line of defence. A hardware fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL), an
// abort (SIGABRT), a trap (SIGTRAP), a refused system call (SIGSYS) or an exception that nothing
// caught cannot be resumed: the handler formats a report headed by the stage the thread was in,
// appends it to the exceptions log and to standard error, and - when "Restart on crashes" is on
// and the program does not run as the service - executes the program again with its command line
// in the same process, so that it keeps its process number and a stop sent to it still reaches
// it. A crash after a stop was asked for (the stop has begun, or a stop signal waits to be taken)
// is reported and ends the process: a restart must not undo the operator's stop. The new
// program's first step is the restart delay (waitBeforeRestart), with the handler installed: a
// stop during it ends the process and nothing starts, a crash during it is reported and
// restarted from like the first. The restarted program writes to the standard output and error
// the first one was started with, and knows it was restarted after a crash.
class CrashHandler {
public:
    // The variable of the restarted program's environment that says it was restarted; its value
    // is the wait before the new run starts, in ms, then ":" and the process's number and ":" and
    // its start time (os_processStartTime), which only the crashed run in the same process can
    // write: a value that does not name this process is no restart.
    static constexpr const char* kRestartVariable = "ZORVIKRUREZ_RESTARTED_AFTER_CRASH";
    // The longest wait a restart marker may ask for, in ms.
    static constexpr unsigned kLongestRestartWaitMs = 60000;

    // The first step of a run. When this process is a restart after a crash (its environment
    // holds the marker, which is taken out: programs it starts are no restarts), it says on out
    // when the new run starts and waits as long as the marker says. A marker that names another
    // process (set by hand) is said on out and taken out, and the run is no restart. False when a stop signal came
    // during the wait (said on out as well): the run must end without starting. Until the run
    // reads its settings, "Restart on crashes" counts as on (only such a run restarts). Call it
    // before any other thread runs, with the termination signals and the handler installed.
    static bool waitBeforeRestart(std::ostream& out);

    // Prepares the handler and installs it for the fault signals and for exceptions that
    // nothing catches. Call it once at the start, while the standard output and error are still
    // the ones the program was started with (a restart gets copies of them).
    static void install(const CrashHandlerSetup& setup);
    // Removes the fault handlers again.
    static void uninstall();

    // Notes that the program's stop has begun: a crash from now on is reported and ends the
    // process without a restart. Any thread; install clears it.
    static void noteStop();

    // Whether this process is a restart after a crash (waitBeforeRestart found the marker).
    static bool restartedAfterCrash();
    // Ends the restart notes in the exceptions log once the restarted run has started (it holds
    // its data) or could not (another copy holds the data): the program path, three blanks, the
    // command line and " -> Restart succeeded" or " -> Restart failed". Nothing when this run is
    // no restart or the notes are written; after install.
    static void noteRestart(bool started);
    // What the window or the console says once when restartedAfterCrash.
    static std::string restartNotice();

    // Switches the restart after a crash ("Restart on crashes"); the settings side calls it
    // when the setting changes.
    static void setRestartOnCrashes(bool on);
    // Whether a crash is followed by a restart.
    static bool restartOnCrashes();

    // Notes the modules loaded now (program and shared libraries), so a fault address can be
    // given with its module and offset; install does it once, call again after loading more.
    static void refreshModules();

    // Formats the report of a hardware fault into out (cut to capacity - 1, always ended with
    // a zero byte), with a last line naming the signal ("Signal: SIGSEGV (invalid memory
    // access)") when it is known; returns its length. Only async-signal-safe work.
    static std::size_t formatFaultReport(const OsFaultInfo& info, const char* stageText, char* out,
                                         std::size_t capacity);

    // The code a fault is reported with (the codes the reports have always used).
    static unsigned faultCode(const OsFaultInfo& info);

    // Runs the whole crash path for a fault (report, log, restart); used by the signal handler
    // and by tests in a child process.
    static void handleFault(const OsFaultInfo& info);
};
