#include "app/CrashHandler.h"

#include "core/ExceptionsLog.h"
#include "core/ProductInfo.h"
#include "core/StageGuard.h"
#include "core/TerminalText.h"
#include "core/TextOutbox.h"
#include "platform/OsFiles.h"
#include "platform/OsProcess.h"
#include "platform/OsSignals.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <ostream>

namespace {

constexpr std::size_t kPathMax = 1024;
constexpr std::size_t kMaxModules = 256;
constexpr std::size_t kReportSize = 4096;
constexpr unsigned kAccessViolation = 0xC0000005u;

// The line that names the signal of a fault ("" for a signal the handler does not take).
const char* signalLine(int signalNumber)
{
    switch (signalNumber) {
    case SIGSEGV: return "Signal: SIGSEGV (invalid memory access)\n";
    case SIGBUS: return "Signal: SIGBUS (bus error)\n";
    case SIGFPE: return "Signal: SIGFPE (arithmetic error)\n";
    case SIGILL: return "Signal: SIGILL (illegal instruction)\n";
    case SIGABRT: return "Signal: SIGABRT (abort)\n";
    case SIGTRAP: return "Signal: SIGTRAP (trace or breakpoint trap)\n";
    case SIGSYS: return "Signal: SIGSYS (bad system call)\n";
    default: return "";
    }
}

// A bounded text builder that only copies bytes: usable inside a signal handler.
class SafeText {
public:
    SafeText(char* out, std::size_t capacity) : out_(out), capacity_(capacity)
    {
        if (capacity_ > 0)
            out_[0] = '\0';
    }
    SafeText& text(const char* s)
    {
        for (; s != nullptr && *s != '\0'; ++s)
            put(*s);
        return *this;
    }
    SafeText& hex(unsigned long long v)
    {
        char digits[17];
        int n = 0;
        do {
            unsigned d = static_cast<unsigned>(v & 0xf);
            digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
            v >>= 4;
        } while (v != 0);
        while (n > 0)
            put(digits[--n]);
        return *this;
    }
    SafeText& dec(long long v)
    {
        unsigned long long u;
        if (v < 0) {
            put('-');
            u = 0ull - static_cast<unsigned long long>(v);
        } else {
            u = static_cast<unsigned long long>(v);
        }
        char digits[21];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u != 0);
        while (n > 0)
            put(digits[--n]);
        return *this;
    }
    std::size_t length() const { return length_; }

private:
    void put(char c)
    {
        if (length_ + 1 < capacity_) {
            out_[length_++] = c;
            out_[length_] = '\0';
        }
    }
    char* out_;
    std::size_t capacity_;
    std::size_t length_ = 0;
};

struct State {
    char programPath[kPathMax] = {};
    char commandLine[kPathMax * 4] = {};
    // Storage of the restart's argument vector.
    std::vector<std::string> argumentStore;
    std::vector<char*> argv;
    bool serviceMode = false;
    // The restarted program's marker, "<variable>=<wait in ms>".
    char restartMarker[96] = {};
    // Copies of the standard output and error the program was started with.
    int restartStdout = -1;
    int restartStderr = -1;
    OsModuleRange modules[kMaxModules] = {};
    std::size_t moduleCount = 0;
    char report[kReportSize] = {};
    char entry[kReportSize + 8] = {};
    char notice[ExceptionsLog::kMaxPath * 4 + 128] = {};
};

State g_state;
std::atomic<bool> g_restartOnCrashes {false};
std::atomic<bool> g_installed {false};
std::atomic<bool> g_crashing {false};
// A stop was asked for (the program's stop has begun): a crash from then on ends the program.
std::atomic<bool> g_stopAsked {false};
bool g_restartedAfterCrash = false;
bool g_restartNoted = false;

// Said instead of the restart when a stop was asked for before the crash.
constexpr const char* kNoRestartText = "A stop was asked for before the crash: the program ends without a restart.\n";

void copyBounded(char* out, std::size_t capacity, const std::string& text)
{
    std::size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

const OsModuleRange* moduleOf(std::uintptr_t address)
{
    for (std::size_t i = 0; i < g_state.moduleCount; ++i) {
        const OsModuleRange& m = g_state.modules[i];
        if (address >= m.begin && address < m.end)
            return &m;
    }
    return nullptr;
}

void writeStderr(const char* text, std::size_t length)
{
    os_writeStandardError(text, length);
}

// One report entry: the separator before the first entry of the process, the text, a line end.
void appendReportEntry(const char* text)
{
    ExceptionsLog& log = ExceptionsLog::process();
    const char* path = log.path();
    if (path[0] == '\0')
        return;
    bool separator = log.takeSeparator();
    SafeText entry(g_state.entry, sizeof(g_state.entry));
    entry.text(separator ? "---\n" : "").text(text).text("\n");
    const bool written = os_appendToFile(path, g_state.entry, entry.length());
    if (separator)
        log.settleSeparator(written);
    if (written)
        return;
    // Said once, as the log says its own failures: the report is on standard error only.
    if (log.takeFailureNotice()) {
        SafeText notice(g_state.notice, sizeof(g_state.notice));
        notice.text("The exceptions log ").text(log.shownPath()).text(" could not be written; this report is not logged.\n");
        writeStderr(g_state.notice, notice.length());
    }
}

// The restart notes of the exceptions log: the program path, three blanks, the command line and
// the outcome, each a report entry.
void appendRestartNotes(const char* outcome)
{
    appendReportEntry(g_state.programPath);
    appendReportEntry("   ");
    appendReportEntry(g_state.commandLine);
    appendReportEntry(outcome);
}

// The report is written; now the restart, when asked for and not left to the service manager.
// The program is executed again in this process: whoever holds its process number can still stop
// it. The restarted run ends the notes once it has started; here they end only when the program
// could not be executed at all.
void restartIfConfigured()
{
    if (!g_restartOnCrashes.load() || g_state.serviceMode || g_state.programPath[0] == '\0')
        return;
    // A crash while the program stops (or with a stop still waiting to be taken) must not undo
    // the operator's stop.
    if (g_stopAsked.load() || os_terminationTaken() || os_terminationPending()) {
        writeStderr(kNoRestartText, std::strlen(kNoRestartText));
        appendReportEntry(kNoRestartText);
        return;
    }
    os_restartInPlace(g_state.programPath, g_state.argv.data(), g_state.restartStdout, g_state.restartStderr,
                      g_state.restartMarker);
    appendRestartNotes(" -> Restart failed\n");
}

// A crash before the restarted run started (during its wait): that restart never ran.
void noteCrashDuringRestartWait()
{
    if (g_restartedAfterCrash && !g_restartNoted) {
        g_restartNoted = true;
        appendRestartNotes(" -> Restart failed\n");
    }
}

// The check lines still queued for the log go in ahead of the crash's report: a check that
// failed right before the fault (a claim that found no set, whose null the caller then used) is
// the record of why, and the process may not get to its writer's next pass.
void logQueuedCheckLines()
{
    TextOutbox::process().writeOutForCrash();
}

void onFault(const OsFaultInfo& info)
{
    CrashHandler::handleFault(info);
}

void onTerminate()
{
    if (!g_crashing.exchange(true)) {
        std::string detail;
        if (std::exception_ptr e = std::current_exception()) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                detail = ex.what();
            } catch (...) {
            }
        }
        const char* stage = currentStageText();
        SafeText report(g_state.report, sizeof(g_state.report));
        report.text(stage != nullptr ? stage : "Unhandled exception")
            .text("\n(Exception 0x")
            .hex(kCppExceptionCode)
            .text(" at address 0x0 of ")
            .text(g_state.programPath)
            .text(")\nOffset-info: 0x0, version ")
            .text(kProductVersion)
            .text(".\n");
        if (!detail.empty())
            report.text(detail.c_str()).text("\n");
        writeStderr(g_state.report, report.length());
        writeStderr("\n", 1);
        logQueuedCheckLines();
        appendReportEntry(g_state.report);
        noteCrashDuringRestartWait();
        restartIfConfigured();
    }
    // The abort that follows is no second crash to report.
    CrashHandler::uninstall();
    std::abort();
}

} // namespace

unsigned CrashHandler::faultCode(const OsFaultInfo& info)
{
    switch (info.kind) {
    case OsFaultKind::AccessViolation: return kAccessViolation;
    case OsFaultKind::BusError: return 0xC0000006u;           // in-page error
    case OsFaultKind::IllegalInstruction: return 0xC000001Du; // illegal instruction
    case OsFaultKind::IntegerDivideByZero: return 0xC0000094u;
    case OsFaultKind::IntegerOverflow: return 0xC0000095u;
    case OsFaultKind::FloatDivideByZero: return 0xC000008Eu;
    case OsFaultKind::FloatOverflow: return 0xC0000091u;
    case OsFaultKind::FloatUnderflow: return 0xC0000093u;
    case OsFaultKind::FloatInexact: return 0xC000008Fu;
    case OsFaultKind::FloatInvalid: return 0xC0000090u;
    // An abort ends a Windows program with a fail-fast exception; its code stands for it.
    case OsFaultKind::Abort: return 0xC0000409u;
    case OsFaultKind::Breakpoint: return 0x80000003u;
    // The nearest Windows code: a system service the system does not know.
    case OsFaultKind::BadSystemCall: return 0xC000001Cu;
    }
    return 0xC0000090u;
}

std::size_t CrashHandler::formatFaultReport(const OsFaultInfo& info, const char* stageText,
                                            char* out, std::size_t capacity)
{
    unsigned code = faultCode(info);
    const OsModuleRange* module = moduleOf(info.instructionAddress);
    const char* modulePath = module != nullptr ? module->path : "(unknown module)";
    std::uintptr_t offset = module != nullptr ? info.instructionAddress - module->base : 0;

    SafeText t(out, capacity);
    t.text(stageText != nullptr ? stageText : "Unhandled exception")
        .text("\n(Exception 0x")
        .hex(code)
        .text(" at address 0x")
        .hex(info.instructionAddress)
        .text(" of ")
        .text(modulePath);
    if (code == kAccessViolation) {
        t.text(", read/write=")
            .dec(info.accessKind < 0 ? 0 : info.accessKind)
            .text(", r/w location=0x")
            .hex(info.faultAddress);
    }
    t.text(")\nOffset-info: 0x").hex(offset).text(", version ").text(kProductVersion).text(".\n");
    // The code above is the one the reports have always had; the signal says on this system
    // what happened.
    t.text(signalLine(info.signalNumber));
    return t.length();
}

void CrashHandler::handleFault(const OsFaultInfo& info)
{
    if (g_crashing.exchange(true))
        return;
    std::size_t n = formatFaultReport(info, currentStageText(), g_state.report,
                                      sizeof(g_state.report));
    writeStderr(g_state.report, n);
    writeStderr("\n", 1);
    logQueuedCheckLines();
    appendReportEntry(g_state.report);
    noteCrashDuringRestartWait();
    restartIfConfigured();
}

void CrashHandler::refreshModules()
{
    g_state.moduleCount = os_collectModules(g_state.modules, kMaxModules);
    // The main program's entry has no name of its own; give it the program's full path.
    std::string program = os_executablePath();
    for (std::size_t i = 0; i < g_state.moduleCount; ++i) {
        OsModuleRange& m = g_state.modules[i];
        if (m.path[0] == '\0')
            copyBounded(m.path, sizeof(m.path), program);
    }
}

void CrashHandler::install(const CrashHandlerSetup& setup)
{
    copyBounded(g_state.programPath, sizeof(g_state.programPath), setup.programPath);
    std::string commandLine;
    for (std::size_t i = 0; i < setup.arguments.size(); ++i) {
        if (i > 0)
            commandLine += ' ';
        commandLine += setup.arguments[i];
    }
    copyBounded(g_state.commandLine, sizeof(g_state.commandLine), commandLine);
    g_state.argumentStore = setup.arguments;
    if (g_state.argumentStore.empty())
        g_state.argumentStore.push_back(setup.programPath);
    g_state.argv.clear();
    for (std::string& a : g_state.argumentStore)
        g_state.argv.push_back(a.data());
    g_state.argv.push_back(nullptr);
    g_state.serviceMode = setup.serviceMode;
    // The wait, then who is restarted: the process's number and start time, which the program
    // executed in its place keeps and nobody can know before the process exists, so that a value
    // set by hand (or left over from another process) is never taken for a restart.
    std::snprintf(g_state.restartMarker, sizeof(g_state.restartMarker), "%s=%u:%d:%llu", kRestartVariable,
                  setup.restartDelayMs, os_processId(), static_cast<unsigned long long>(os_processStartTime()));
    // Later the standard output may be a capture pipe whose reader dies with this process (the
    // TCP console's); a restart must write where this program was started to write.
    os_closeDescriptor(g_state.restartStdout);
    os_closeDescriptor(g_state.restartStderr);
    g_state.restartStdout = os_duplicateDescriptor(1);
    g_state.restartStderr = os_duplicateDescriptor(2);
    refreshModules();

    g_stopAsked.store(false);
    os_installFaultHandlers(onFault);
    std::set_terminate(onTerminate);
    g_installed.store(true);
}

void CrashHandler::uninstall()
{
    if (!g_installed.exchange(false))
        return;
    os_removeFaultHandlers();
    std::set_terminate(nullptr);
}

bool CrashHandler::waitBeforeRestart(std::ostream& out)
{
    std::string value;
    if (!os_getEnvironment(kRestartVariable, value))
        return true;
    // Programs this one starts are no restarts.
    os_unsetEnvironment(kRestartVariable);
    // "<wait>:<process number>:<start time>": only the crashed run, in this very process, could
    // write the last two.
    const std::size_t first = value.find(':');
    const std::string who = first == std::string::npos ? std::string() : value.substr(first + 1);
    const std::string self = std::to_string(os_processId()) + ":" + std::to_string(os_processStartTime());
    if (os_processStartTime() == 0 || who != self) {
        out << kRestartVariable << "=\"" << terminalText(value) << "\" was not set by a crash restart of this program: it "
            << "is not taken, and this run is no restart after a crash." << std::endl;
        return true;
    }
    value.resize(first);
    g_restartedAfterCrash = true;
    // Only a run with "Restart on crashes" on restarts; until this run reads its settings, a
    // crash (one during the wait among them) is restarted from as the crashed run's would be.
    g_restartOnCrashes.store(true);
    // The crashed run wrote the wait; anything else waits not at all rather than too long.
    unsigned waitMs = 0;
    bool number = !value.empty() && value.size() <= 9;
    for (char c : value)
        number = number && c >= '0' && c <= '9';
    if (number)
        waitMs = std::min(static_cast<unsigned>(std::stoul(value)), kLongestRestartWaitMs);
    if (waitMs == 0)
        return true;

    char seconds[32];
    std::snprintf(seconds, sizeof(seconds), "%.1f", waitMs / 1000.0);
    out << kProductName << " starts again after a crash in " << seconds
        << " seconds; a stop signal (Ctrl+C, kill) before then cancels the restart." << std::endl;
    if (os_waitTerminationSignal(static_cast<int>(waitMs)) == 0)
        return true;
    out << "A stop signal cancelled the restart after the crash; " << kProductName << " ends without starting."
        << std::endl;
    return false;
}

void CrashHandler::noteStop()
{
    g_stopAsked.store(true);
}

bool CrashHandler::restartedAfterCrash()
{
    return g_restartedAfterCrash;
}

void CrashHandler::noteRestart(bool started)
{
    if (!g_restartedAfterCrash || g_restartNoted)
        return;
    g_restartNoted = true;
    appendRestartNotes(started ? " -> Restart succeeded\n" : " -> Restart failed\n");
}

std::string CrashHandler::restartNotice()
{
    const ExceptionsLog& log = ExceptionsLog::process();
    std::string text = std::string(kProductName) + " was restarted after a crash";
    if (log.path()[0] != '\0')
        text += "; the crash is reported in " + std::string(log.shownPath());
    return text + ".";
}

void CrashHandler::setRestartOnCrashes(bool on)
{
    g_restartOnCrashes.store(on);
}

bool CrashHandler::restartOnCrashes()
{
    return g_restartOnCrashes.load();
}
