#include "ChainBlockSupport.h"

#include <gtest/gtest.h>

#include <bit>

#include "platform/AlignedAlloc.h"
#include "platform/CpuInfo.h"
#include "platform/RealFft.h"

namespace {

constexpr uint32_t kPoison = 0x7FC0DEADu;

}  // namespace

std::vector<KernelFamily> availableKernelFamilies()
{
    // The detection alone: listing the families leaves the kernel choice as it is.
    fillProcessorInfo();
    std::vector<KernelFamily> families{KernelFamily::Plain};
    if (processorInfo().cpuHasSse2)
        families.push_back(KernelFamily::Sse);
    if (processorInfo().cpuCanUseAvx2)
        families.push_back(KernelFamily::Avx2);
    return families;
}

const char* familyName(KernelFamily family)
{
    switch (family) {
    case KernelFamily::Plain: return "plain";
    case KernelFamily::Sse: return "SSE";
    case KernelFamily::Avx2: return "AVX2";
    }
    return "?";
}

KernelFamilyScope::KernelFamilyScope(KernelFamily family)
{
    detectProcessor();
    setKernelPermissions(family == KernelFamily::Avx2, family != KernelFamily::Plain);
    update_simd_kernel_flags();
}

KernelFamilyScope::~KernelFamilyScope()
{
    setKernelPermissions(false, false);
    update_simd_kernel_flags();
    // The permissions go back to their start value; the choice stays plain until the next update.
    setKernelPermissions(true, true);
}

FftSlot::FftSlot()
{
    EXPECT_TRUE(RealFft::acquireTables().ok());
    context_.scratchArea = static_cast<uint8_t*>(malloc_aligned(FftContext::kScratchBytes, kAlign64));
    std::memset(context_.scratchArea, 0, FftContext::kScratchBytes);
    context_.transformWork = static_cast<float*>(malloc_aligned(maxFftWorkBytes, kAlign64));
}

FftSlot::~FftSlot()
{
    free_aligned(context_.scratchArea);
    free_aligned(context_.transformWork);
    RealFft::releaseTables();
}

GuardedFloats::GuardedFloats(int count, float fill) : count_(count)
{
    base_ = static_cast<float*>(malloc_aligned(sizeof(float) * static_cast<size_t>(count + 2 * kGuard), kAlign64));
    for (int i = 0; i < count + 2 * kGuard; ++i)
        base_[i] = std::bit_cast<float>(kPoison);
    for (int i = 0; i < count; ++i)
        base_[kGuard + i] = fill;
}

GuardedFloats::~GuardedFloats()
{
    free_aligned(base_);
}

bool GuardedFloats::guardsIntact() const
{
    for (int i = 0; i < kGuard; ++i) {
        if (std::bit_cast<uint32_t>(base_[i]) != kPoison
            || std::bit_cast<uint32_t>(base_[kGuard + count_ + i]) != kPoison)
            return false;
    }
    return true;
}
