#pragma once

#include <cstdint>
#include <string>

// Thread priorities in the Win32 scale the settings and the thread tables use. On Linux the
// values -2..2 become nice values (10, 5, 0, -5, -10) of the one thread, idle becomes SCHED_IDLE
// and time-critical SCHED_FIFO; raising a priority needs the right to do so (root or
// RLIMIT_NICE / CAP_SYS_NICE), otherwise the change fails and is reported.
constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;

// Names one running thread: the POSIX thread and its kernel thread id. A default-constructed
// handle names no thread.
struct ThreadHandle {
    unsigned long native = 0;  // the pthread_t
    int tid = 0;               // the kernel thread id (what per-thread nice values act on)

    bool valid() const { return tid != 0; }
    // The calling thread.
    static ThreadHandle current();
};

// What the process may do about priorities, as far as the advice of a refusal goes.
struct PriorityRights {
    bool root = false;            // the effective user is root
    bool capSysNice = false;      // CAP_SYS_NICE is in the effective set
    bool service = false;         // started by systemd as a service (INVOCATION_ID is set)
};
// The rights of the running process.
PriorityRights currentPriorityRights();

// The advice line (without its line end) after the first refused raise of a thread's priority:
// which thread asked for what (a nice value, or real-time scheduling for `realtime`), that the
// threads asking for more than normal run at normal priority, and the advice that fits the rights:
// for an ordinary user a nice limit in /etc/security/limits.d; for a service systemd's LimitNICE=
// or AmbientCapabilities=, which limits.d does not reach; for root without CAP_SYS_NICE (a
// container, a service that drops it) the capability or a nice limit of the service or container.
std::string priorityRefusalText(const char* threadName, int nice, bool realtime, const PriorityRights& rights);

// Sets a thread's priority (Win32 scale, above). On failure returns false and the thread runs on at
// its old priority. Every failure tells the operator (OperatorLines: standard error and the TCP
// console) "Setting thread priority to %d failed" with the priority asked for; the first refusal
// for want of the right to raise priorities (no CAP_SYS_NICE, too low a nice limit) in the process
// adds priorityRefusalText() as a second line.
bool setThreadPriority(const ThreadHandle& thread, int priority);

// The Linux scheduling a Win32 priority maps to: policy SCHED_OTHER with a nice value, SCHED_IDLE,
// or SCHED_FIFO with a real-time priority. False for values outside the Win32 scale.
struct LinuxScheduling {
    int policy = 0;
    int nice = 0;
    int realtimePriority = 0;
};
bool linuxSchedulingFor(int priority, LinuxScheduling& out);

// Names a thread for debuggers and top; Linux keeps at most 15 characters, longer names are cut.
bool setThreadName(const ThreadHandle& thread, const char* name);

// Restricts a thread to the processors whose bits are set in the mask (bit n = processor n).
// A mask of 0 or one naming no existing processor is refused: false, nothing changes.
bool setThreadAffinityMask(const ThreadHandle& thread, uint64_t mask);
