#pragma once

#include <cstdint>

// Signals of the application shell: hardware faults and aborts (which end the process after
// they are recorded) and the termination requests Ctrl+C, SIGTERM and SIGHUP (which a thread of the
// program picks up from a pipe; the handler itself only writes one byte).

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
};

// What the fault handler knows about a hardware fault.
struct OsFaultInfo {
    // The kind of fault.
    OsFaultKind kind = OsFaultKind::AccessViolation;
    // The signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL or SIGABRT).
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

// Installs the handler for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT, with an alternate signal stack
// for the calling thread (so a stack overflow there is recorded too). False when the
// handlers could not be installed.
bool os_installFaultHandlers(OsFaultHandler handler);

// Gives the fault signals back their default action.
void os_removeFaultHandlers();

// Signal numbers as the shell names them.
int os_signalInterrupt();
int os_signalTerminate();

// Ignores SIGPIPE for the whole process, for good: a write to a closed pipe or socket (a
// console client gone mid-write, a closed terminal) then fails with an error the writer
// handles instead of ending the program.
void os_ignoreBrokenPipes();

// Starts catching SIGINT, SIGTERM and SIGHUP (a closing terminal stops the program the same
// clean way, settings saved). They are taken on one thread only: the calling thread blocks
// them, and so does every thread started after this call (threads inherit the mask), and
// os_waitTerminationSignal reads them from a signal descriptor, so that a stop can never land on
// a thread that does not act on it. A handler that writes the signal's number into the pipe
// os_waitTerminationSignal also reads serves any thread started earlier. Call it before any
// other thread starts. Also ignores SIGPIPE. False when the pipe or the handlers could not be
// set up.
bool os_installTerminationSignals();

// Waits at most timeoutMs (0: do not wait) for a caught termination signal; returns its
// number, or 0 when none arrived in time.
int os_waitTerminationSignal(int timeoutMs);

// True when a caught termination signal waits for os_waitTerminationSignal, which still takes
// it: for long work (the start's reading of the presets) that should end early on a stop.
bool os_terminationPending();

// Blocks SIGINT, SIGTERM and SIGHUP in the calling thread, leaving them to the thread that
// waits for them; for a helper thread that may start before os_installTerminationSignals.
void os_blockTerminationSignals();

// Wakes os_waitTerminationSignal as if a termination signal had come (with SIGTERM's number);
// used by the program's own quit paths.
void os_raiseTerminationRequest();

// Gives SIGINT, SIGTERM and SIGHUP back their earlier action and the calling thread its
// earlier signal mask (a request still pending is taken first), and closes the pipe and the
// signal descriptor; SIGPIPE stays ignored.
void os_removeTerminationSignals();
