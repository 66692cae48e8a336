#pragma once

#include "platform/ThreadControl.h"

#include <cstdint>
#include <string>

// Special values of CpuPlacement::core.
constexpr int32_t kCpuCoreAny = 1022;      // any processor (option text "Any")
constexpr int32_t kCpuCoreUseMask = 1023;  // follow the mask (option text "Use mask")

// The placement setting that a thread follows: `core` is the processor a thread is pinned to
// while `forced` is set. The mask is held 64 bits wide because the mask settings and the
// placement tables that copy it hold it so (one bit per processor, shown in hexadecimal); only
// its low 32 bits reach the system, so a mask never places a thread on a processor above 31.
struct CpuPlacement {
    int32_t core = kCpuCoreAny;  // a processor number, kCpuCoreAny or kCpuCoreUseMask
    uint64_t mask = 0xFFFFFFFF;  // affinity mask (only the low 32 bits apply), for kCpuCoreUseMask and whenever not forced
    bool forced = false;         // the thread runs on `core` alone
};

// What was last applied to one thread; one per thread and placement, used by one thread only.
// It starts as what a thread that was never placed has: every processor (all ones) and no ideal
// processor, not active, so the first placement that asks for anything differs from it. The
// mask is the 32 bits handed to the system, unsigned as placementMask gives them; the sound-card
// engine's slots keep the same bits in a signed int32.
struct CpuPlacementState {
    uint32_t appliedMask = 0xFFFFFFFF;
    int32_t appliedIdealProcessor = -1;  // -1: none
    bool active = false;                 // a placement other than "anywhere" was asked for once
};

// The thread placements in force, as the threads read them once per block or pass: a table of
// placements that the settings commit may rewrite meanwhile. A read never waits; it may fail while
// a commit is under way, and the thread then keeps what it applied last until its next pass.
class PlacementSource {
public:
    virtual ~PlacementSource() = default;
    // Record `record` of the table; false when no consistent copy could be had now.
    virtual bool placement(int record, CpuPlacement& out) const = 0;
};

// The two system calls of a placement; tests put a recorder in place of the real one.
class ThreadPlacementApi {
public:
    virtual ~ThreadPlacementApi() = default;
    virtual void setAffinityMask(const ThreadHandle& thread, uint32_t mask) = 0;
    // Linux has no ideal processor; the real one does nothing.
    virtual void setIdealProcessor(const ThreadHandle& thread, int32_t processor) = 0;
};

// The real calls: pthread_setaffinity_np, and nothing for the ideal processor. On Linux a mask
// is taken within the processors the process was allowed at its start (startProcessorMask): all
// ones ("Any") is every one of them, another mask the allowed processors it names, and a mask
// that names none of them is "Any" as well. A thread thus never leaves the processors that
// taskset or systemd's CPUAffinity= gave the program.
ThreadPlacementApi& systemThreadPlacementApi();

// The processors the process may use, as read once, at the first call (the program makes it at
// its start, before any thread is placed): bit n = processor n, for processors 0 to 63; 0 when
// the system did not answer (every processor then counts as allowed).
uint64_t startProcessorMask();
// Whether a placement mask (low 32 bits, as placementMask gives it) names a processor that the
// process may use; all ones ("Any") always does.
bool placementMaskAllowed(uint32_t mask);
// The processors of a mask as the kernel lists them ("0-3,8,10"); "none" for 0.
std::string processorListText(uint64_t mask);

// The mask and ideal processor that a placement asks for.
uint32_t placementMask(const CpuPlacement& placement);
int32_t placementIdealProcessor(const CpuPlacement& placement);

// Applies the placement to the thread when it differs from what was last applied. A missing or
// invalid handle (a thread that does not run) does nothing. A thread that never asked for
// anything but "anywhere" is not touched at all. The state is updated before the calls, whose
// failures are ignored: a refused placement (mask 0, a processor the machine lacks) is not
// retried until the setting changes. A forced placement sets no ideal processor.
void applyThreadCpuPlacement(const ThreadHandle* thread, const CpuPlacement& placement,
                             CpuPlacementState& state,
                             ThreadPlacementApi& api = systemThreadPlacementApi());
