#include "engine/framework/AppendSamples.h"

#include "dsp/chain/SimdKernelFlags.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#define ZR_X86_KERNELS 1
#endif

void append_samples(int32_t count, int32_t sourceIndex, int32_t* position, const float* source, float* destination)
{
    if (count <= 0)
        return;
    std::memmove(destination + *position, source + sourceIndex, static_cast<std::size_t>(count) * sizeof(float));
    *position += count;
}

#ifdef ZR_X86_KERNELS
__attribute__((target("sse2"))) void append_samples_sse2(int32_t count, int32_t sourceIndex, int32_t* position,
                                                          const float* source, float* destination)
{
    const bool aligned = (reinterpret_cast<std::uintptr_t>(source) & 15u) == 0
        && (reinterpret_cast<std::uintptr_t>(destination) & 15u) == 0 && count % 4 == 0 && sourceIndex % 4 == 0
        && *position % 4 == 0;
    if (!aligned || count <= 0) {
        append_samples(count, sourceIndex, position, source, destination);
        return;
    }
    const float* from = source + sourceIndex;
    float* to = destination + *position;
    int32_t i = 0;
    // Two vectors per step, then the one vector an odd number of groups of four leaves.
    for (; i + 8 <= count; i += 8) {
        const __m128 a = _mm_load_ps(from + i);
        const __m128 b = _mm_load_ps(from + i + 4);
        _mm_store_ps(to + i, a);
        _mm_store_ps(to + i + 4, b);
    }
    if (i < count)
        _mm_store_ps(to + i, _mm_load_ps(from + i));
    *position += count;
}
#else
void append_samples_sse2(int32_t count, int32_t sourceIndex, int32_t* position, const float* source,
                         float* destination)
{
    append_samples(count, sourceIndex, position, source, destination);
}
#endif

void appendSamples(int32_t count, int32_t sourceIndex, int32_t* position, const float* source, float* destination)
{
    if (useSseKernels())
        append_samples_sse2(count, sourceIndex, position, source, destination);
    else
        append_samples(count, sourceIndex, position, source, destination);
}
