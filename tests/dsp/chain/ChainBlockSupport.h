#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "dsp/chain/FftContext.h"
#include "dsp/chain/SimdKernelFlags.h"

// What the tests of the chain's DSP blocks share.

// The kernel families this processor can run, plain first.
std::vector<KernelFamily> availableKernelFamilies();
// A readable name of a family for test traces.
const char* familyName(KernelFamily family);

// Chooses one kernel family for the calls made while it lives (by the two switches of
// update_simd_kernel_flags), and goes back to the plain kernels at the end.
class KernelFamilyScope {
public:
    explicit KernelFamilyScope(KernelFamily family);
    ~KernelFamilyScope();
};

// The process-wide real-FFT set-ups for the life of a test, and one chain slot's FFT context: a
// cleared scratch area of FftContext::kScratchBytes and a transform work buffer, 64-byte aligned.
class FftSlot {
public:
    FftSlot();
    ~FftSlot();
    FftSlot(const FftSlot&) = delete;
    FftSlot& operator=(const FftSlot&) = delete;

    const FftContext& context() const { return context_; }

private:
    FftContext context_;
};

// A float buffer of 64-byte aligned storage with poisoned guard floats before and after the
// count floats that a test hands out, to show that nothing writes outside them.
class GuardedFloats {
public:
    static constexpr int kGuard = 16;
    explicit GuardedFloats(int count, float fill = 0.0f);
    ~GuardedFloats();
    GuardedFloats(const GuardedFloats&) = delete;
    GuardedFloats& operator=(const GuardedFloats&) = delete;

    float* data() { return base_ + kGuard; }
    float& operator[](int i) { return base_[kGuard + i]; }
    int size() const { return count_; }
    // True when every guard float still holds its poison.
    bool guardsIntact() const;

private:
    int count_;
    float* base_;
};

// Bit-exact comparison of float arrays (NaN payloads and signed zeros included).
inline bool sameBits(const float* a, const float* b, int count)
{
    return std::memcmp(a, b, sizeof(float) * static_cast<size_t>(count)) == 0;
}
