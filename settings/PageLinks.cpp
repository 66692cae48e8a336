#include "settings/PageLinks.h"

#include "dsp/chain/SimdKernelFlags.h"
#include "platform/CpuInfo.h"

bool PageLinks::cpuHasSse2()
{
    return processorInfo().cpuHasSse2;
}

bool PageLinks::cpuCanUseAvx2()
{
    return processorInfo().cpuCanUseAvx2;
}

void PageLinks::recomputeSimdKernelFlags()
{
    update_simd_kernel_flags();
}
