#include "dsp/chain/SimdKernelFlags.h"

#include <atomic>

#include "platform/CpuInfo.h"

namespace {

std::atomic<bool> avx2Chosen{false};
std::atomic<bool> sseChosen{false};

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

void update_simd_kernel_flags(bool avx2Switch, bool sse2Switch)
{
    const ProcessorInfo& cpu = processorInfo();
    avx2Chosen.store(avx2Switch && cpu.cpuCanUseAvx2, std::memory_order_relaxed);
    sseChosen.store(sse2Switch && cpu.cpuHasSse2, std::memory_order_relaxed);
}
