#pragma once

#include <cstdint>

// Signals of the application shell. Every signal whose default action would end the process gets
// one of three answers:
// - a stop, as SIGTERM: Ctrl+C (SIGINT), SIGTERM, a closing terminal (SIGHUP), the terminal's quit
//   key (SIGQUIT), a power failure a UPS daemon announces (SIGPWR) and a CPU time limit reached
//   (SIGXCPU; the kernel kills at the hard limit, so the stop saves first). A thread of the program
//   picks them up from a descriptor; they are blocked in every other thread.
// - a crash, recorded by the fault handler before the process ends: the hardware faults, an abort,
//   a breakpoint trap (SIGTRAP) and a refused system call (SIGSYS), which all mean that the program
//   went wrong. The handler makes async-signal-safe calls only, so it may run on any thread, an
//   audio thread among them.
// - ignored, for those a program like this one is not meant to die of: SIGPIPE (the write fails
//   instead), SIGXFSZ (a write above the file-size limit fails with EFBIG instead, and is handled
//   as a failed write), SIGUSR1, SIGUSR2, the timer signals SIGALRM, SIGVTALRM and SIGPROF, SIGIO
//   (= SIGPOLL; nothing here asks for signal-driven input), SIGSTKFLT (never raised by the kernel),
//   the real-time signals SIGRTMIN..SIGRTMAX a library has not taken for itself, and the
//   terminal's stops of a background job (SIGTTIN, SIGTTOU: the program never reads its terminal,
//   so a write of it in a shell's background goes through instead of stopping it). SIGTSTP
//   (Ctrl+Z) and SIGSTOP still stop it.

// The kind of a hardware fault.
enum class OsFaultKind {
    AccessViolation,     // SIGSEGV
    BusError,            // SIGBUS
    IllegalInstruction,  // SIGILL
    IntegerDivideByZero, // SIGFPE, integer division by zero
    IntegerOverflow,     // SIGFPE, integer overflow
    FloatDivideByZero,   // SIGFPE, floating-point division by zero
    FloatOverflow,       // SIGFPE, floating-point overflow
    FloatUnderflow,      // SIGFPE, floating-point underflow
    FloatInexact,        // SIGFPE, inexact floating-point result
    FloatInvalid,        // SIGFPE, invalid floating-point operation (and any other SIGFPE)
    Abort,               // SIGABRT: abort(), a failed assertion, a library that gave up
    Breakpoint,          // SIGTRAP: a breakpoint or trace trap outside a debugger
    BadSystemCall,       // SIGSYS: a system call the kernel or a seccomp filter refused
};

// What the fault handler knows about a hardware fault.
struct OsFaultInfo {
    // The kind of fault.
    OsFaultKind kind = OsFaultKind::AccessViolation;
    // The signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP or SIGSYS).
    int signalNumber = 0;
    // The signal's detail code (si_code).
    int signalCode = 0;
    // Address of the faulting instruction (0 when unknown).
    std::uintptr_t instructionAddress = 0;
    // Address the faulting access touched (si_addr).
    std::uintptr_t faultAddress = 0;
    // 1 for a write, 0 for a read, -1 when unknown.
    int accessKind = -1;
};

// A fault handler; it runs inside the signal handler, so it may only make
// async-signal-safe calls. After it returns the process ends by the signal's default action.
using OsFaultHandler = void (*)(const OsFaultInfo& info);

// Installs the handler for SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP and SIGSYS, with an alternate signal stack
// for the calling thread (so a stack overflow there is recorded too). False when the
// handlers could not be installed.
bool os_installFaultHandlers(OsFaultHandler handler);

// Gives the fault signals back their default action.
void os_removeFaultHandlers();

// Runs work(argument) on the calling thread. A fault signal this thread takes while work runs,
// at a moment when stillSafe() answers false, does not end the process: work is left at the
// fault and the call returns false. For a library that goes on with the answers of a connection
// that died and faults on them, whose state is then given up for good: nothing may call into it
// again, as it may hold its own locks. Any other fault goes to the fault handler as always.
bool os_runLeavingAfterFault(void (*work)(void* argument), void* argument, bool (*stillSafe)());

// Signal numbers as the shell names them.
int os_signalInterrupt();
int os_signalTerminate();

// Ignores, for the whole process and for good, the signals of no meaning to the program (see
// above): a write to a closed pipe or socket (a console client gone mid-write, a closed terminal)
// or one above the file-size limit then fails with an error the writer handles, and a stray
// SIGUSR1 or timer signal does not end the program. A real-time signal that already has a
// handler (a library's) keeps it; a library that installs one later replaces the ignoring.
void os_ignoreStraySignals();

// Whether os_ignoreStraySignals ignores signo in this process: a program started from this one
// gets those back at their default action.
bool os_ignoresStraySignal(int signo);

// Whether signo is one of the stop requests (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPWR, SIGXCPU).
bool os_isStopSignal(int signo);

// Starts catching the stop requests (a closing terminal stops the program the same clean way,
// settings saved). They are taken on one thread only: the calling thread blocks
// them, and so does every thread started after this call (threads inherit the mask), and
// os_waitTerminationSignal reads them from a signal descriptor, so that a stop can never land on
// a thread that does not act on it. A handler that writes the signal's number into the pipe
// os_waitTerminationSignal also reads serves any thread started earlier. Call it before any
// other thread starts. Also ignores the stray signals (os_ignoreStraySignals). False when the pipe
// or the handlers could not be set up.
bool os_installTerminationSignals();

// Waits at most timeoutMs (0: do not wait) for a caught termination signal; returns its
// number, or 0 when none arrived in time.
int os_waitTerminationSignal(int timeoutMs);

// True when a caught termination signal waits for os_waitTerminationSignal, which still takes
// it: for long work (the start's reading of the presets) that should end early on a stop. Only
// async-signal-safe calls: the crash handler asks it too.
bool os_terminationPending();
// True once a stop signal has been taken by os_waitTerminationSignal in this process, even
// before the taker has acted on it. Async-signal-safe (the crash report asks it).
bool os_terminationTaken();

// Blocks the stop requests in the calling thread, leaving them to the thread that
// waits for them; for a helper thread that may start before os_installTerminationSignals.
void os_blockTerminationSignals();

// Wakes os_waitTerminationSignal as if a termination signal had come (with SIGTERM's number);
// used by the program's own quit paths.
void os_raiseTerminationRequest();

// Gives the stop requests back their earlier action and the calling thread its earlier signal
// mask (a request still pending is taken first), and closes the pipe and the signal descriptor;
// the stray signals stay ignored.
void os_removeTerminationSignals();
