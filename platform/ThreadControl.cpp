#include "platform/ThreadControl.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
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

static bool applyScheduling(const ThreadHandle& thread, const LinuxScheduling& scheduling)
{
    if (!thread.valid())
        return false;
    const pthread_t native = static_cast<pthread_t>(thread.native);
    sched_param param{};
    param.sched_priority = scheduling.realtimePriority;
    int currentPolicy = SCHED_OTHER;
    sched_param currentParam{};
    if (pthread_getschedparam(native, &currentPolicy, &currentParam) != 0)
        return false;
    if ((currentPolicy != scheduling.policy || currentParam.sched_priority != param.sched_priority) &&
        pthread_setschedparam(native, scheduling.policy, &param) != 0)
        return false;
    if (scheduling.policy != SCHED_OTHER)
        return true;
    // Linux keeps nice values per thread: PRIO_PROCESS with a thread id changes that thread only.
    return setpriority(PRIO_PROCESS, static_cast<id_t>(thread.tid), scheduling.nice) == 0;
}

bool setThreadPriority(const ThreadHandle& thread, int priority)
{
    LinuxScheduling scheduling;
    if (linuxSchedulingFor(priority, scheduling) && applyScheduling(thread, scheduling))
        return true;
    std::fprintf(stderr, "Setting thread priority to %d failed\n", priority);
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
