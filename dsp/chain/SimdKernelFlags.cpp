#include "dsp/chain/SimdKernelFlags.h"

#include <atomic>

#include "platform/CpuInfo.h"

namespace {

std::atomic<bool> avx2Chosen{false};
std::atomic<bool> sseChosen{false};
std::atomic<bool> avx2Permitted{true};
std::atomic<bool> ssePermitted{true};

}  // namespace

bool useAvx2Kernels()
{
    return avx2Chosen.load(std::memory_order_relaxed);
}

bool useSseKernels()
{
    return sseChosen.load(std::memory_order_relaxed);
}

KernelFamily selectedKernelFamily()
{
    if (useAvx2Kernels())
        return KernelFamily::Avx2;
    if (useSseKernels())
        return KernelFamily::Sse;
    return KernelFamily::Plain;
}

void setKernelPermissions(bool avx2Allowed, bool sse2Allowed)
{
    avx2Permitted.store(avx2Allowed, std::memory_order_relaxed);
    ssePermitted.store(sse2Allowed, std::memory_order_relaxed);
}

bool avx2KernelsPermitted()
{
    return avx2Permitted.load(std::memory_order_relaxed);
}

bool sseKernelsPermitted()
{
    return ssePermitted.load(std::memory_order_relaxed);
}

void update_simd_kernel_flags()
{
    const ProcessorInfo& cpu = processorInfo();
    avx2Chosen.store(avx2Permitted.load(std::memory_order_relaxed) && cpu.cpuCanUseAvx2, std::memory_order_relaxed);
    sseChosen.store(ssePermitted.load(std::memory_order_relaxed) && cpu.cpuHasSse2, std::memory_order_relaxed);
}

int detectProcessor()
{
    fillProcessorInfo();
    update_simd_kernel_flags();
    return 0;
}
