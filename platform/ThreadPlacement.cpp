#include "platform/ThreadPlacement.h"

namespace {
class SystemThreadPlacementApi final : public ThreadPlacementApi {
public:
    void setAffinityMask(const ThreadHandle& thread, uint32_t mask) override
    {
        setThreadAffinityMask(thread, mask);
    }
    void setIdealProcessor(const ThreadHandle&, int32_t) override {}
};
}  // namespace

ThreadPlacementApi& systemThreadPlacementApi()
{
    static SystemThreadPlacementApi api;
    return api;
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
