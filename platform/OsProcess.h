#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Process-level helpers of the application shell: who and where the program is, running
// another program without a shell, and the restart after a crash.

// Full path of the running program's file; empty when it cannot be read.
std::string os_executablePath();

// True when the process runs with the rights of the super-user.
bool os_isRoot();

// Effective user number of the process.
unsigned os_effectiveUserId();

// Process number of the running program.
int os_processId();

// When the running process started, in clock ticks since the boot (the kernel's record of it,
// which a program executed in the same process keeps); 0 when it cannot be read.
std::uint64_t os_processStartTime();

// Value of an environment variable; empty and false when it is not set.
bool os_getEnvironment(const char* name, std::string& value);

// Removes a variable from the environment (the programs started from here on do not get it).
// Not while another thread may read the environment.
void os_unsetEnvironment(const char* name);

// Home folder of the process's user from the user database (for when HOME is not set);
// empty when unknown.
std::string os_userHomeFromDatabase();

// A user account of the system.
struct OsUserAccount {
    // Login name.
    std::string name;
    // Name of the account's primary group.
    std::string groupName;
    // Numeric user and primary group.
    unsigned uid = 0;
    unsigned gid = 0;
    // Home folder.
    std::string home;
};

// Looks up the account of a user number; false when the user database has none.
bool os_userById(unsigned uid, OsUserAccount& account);

// The account that owns path or, when path does not exist yet, its closest existing parent
// folder; false when none can be looked up.
bool os_ownerOfPath(const std::string& path, OsUserAccount& account);

// True when the system has a group of that name.
bool os_groupExists(const char* name);

// What os_runProgram returns for a program that did not end within its time-out.
inline constexpr int kProgramTimedOut = -2;

// Runs a program with the given argument vector (argv[0] is looked up on the search path
// when it holds no slash), without a shell, and waits for it. Returns its exit status, or -1
// when it could not be started or ended by a signal. With a time-out (timeoutMs >= 0) the
// program runs in a process group of its own, which is killed when it has not ended in time
// (kProgramTimedOut); without one it is waited for however long it takes.
int os_runProgram(const std::vector<std::string>& argv, int timeoutMs = -1);

// Starts a program as os_runProgram does but does not wait for it: its process number, or -1
// when it could not be started (no such program, no rights, no process left). Whoever starts it
// reaps it with os_programEnded.
int os_startProgram(const std::vector<std::string>& argv);

// Whether a program started with os_startProgram has ended, without waiting: once it has, it is
// reaped and exitCode is its exit status (-1 when a signal ended it). Also true, with -1, for a
// process number that is no child of this process (any more).
bool os_programEnded(int pid, int& exitCode);

// Sleeps for the given number of milliseconds.
void os_sleepMs(int milliseconds);

// The loaded module (program or shared library) that contains an address.
struct OsModuleInfo {
    // File of the module; empty when the address lies in no known module.
    std::string path;
    // Address at which the module is loaded (0 when unknown).
    std::uintptr_t base = 0;
};

// Finds the module that contains the address; false when none does.
bool os_moduleOfAddress(std::uintptr_t address, OsModuleInfo& info);

// One loaded module as noted ahead of time, for where no module lookup may run (inside a
// signal handler).
struct OsModuleRange {
    // First address of the module's loaded segments.
    std::uintptr_t begin = 0;
    // Address just past them.
    std::uintptr_t end = 0;
    // Load address (offsets in the module count from it).
    std::uintptr_t base = 0;
    // File of the module (empty for the main program, which has no name of its own here).
    char path[256] = {};
};

// Notes the modules loaded now, the main program first, into out; returns how many.
std::size_t os_collectModules(OsModuleRange* out, std::size_t capacity);

// Writes bytes to standard error; safe inside a signal handler.
void os_writeStandardError(const char* text, std::size_t length);

// Executes path with argv (a null-terminated vector) in place of the running program, in the
// same process, from inside a signal handler (only async-signal-safe calls): the process keeps
// its number, so whoever holds it (a supervisor, an operator's kill) reaches the new program.
// Puts stdoutFd and stderrFd (each when not -1) back as the standard output and error, lets go
// of every other descriptor at the exec, unblocks every signal but the termination requests
// (SIGINT, SIGTERM, SIGHUP) that were blocked: a stop sent meanwhile stays pending for the new
// program, which takes it. The environment is this process's plus marker ("NAME=value", which
// replaces a variable of that name; none when null). Returns only when the exec failed.
void os_restartInPlace(const char* path, char* const* argv, int stdoutFd, int stderrFd, const char* marker);

// A copy of a descriptor (closed on exec, numbered 3 or above); -1 when it cannot be made.
int os_duplicateDescriptor(int fd);

// Closes a descriptor made by os_duplicateDescriptor.
void os_closeDescriptor(int fd);

// Makes the calling thread fail with an access violation (a write to address 0), to exercise
// the crash handling.
[[noreturn]] void os_crashWithAccessViolation();
