#include "app/Application.h"

#include "app/CServiceMgr.h"
#include "app/CommandLine.h"
#include "app/ConsoleProgram.h"
#include "app/CrashHandler.h"
#include "app/DuplicateApplicationDetector.h"
#include "core/ExceptionsLog.h"
#include "core/MessageChannel.h"
#include "core/ProductInfo.h"
#include "app/util/CTcpConsole.h"
#include "app/util/ServiceDescription.h"
#include "core/StageGuard.h"
#include "core/TerminalText.h"
#include "core/TextOutbox.h"
#include "core/UserPaths.h"
#include "dsp/chain/SimdKernelFlags.h"
#include "platform/CpuInfo.h"
#include "platform/FftPlanMeasurer.h"
#include "platform/FftWisdom.h"
#include "platform/OsFiles.h"
#include "platform/OsProcess.h"
#include "platform/OsSignals.h"
#include "platform/RealFft.h"
#include "platform/ResourceLimits.h"
#include "settings/IniFile.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Whether a window could be shown: a display server is named in the environment.
bool displayAvailable()
{
    std::string value;
    return (os_getEnvironment("DISPLAY", value) && !value.empty())
        || (os_getEnvironment("WAYLAND_DISPLAY", value) && !value.empty());
}

// The FFT plans file in the user data folder, named after the data name like the other files of
// one copy of the program; empty without a user data folder.
std::string fftWisdomPath(const UserPaths& paths)
{
    if (paths.userFolder().empty())
        return {};
    return paths.userFolder() + "/" + paths.dataName() + "_FftPlans.wisdom";
}

// What the program needs of the process's limits to run whole: the descriptors of its files,
// sockets, pipes and sound libraries, with room for the TCP console's clients (two each) and the
// sound libraries' look at the devices, which aborts when it runs out; and the memory of its two
// dozen threads and their buffers, with room to spare.
constexpr std::uint64_t kOpenFilesNeeded = 128;
constexpr std::uint64_t kMemoryNeededMiB = 1024;

// The line a start refuses with when a limit leaves the program too little to run, checked
// before anything starts (a library's abort, a failed thread or an exception nothing catches
// would come later, at any place); empty when every limit leaves enough. The open-file limit is
// raised first as far as the hard limit lets the program raise it itself.
std::string resourceLimitRefusal()
{
    const std::uint64_t openFiles = os_raiseOpenFileLimit(kOpenFilesNeeded);
    if (openFiles < kOpenFilesNeeded)
        return "The limit on open files is " + std::to_string(openFiles)
             + " (ulimit -n, prlimit --nofile, LimitNOFILE= in a service unit): " + kProductName + " needs at least "
             + std::to_string(kOpenFilesNeeded) + " and does not start.";
    const struct {
        std::uint64_t bytes;
        const char* name;
        const char* set;
    } memory[] = {
        {os_addressSpaceLimit(), "address-space limit", "ulimit -v, prlimit --as, LimitAS= in a service unit"},
        {os_dataSizeLimit(), "data-size limit", "ulimit -d, prlimit --data, LimitDATA= in a service unit"},
    };
    for (const auto& m : memory) {
        if (m.bytes != kNoResourceLimit && (m.bytes >> 20) < kMemoryNeededMiB)
            return std::string("The ") + m.name + " is " + std::to_string(m.bytes >> 20) + " MiB (" + m.set + "): "
                 + kProductName + " needs at least " + std::to_string(kMemoryNeededMiB) + " MiB and does not start.";
    }
    return {};
}

} // namespace

int Application::run(int argc, char** argv)
{
    MessageChannel::process().clearPending();
    connect_thread_reports();
    os_ignoreStraySignals();

    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i)
        words.emplace_back(argv[i] != nullptr ? argv[i] : "");
    std::string programName = (argc > 0 && argv[0] != nullptr) ? argv[0] : "zorvikrurez";

    ServiceDescription service = ServiceDescription::forThisProgram();
    CommandLineOptions options = parseCommandLine(words, service);
    // The words and the program's name are outside input: their control characters are
    // escaped before they reach the terminal.
    if (!options.valid()) {
        std::cerr << terminalText(options.error) << "\n\n" << terminalText(commandLineHelp(service, programName));
        return 2;
    }

    switch (options.mode) {
    case CommandMode::Help:
        std::cout << terminalText(commandLineHelp(service, programName));
        return 0;
    case CommandMode::Install:
        return CServiceMgr(service, ServiceManagerSetup::fromSystem(), std::cout, std::cerr)
            .install();
    case CommandMode::Uninstall:
        return CServiceMgr(service, ServiceManagerSetup::fromSystem(), std::cout, std::cerr)
            .uninstall();
    case CommandMode::Gui:
    case CommandMode::ConsoleRun:
    case CommandMode::ServiceRun:
        break;
    }
    return runProgram(options, argc, argv);
}

int Application::runProgram(const CommandLineOptions& options, int argc, char** argv)
{
    if (const std::string refusal = resourceLimitRefusal(); !refusal.empty()) {
        std::fprintf(stderr, "%s\n", refusal.c_str());
        return 1;
    }
    // Before any thread starts: the heap's arenas are opened by the threads.
    os_fitHeapToAddressSpaceLimit();
    bool serviceMode = options.mode == CommandMode::ServiceRun;
    os_installTerminationSignals();

    UserPaths paths;
    paths.resolve(0, 0);
    // The folder's path is outside input, named in many reports: shown escaped in all of them.
    quotePathInTerminalText(paths.userFolder());
    // Every resolve of the run finds the environment and the record as this one does; told once,
    // here.
    for (const std::string& problem : paths.environmentProblems())
        printTerminalLine(stderr, problem);
    if (!paths.pointerFileProblem().empty())
        printTerminalLine(stderr, paths.pointerFileProblem());
    // A cut path would put the lock, the presets and the plans into a sibling folder while the
    // settings could never be saved: the program says so and does not start.
    std::string overlong = paths.overlongPath();
    if (overlong.empty() && paths.userFile().size() > static_cast<std::size_t>(kSafeSavePathChars))
        overlong = paths.userFile();
    if (!overlong.empty()) {
        std::fprintf(stderr,
                     "The user data path %s is too long: the folder may have at most %zu characters and the "
                     "settings file at most %d. %s does not start; set XDG_CONFIG_HOME (or HOME) to a shorter "
                     "folder.\n",
                     terminalText(overlong).c_str(), UserPaths::kFolderCapacity, kSafeSavePathChars, kProductName);
        os_removeTerminationSignals();
        return 1;
    }
    if (!paths.userFolder().empty() && !os_makeDirectories(paths.userFolder(), 0700))
        std::fprintf(stderr, "Could not create the user data folder %s.\n",
                     terminalText(paths.userFolder()).c_str());
    ExceptionsLog::process().setFolder(paths.userFolder());

    // The crash handler is in place before either wait: a crash during the restart's wait is
    // reported and restarted from as the first one was.
    CrashHandlerSetup crash;
    crash.programPath = os_executablePath();
    for (int i = 0; i < argc; ++i)
        crash.arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
    crash.serviceMode = serviceMode;
    crash.restartDelayMs = static_cast<unsigned>(ServiceDescription::forThisProgram().restartDelayMs);
    CrashHandler::install(crash);
    // From here on (the crash handler keeps the real standard output for a restart) what the
    // start prints is kept for the TCP console, which takes it as its history once it listens.
    struct StartOutputRecord {
        StartOutputRecord() { CTcpConsole::recordStartOutput(); }
        ~StartOutputRecord() { CTcpConsole::endStartOutput(); }
        StartOutputRecord(const StartOutputRecord&) = delete;
        StartOutputRecord& operator=(const StartOutputRecord&) = delete;
    } startOutputRecord;

    // After a crash with "Restart on crashes" on, the crashed run executed this program again in
    // its own process; the restart delay is this run's first step, and a stop sent to the process
    // during it ends it before anything starts.
    const std::string lockPath = DuplicateApplicationDetector::lockPath(paths.userFolder(), paths.dataName());
    const std::string wakePath = DuplicateApplicationDetector::wakePath(paths.userFolder(), paths.dataName());
    if (!CrashHandler::waitBeforeRestart(std::cout)) {
        // The crashed run, whose process this is, never closed its wake-up socket.
        DuplicateApplicationDetector::removeLeftWakeSocket(lockPath, wakePath);
        os_removeTerminationSignals();
        return 0;
    }

    if (options.delaySeconds > 0.0) {
        std::printf("Waiting %.1f seconds before starting.\n", options.delaySeconds);
        std::fflush(stdout);
        int ms = static_cast<int>(std::lround(options.delaySeconds * 1000.0));
        if (os_waitTerminationSignal(ms) != 0) {
            std::printf("A stop signal ended the wait; %s ends without starting.\n", kProductName);
            std::fflush(stdout);
            os_removeTerminationSignals();
            return 0;
        }
    }

    // The texts the audio threads report (failed checks, console notes) are written from here on
    // by the outbox's own thread; whatever is still queued at the end is written then.
    struct OutboxWriter {
        OutboxWriter() { TextOutbox::process().start(); }
        ~OutboxWriter() { TextOutbox::process().stop(); }
    } outboxWriter;

    DuplicateApplicationDetector detector;
    switch (detector.acquire(lockPath)) {
    case DuplicateApplicationDetector::Result::FirstInstance: {
        std::string reason;
        if (!detector.startListening(wakePath, reason))
            std::fprintf(stderr,
                         "The wake-up socket %s cannot be made (%s): a copy started later with the same data cannot "
                         "bring this one to the front.\n",
                         quotedWord(wakePath).c_str(), reason.c_str());
        break;
    }
    case DuplicateApplicationDetector::Result::AlreadyRunning:
        // The running copy shows its window; this one has nothing more to do.
        DuplicateApplicationDetector::wakeRunningCopy(wakePath);
        std::fprintf(stderr, "%s is already running with the data in %s; this copy ends.\n",
                     kProductName, terminalText(paths.userFolder()).c_str());
        CrashHandler::noteRestart(false);
        os_removeTerminationSignals();
        return 1;
    case DuplicateApplicationDetector::Result::Unavailable:
        // Without the lock this copy cannot tell whether another one runs on the same data: both
        // would send and both would save the same files. It ends as a second copy does.
        std::fprintf(stderr, "The lock file %s cannot be used (%s); %s cannot tell whether another copy runs with the "
                             "data in %s, so this copy ends.\n",
                     terminalText(lockPath).c_str(), terminalText(detector.reason()).c_str(), kProductName,
                     terminalText(paths.userFolder()).c_str());
        CrashHandler::noteRestart(false);
        os_removeTerminationSignals();
        return 1;
    case DuplicateApplicationDetector::Result::Unguarded:
        std::fprintf(stderr,
                     "The lock file %s cannot be created (%s): nothing can be saved in that folder, and a second "
                     "copy on the same data would not be noticed.\n",
                     terminalText(lockPath).c_str(), terminalText(detector.reason()).c_str());
        break;
    }
    CrashHandler::noteRestart(true);

    // The real-FFT set-ups are made once, before any thread may run a transform; an order that
    // fails is reported and the program goes on without it. The plans measured at an earlier
    // start come from the wisdom file; the others start estimated and are measured in the
    // background, then saved for the next start.
    const std::string wisdomPath = fftWisdomPath(paths);
    if (!wisdomPath.empty()) {
        const FftWisdom::LoadResult wisdom = FftWisdom::load(wisdomPath);
        if (!wisdom.message.empty())
            printTerminalLine(stderr, wisdom.message);
    }
    RealFft::TablesResult fft = RealFft::acquireTables();
    for (int order = RealFft::kMinOrder; order <= RealFft::kMaxOrder; ++order)
        if ((fft.failedOrders >> order) & 1u)
            post_error_message(kRealFftInitFailedText);
    FftPlanMeasurer planMeasurer(wisdomPath, [](const std::string& text) {
        printTerminalLine(stdout, text);
        std::fflush(stdout);
    });
    planMeasurer.start();
    // The detection chooses the kernels with both permissions on, until the settings say
    // otherwise (their pass applies them).
    detectProcessor();

    int exitCode;
    const bool withWindow = options.mode == CommandMode::Gui && guiMain_;
    if (withWindow && displayAvailable()) {
        exitCode = guiMain_(options.crashTest);
    } else {
        if (withWindow) {
            std::printf("No display is available (neither DISPLAY nor WAYLAND_DISPLAY is set); running as a "
                        "console program.\n");
            std::fflush(stdout);
        }
        ConsoleProgramOptions console;
        console.serviceMode = serviceMode;
        console.crashTest = options.crashTest;
        ConsoleProgram program(console, hooks_, std::cout);
        exitCode = program.run();
    }
    planMeasurer.stop();
    RealFft::releaseTables();
    detector.release();
    os_removeTerminationSignals();
    return exitCode;
}
