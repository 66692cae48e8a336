#include "dsp/chain/SimdKernelFlags.h"
#include "platform/CpuInfo.h"

#include <gtest/gtest.h>

namespace {

// The kernel choice is recomputed from the two process-wide permissions ("CPU AVX2", "CPU SSE2")
// and the processor: a family is chosen only when its permission is on and the processor has it,
// AVX2 before SSE. A permission that changes takes effect at the next recomputation, not before.
TEST(SimdKernelFlags, TheChoiceFollowsThePermissionsAndTheProcessorAtTheNextUpdate)
{
    detectProcessor();
    const ProcessorInfo& cpu = processorInfo();
    struct Case {
        bool avx2, sse2;
    };
    for (const Case& c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        setKernelPermissions(c.avx2, c.sse2);
        update_simd_kernel_flags();
        EXPECT_EQ(useAvx2Kernels(), c.avx2 && cpu.cpuCanUseAvx2) << c.avx2 << c.sse2;
        EXPECT_EQ(useSseKernels(), c.sse2 && cpu.cpuHasSse2) << c.avx2 << c.sse2;
        const KernelFamily expected = useAvx2Kernels() ? KernelFamily::Avx2
                                      : useSseKernels() ? KernelFamily::Sse
                                                        : KernelFamily::Plain;
        EXPECT_EQ(selectedKernelFamily(), expected) << c.avx2 << c.sse2;
    }

    setKernelPermissions(true, true);
    EXPECT_EQ(selectedKernelFamily(), KernelFamily::Plain) << "no recomputation yet";
    update_simd_kernel_flags();
    EXPECT_EQ(useSseKernels(), cpu.cpuHasSse2);

    // The other tests of this program start from the plain kernels and permissions on.
    setKernelPermissions(false, false);
    update_simd_kernel_flags();
    setKernelPermissions(true, true);
}

// The start-up detection is one operation: it fills the processor record and then recomputes the
// kernel choice from it, so a choice made before it (here: the plain kernels, with the
// permissions since switched on) does not outlive it.
TEST(SimdKernelFlags, TheStartDetectionFillsTheRecordAndThenChoosesTheKernels)
{
    setKernelPermissions(false, false);
    update_simd_kernel_flags();
    setKernelPermissions(true, true);
    ASSERT_EQ(selectedKernelFamily(), KernelFamily::Plain);

    EXPECT_EQ(detectProcessor(), 0);
    const ProcessorInfo& cpu = processorInfo();
    EXPECT_GE(cpu.physicalCoreCount, 1);
    EXPECT_TRUE(cpu.cpuPresetTable[1].available);
    EXPECT_TRUE(cpu.cpuHasSse2) << "every x86-64 processor has it";
    EXPECT_EQ(useSseKernels(), cpu.cpuHasSse2);
    EXPECT_EQ(useAvx2Kernels(), cpu.cpuCanUseAvx2);

    // The other tests of this program start from the plain kernels and permissions on.
    setKernelPermissions(false, false);
    update_simd_kernel_flags();
    setKernelPermissions(true, true);
}

}  // namespace
