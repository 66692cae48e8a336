#pragma once

#include <cstdint>
#include <string>

// The process's resource limits as a start meets them (prlimit, ulimit, a service unit's
// Limit...= lines): reading them, raising the one the program may raise by itself, and fitting
// the heap to an address-space limit. The start decides what it needs of them.

// What a limit that is not set reads as.
inline constexpr std::uint64_t kNoResourceLimit = UINT64_MAX;

// The open-file limit in force after the program has raised it where it may: a soft limit below
// needed is raised to 1024 (at least needed), as far as the hard limit allows; one at needed or
// above stays. kNoResourceLimit when there is none.
std::uint64_t os_raiseOpenFileLimit(std::uint64_t needed);

// The soft address-space limit (ulimit -v) in bytes; kNoResourceLimit when there is none.
std::uint64_t os_addressSpaceLimit();

// The soft data-size limit (ulimit -d) in bytes; kNoResourceLimit when there is none.
std::uint64_t os_dataSizeLimit();

// Under an address-space limit the heap keeps to two arenas. Each further arena, which the C
// library opens for a thread that allocates while the others' are busy, reserves 64 MiB of the
// address space, mostly never used: with the program's two dozen threads the reservations alone
// took well over a gigabyte of the limit, and threads then failed to start for want of room for
// their stacks. Without a limit nothing changes. Call before any thread starts.
void os_fitHeapToAddressSpaceLimit();

// The memory limits in force, for the report of an allocation or a thread start that failed:
// "the address-space limit of 700 MiB (ulimit -v)", both joined by " and " when both are set;
// empty when neither is.
std::string os_memoryLimitsText();
