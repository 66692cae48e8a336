#include "platform/ThreadPlacement.h"

#include <pthread.h>
#include <sched.h>

namespace {

// The process's processors at its start, complete (beyond processor 63 too).
struct StartProcessors {
    cpu_set_t set;
    bool known = false;
    StartProcessors()
    {
        CPU_ZERO(&set);
        known = sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0;
    }
};

const StartProcessors& startProcessors()
{
    static const StartProcessors processors;
    return processors;
}

class SystemThreadPlacementApi final : public ThreadPlacementApi {
public:
    void setAffinityMask(const ThreadHandle& thread, uint32_t mask) override
    {
        if (!thread.valid())
            return;
        const StartProcessors& start = startProcessors();
        if (!start.known) {
            setThreadAffinityMask(thread, mask);
            return;
        }
        // "Any", and a mask that names none of the allowed processors: all of them.
        cpu_set_t set = start.set;
        if (mask != 0xFFFFFFFFu) {
            cpu_set_t named;
            CPU_ZERO(&named);
            for (int cpu = 0; cpu < 32; ++cpu)
                if ((mask >> cpu) & 1u)
                    CPU_SET(cpu, &named);
            cpu_set_t both;
            CPU_AND(&both, &named, &start.set);
            if (CPU_COUNT(&both) > 0)
                set = both;
        }
        pthread_setaffinity_np(static_cast<pthread_t>(thread.native), sizeof set, &set);
    }
    void setIdealProcessor(const ThreadHandle&, int32_t) override {}
};
}  // namespace

ThreadPlacementApi& systemThreadPlacementApi()
{
    static SystemThreadPlacementApi api;
    return api;
}

uint64_t startProcessorMask()
{
    const StartProcessors& start = startProcessors();
    uint64_t mask = 0;
    if (start.known)
        for (int cpu = 0; cpu < 64; ++cpu)
            if (CPU_ISSET(cpu, &start.set))
                mask |= uint64_t{1} << cpu;
    return mask;
}

bool placementMaskAllowed(uint32_t mask)
{
    if (mask == 0xFFFFFFFFu || !startProcessors().known)
        return true;
    return (uint64_t{mask} & startProcessorMask()) != 0;
}

std::string processorListText(uint64_t mask)
{
    std::string text;
    for (int cpu = 0; cpu < 64;) {
        if (((mask >> cpu) & 1u) == 0) {
            ++cpu;
            continue;
        }
        int last = cpu;
        while (last + 1 < 64 && ((mask >> (last + 1)) & 1u) != 0)
            ++last;
        if (!text.empty())
            text += ',';
        text += std::to_string(cpu);
        if (last > cpu)
            text += '-' + std::to_string(last);
        cpu = last + 1;
    }
    return text.empty() ? "none" : text;
}

uint32_t placementMask(const CpuPlacement& placement)
{
    if (placement.core == kCpuCoreAny)
        return 0xFFFFFFFF;
    if (placement.core == kCpuCoreUseMask || !placement.forced)
        return static_cast<uint32_t>(placement.mask);
    if (placement.core >= 0 && placement.core <= 31)
        return uint32_t{1} << placement.core;
    return 0;
}

int32_t placementIdealProcessor(const CpuPlacement& placement)
{
    return placement.core < 64 ? placement.core : -1;
}

void applyThreadCpuPlacement(const ThreadHandle* thread, const CpuPlacement& placement,
                             CpuPlacementState& state, ThreadPlacementApi& api)
{
    if (thread == nullptr || !thread->valid())
        return;
    const uint32_t mask = placementMask(placement);
    const int32_t ideal = placementIdealProcessor(placement);
    state.active = state.active || mask != 0xFFFFFFFF || ideal != -1;
    if (!state.active)
        return;
    if (mask == state.appliedMask && ideal == state.appliedIdealProcessor)
        return;
    state.appliedMask = mask;
    state.appliedIdealProcessor = ideal;
    api.setAffinityMask(*thread, mask);
    if (!placement.forced)
        api.setIdealProcessor(*thread, ideal);
}
