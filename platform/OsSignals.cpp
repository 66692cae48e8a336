#include "platform/OsSignals.h"

#include <atomic>
#include <cerrno>
#include <setjmp.h>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <ctime>
#include <ucontext.h>
#include <unistd.h>

namespace {

// An abort ends the program as a hardware fault does: a failed assertion, a library that gives up
// (a stack smashing check among them) or a kill -ABRT is a crash to report and restart from. So
// are a breakpoint trap and a refused system call: outside a debugger (which takes SIGTRAP before
// any handler) both mean that the program went wrong.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

std::atomic<OsFaultHandler> g_faultHandler {nullptr};
std::atomic<bool> g_faultInProgress {false};
// Set once a stop signal has been taken from the queue: from then on the stop counts as asked
// for, also for a crash that comes before the taker has acted on it.
std::atomic<bool> g_terminationTaken {false};

// The alternate stack of the thread that installed the handlers.
alignas(16) char g_altStack[64 * 1024];

void resetToDefault(int signo)
{
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    ::sigaction(signo, &sa, nullptr);
}

OsFaultKind faultKind(int signo, int code)
{
    switch (signo) {
    case SIGSEGV: return OsFaultKind::AccessViolation;
    case SIGBUS: return OsFaultKind::BusError;
    case SIGILL: return OsFaultKind::IllegalInstruction;
    case SIGABRT: return OsFaultKind::Abort;
    case SIGTRAP: return OsFaultKind::Breakpoint;
    case SIGSYS: return OsFaultKind::BadSystemCall;
    default: break;
    }
    switch (code) {
    case FPE_INTDIV: return OsFaultKind::IntegerDivideByZero;
    case FPE_INTOVF: return OsFaultKind::IntegerOverflow;
    case FPE_FLTDIV: return OsFaultKind::FloatDivideByZero;
    case FPE_FLTOVF: return OsFaultKind::FloatOverflow;
    case FPE_FLTUND: return OsFaultKind::FloatUnderflow;
    case FPE_FLTRES: return OsFaultKind::FloatInexact;
    default: return OsFaultKind::FloatInvalid;
    }
}

// The way out of a work that os_runLeavingAfterFault runs on this thread, and its test.
thread_local sigjmp_buf* t_leave = nullptr;
thread_local bool (*t_stillSafe)() = nullptr;

void onFault(int signo, siginfo_t* si, void* context)
{
    if (t_leave != nullptr && t_stillSafe != nullptr && !t_stillSafe()) {
        sigjmp_buf* leave = t_leave;
        t_leave = nullptr;
        siglongjmp(*leave, 1);
    }
    // A second faulting thread waits here while the first one records its fault; the process
    // ends when the first one is done.
    if (g_faultInProgress.exchange(true)) {
        for (;;)
            ::pause();
    }

    OsFaultInfo info;
    info.kind = faultKind(signo, si != nullptr ? si->si_code : 0);
    info.signalNumber = signo;
    info.signalCode = si != nullptr ? si->si_code : 0;
    // A signal sent by a process (kill, raise) carries no fault address.
    bool sent = si == nullptr || si->si_code <= 0;
    info.faultAddress = sent ? 0 : reinterpret_cast<std::uintptr_t>(si->si_addr);
#if defined(__x86_64__)
    if (context != nullptr) {
        const auto* uc = static_cast<const ucontext_t*>(context);
        info.instructionAddress = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
        if (signo == SIGSEGV && !sent)
            info.accessKind = (uc->uc_mcontext.gregs[REG_ERR] & 2) != 0 ? 1 : 0;
    }
#else
    (void)context;
#endif

    OsFaultHandler handler = g_faultHandler.load();
    if (handler != nullptr)
        handler(info);

    // End by the signal's default action: a fault raised by an instruction faults again on
    // return, one sent by raise() or kill() is sent again here and delivered on return.
    for (int s : kFaultSignals)
        resetToDefault(s);
    ::raise(signo);
}

int g_pipe[2] = {-1, -1};
// The stop requests: Ctrl+C, the service manager's stop, a closing terminal, the terminal's quit
// key (Ctrl+\), a power failure, and the CPU time limit (the kernel kills at the hard limit,
// and the time used stays with the process, so a restart would not help).
constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPWR, SIGXCPU};
struct sigaction g_oldTermination[std::size(kTerminationSignals)] {};
bool g_terminationInstalled = false;
// The termination signals are blocked in the installing thread (and so in every thread it
// starts afterwards) and read from this descriptor by the thread that waits for them. A signal
// sent to the process then never lands on some other thread, where it could sit unhandled (a
// thread that does not return to the C library for a long time, or one whose signals a
// run-time checker holds back) while the waiting thread polls in vain.
int g_signalFd = -1;
sigset_t g_oldMask;

// The signals of no meaning to this program whose default action would end it: a failed write
// (a closed pipe, the file-size limit) is handled where it fails, and a stray user or timer signal
// is nobody's request. The real-time signals join them at run time (SIGRTMIN is not constant).
// So do the terminal's stops of a background job that reads the terminal or writes to it
// (SIGTTIN, SIGTTOU): the program never reads its terminal, and its output must not hold its
// audio until someone sends SIGCONT; ignored, a write goes through (a read would fail instead).
constexpr int kStraySignals[] = {SIGPIPE, SIGXFSZ, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO, SIGSTKFLT,
                                 SIGTTIN, SIGTTOU};
constexpr int kSignalSlots = 65;
// Which signals os_ignoreStraySignals ignored (set at the start, read when starting programs).
std::atomic<bool> g_ignored[kSignalSlots] {};

sigset_t terminationSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : kTerminationSignals)
        sigaddset(&set, s);
    return set;
}

void onTermination(int signo)
{
    int saved = errno;
    unsigned char b = static_cast<unsigned char>(signo);
    if (g_pipe[1] >= 0) {
        ssize_t n = ::write(g_pipe[1], &b, 1);
        (void)n; // a full pipe already holds a pending request
    }
    errno = saved;
}

} // namespace

bool os_runLeavingAfterFault(void (*work)(void* argument), void* argument, bool (*stillSafe)())
{
    sigjmp_buf leave;
    sigjmp_buf* const outer = t_leave;
    bool (*const outerSafe)() = t_stillSafe;
    // The signal mask is saved with the way out: the fault's signal is blocked while its handler
    // runs, and leaving it must unblock it again.
    if (sigsetjmp(leave, 1) != 0) {
        t_leave = outer;
        t_stillSafe = outerSafe;
        return false;
    }
    t_leave = &leave;
    t_stillSafe = stillSafe;
    work(argument);
    t_leave = outer;
    t_stillSafe = outerSafe;
    return true;
}

bool os_installFaultHandlers(OsFaultHandler handler)
{
    g_faultHandler.store(handler);

    stack_t ss {};
    ss.ss_sp = g_altStack;
    ss.ss_size = sizeof(g_altStack);
    ss.ss_flags = 0;
    ::sigaltstack(&ss, nullptr);

    struct sigaction sa {};
    sa.sa_sigaction = onFault;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int s : kFaultSignals)
        sigaddset(&sa.sa_mask, s);
    bool ok = true;
    for (int s : kFaultSignals)
        ok = (::sigaction(s, &sa, nullptr) == 0) && ok;
    return ok;
}

void os_removeFaultHandlers()
{
    for (int s : kFaultSignals)
        resetToDefault(s);
    g_faultHandler.store(nullptr);
}

int os_signalInterrupt() { return SIGINT; }
int os_signalTerminate() { return SIGTERM; }

void os_ignoreStraySignals()
{
    struct sigaction sa {};
    sa.sa_handler = SIG_IGN;
    sigemptyset(&sa.sa_mask);
    for (int s : kStraySignals) {
        if (::sigaction(s, &sa, nullptr) == 0)
            g_ignored[s].store(true);
    }
    // A real-time signal a library took (a handler of its own) stays the library's.
    for (int s = SIGRTMIN; s <= SIGRTMAX && s < kSignalSlots; ++s) {
        struct sigaction current {};
        if (::sigaction(s, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0
            || (current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN))
            continue;
        if (::sigaction(s, &sa, nullptr) == 0)
            g_ignored[s].store(true);
    }
}

bool os_ignoresStraySignal(int signo)
{
    return signo > 0 && signo < kSignalSlots && g_ignored[signo].load();
}

bool os_isStopSignal(int signo)
{
    for (int s : kTerminationSignals)
        if (s == signo)
            return true;
    return false;
}

bool os_installTerminationSignals()
{
    if (g_terminationInstalled)
        return true;
    os_ignoreStraySignals();
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return false;
    }
    struct sigaction sa {};
    sa.sa_handler = onTermination;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    bool installed = true;
    for (std::size_t i = 0; i < std::size(kTerminationSignals); ++i)
        installed = installed && ::sigaction(kTerminationSignals[i], &sa, &g_oldTermination[i]) == 0;
    if (!installed) {
        for (std::size_t i = 0; i < std::size(kTerminationSignals); ++i)
            ::sigaction(kTerminationSignals[i], &g_oldTermination[i], nullptr);
        ::close(g_pipe[0]);
        ::close(g_pipe[1]);
        g_pipe[0] = g_pipe[1] = -1;
        return false;
    }
    // A thread started before this one (none in the program) keeps the handler, which writes
    // into the pipe; every other thread has the signals blocked and leaves them to the reader.
    const sigset_t set = terminationSet();
    if (::pthread_sigmask(SIG_BLOCK, &set, &g_oldMask) == 0) {
        g_signalFd = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
        if (g_signalFd < 0)
            ::pthread_sigmask(SIG_SETMASK, &g_oldMask, nullptr);
    }
    g_terminationInstalled = true;
    return true;
}

int os_waitTerminationSignal(int timeoutMs)
{
    if (g_pipe[0] < 0) {
        if (timeoutMs > 0) {
            struct timespec ts {timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
            ::nanosleep(&ts, nullptr);
        }
        return 0;
    }
    struct pollfd p[2] {};
    p[0].fd = g_pipe[0];
    p[0].events = POLLIN;
    p[1].fd = g_signalFd;  // a negative descriptor is skipped
    p[1].events = POLLIN;
    struct timespec start {};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        int left = timeoutMs < 0 ? 0 : timeoutMs;
        if (timeoutMs > 0) {
            struct timespec now {};
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            long long elapsed = (now.tv_sec - start.tv_sec) * 1000LL
                + (now.tv_nsec - start.tv_nsec) / 1000000LL;
            left = elapsed >= timeoutMs ? 0 : timeoutMs - static_cast<int>(elapsed);
        }
        int rc = ::poll(p, 2, left);
        // A caught signal interrupts the poll; its byte is in the pipe by then, so look again.
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc <= 0)
            return 0;
        // A stop signal is here: it counts as taken before the read below takes it off the
        // pending set. Marked after the read, a crash in between (a second signal lands on this
        // very thread as the read returns, or on another while this one waits for a processor)
        // found the stop neither pending nor taken, and the crash restart undid the stop.
        g_terminationTaken.store(true);
        if (g_signalFd >= 0 && (p[1].revents & POLLIN) != 0) {
            struct signalfd_siginfo info {};
            if (::read(g_signalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
                return static_cast<int>(info.ssi_signo);
        }
        unsigned char b = 0;
        if (::read(g_pipe[0], &b, 1) == 1)
            return static_cast<int>(b);
        // The pending signal was taken by a thread that does not block it (one started before
        // the signals were installed) between the poll and the read: its handler writes the
        // byte into the pipe, so wait on.
    }
}

bool os_terminationTaken()
{
    return g_terminationTaken.load();
}

bool os_terminationPending()
{
    if (g_pipe[0] < 0)
        return false;
    struct pollfd p[2] {};
    p[0].fd = g_pipe[0];
    p[0].events = POLLIN;
    p[1].fd = g_signalFd;  // a negative descriptor is skipped
    p[1].events = POLLIN;
    int rc = 0;
    do {
        rc = ::poll(p, 2, 0);
    } while (rc < 0 && errno == EINTR);
    return rc > 0;
}

void os_blockTerminationSignals()
{
    const sigset_t set = terminationSet();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void os_raiseTerminationRequest()
{
    onTermination(SIGTERM);
}

void os_removeTerminationSignals()
{
    if (!g_terminationInstalled)
        return;
    if (g_signalFd >= 0) {
        // A request that came after the last wait is taken here rather than delivered by the
        // earlier action once the signals are unblocked.
        struct signalfd_siginfo info {};
        while (::read(g_signalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        }
        ::close(g_signalFd);
        g_signalFd = -1;
        ::pthread_sigmask(SIG_SETMASK, &g_oldMask, nullptr);
    }
    for (std::size_t i = 0; i < std::size(kTerminationSignals); ++i)
        ::sigaction(kTerminationSignals[i], &g_oldTermination[i], nullptr);
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
    g_terminationInstalled = false;
}
