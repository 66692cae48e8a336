#include "platform/ThreadControl.h"

#include "platform/OperatorLines.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

static_assert(std::is_integral_v<pthread_t> && sizeof(pthread_t) == sizeof(unsigned long),
              "ThreadHandle keeps pthread_t as an unsigned long");

ThreadHandle ThreadHandle::current()
{
    ThreadHandle handle;
    handle.native = static_cast<unsigned long>(pthread_self());
    handle.tid = static_cast<int>(syscall(SYS_gettid));
    return handle;
}

bool linuxSchedulingFor(int priority, LinuxScheduling& out)
{
    out = LinuxScheduling{};
    switch (priority) {
    case THREAD_PRIORITY_IDLE:
        out.policy = SCHED_IDLE;
        return true;
    case THREAD_PRIORITY_TIME_CRITICAL:
        // Low in the real-time range: above every normal thread, below the kernel's own.
        out.policy = SCHED_FIFO;
        out.realtimePriority = 10;
        return true;
    default:
        if (priority < THREAD_PRIORITY_LOWEST || priority > THREAD_PRIORITY_HIGHEST)
            return false;
        out.policy = SCHED_OTHER;
        out.nice = -5 * priority;
        return true;
    }
}

// 0 when the thread has the scheduling, else the error of the call that refused it.
static int applyScheduling(const ThreadHandle& thread, const LinuxScheduling& scheduling)
{
    if (!thread.valid())
        return ESRCH;
    const pthread_t native = static_cast<pthread_t>(thread.native);
    sched_param param{};
    param.sched_priority = scheduling.realtimePriority;
    int currentPolicy = SCHED_OTHER;
    sched_param currentParam{};
    if (const int error = pthread_getschedparam(native, &currentPolicy, &currentParam); error != 0)
        return error;
    if (currentPolicy != scheduling.policy || currentParam.sched_priority != param.sched_priority) {
        if (const int error = pthread_setschedparam(native, scheduling.policy, &param); error != 0)
            return error;
    }
    if (scheduling.policy != SCHED_OTHER)
        return 0;
    // Linux keeps nice values per thread: PRIO_PROCESS with a thread id changes that thread only.
    return setpriority(PRIO_PROCESS, static_cast<id_t>(thread.tid), scheduling.nice) == 0 ? 0 : errno;
}

PriorityRights currentPriorityRights()
{
    PriorityRights rights;
    rights.root = geteuid() == 0;
    // The effective set, as the kernel shows it (hexadecimal, bit 23 is CAP_SYS_NICE).
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            unsigned long long effective = 0;
            if (std::sscanf(line, "CapEff: %llx", &effective) == 1) {
                rights.capSysNice = (effective >> 23) & 1u;
                break;
            }
        }
        std::fclose(status);
    }
    const char* invocation = std::getenv("INVOCATION_ID");
    rights.service = invocation != nullptr && *invocation != '\0';
    return rights;
}

std::string priorityRefusalText(const char* threadName, int nice, bool realtime, const PriorityRights& rights)
{
    std::string text = "Setting thread priority failed: thread \"";
    text += threadName != nullptr && *threadName != '\0' ? threadName : "?";
    text += realtime ? "\" asked for real-time scheduling" : "\" asked for nice " + std::to_string(nice);
    text += ", but this process may not raise thread priorities, so the audio threads (which ask for nice -5 "
            "and -10) run at normal priority; ";
    if (rights.root && !rights.capSysNice)
        text += "it runs as root without the CAP_SYS_NICE capability (a container, or a service that drops it), "
                "which no line in /etc/security/limits.d gives back: grant the capability (a systemd service: "
                "AmbientCapabilities=CAP_SYS_NICE, or LimitNICE=-10; a container: --cap-add=SYS_NICE) and start "
                "the program again";
    else if (rights.service)
        text += "a service does not read /etc/security/limits.d: give it LimitNICE=-10 (or "
                "AmbientCapabilities=CAP_SYS_NICE) in the [Service] section of its unit and start it again";
    else
        text += "to allow it, give a nice limit of -10 (for example \"@audio - nice -10\" in "
                "/etc/security/limits.d/audio.conf for a member of the audio group) and start the program again";
    text += "; this advice is not repeated";
    return text;
}

bool setThreadPriority(const ThreadHandle& thread, int priority)
{
    LinuxScheduling scheduling;
    const bool known = linuxSchedulingFor(priority, scheduling);
    const int error = known ? applyScheduling(thread, scheduling) : EINVAL;
    if (error == 0)
        return true;
    // Every failure is told with the priority asked for, whatever its cause.
    char line[64];
    std::snprintf(line, sizeof line, "Setting thread priority to %d failed", priority);
    OperatorLines::process().tell(line);
    if (error != EPERM && error != EACCES)
        return false;
    // Every thread that asks for more than normal meets the same missing right: the first refusal
    // also says what to grant, on a line of its own; the others keep to the short line.
    static std::atomic<bool> told{false};
    if (!told.exchange(true)) {
        char name[16] = {};
        if (pthread_getname_np(static_cast<pthread_t>(thread.native), name, sizeof name) != 0)
            name[0] = '\0';
        const std::string text =
            priorityRefusalText(name, scheduling.nice, scheduling.policy == SCHED_FIFO, currentPriorityRights());
        OperatorLines::process().tell(text);
    }
    return false;
}

bool setThreadName(const ThreadHandle& thread, const char* name)
{
    if (!thread.valid() || name == nullptr)
        return false;
    const std::string cut = std::string(name).substr(0, 15);
    return pthread_setname_np(static_cast<pthread_t>(thread.native), cut.c_str()) == 0;
}

bool setThreadAffinityMask(const ThreadHandle& thread, uint64_t mask)
{
    if (!thread.valid() || mask == 0)
        return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu = 0; cpu < 64; ++cpu)
        if (mask & (uint64_t{1} << cpu))
            CPU_SET(cpu, &set);
    return pthread_setaffinity_np(static_cast<pthread_t>(thread.native), sizeof(set), &set) == 0;
}
