#include "dsp/chain/StereoKernels.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZR_X86_KERNELS 1
#endif

namespace {

bool isAlignedTo(const void* address, int32_t bytes)
{
    return reinterpret_cast<std::uintptr_t>(address) % static_cast<std::uintptr_t>(bytes) == 0;
}

// One bin of a spectrum: two floats moved as one unit, bit pattern unchanged.
void copyBin(float* to, const float* from)
{
    std::memcpy(to, from, 2 * sizeof(float));
}

// Bins 0..n/2 of a spectrum of n points; 0 when n/2 is negative.
int32_t binsOf(int32_t n)
{
    const int32_t half = n / 2;
    return half >= 0 ? half + 1 : 0;
}

void interleaveBins(const float* first, const float* second, float* out, int32_t from, int32_t to)
{
    for (int32_t k = from; k < to; ++k) {
        copyBin(out + 4 * k, first + 2 * k);
        copyBin(out + 4 * k + 2, second + 2 * k);
    }
}

void deinterleaveBins(float* left, float* right, const float* packed, int32_t from, int32_t to)
{
    for (int32_t k = from; k < to; ++k) {
        copyBin(left + 2 * k, packed + 4 * k);
        copyBin(right + 2 * k, packed + 4 * k + 2);
    }
}

// The bodies of the plain routines, compiled into each of their two builds below. Straight
// element loops without a branch per element: the build's compiler vectorises them for its
// processor, and copies change no bit in either.
inline void interleaveStereoBody(const float* left, const float* right, float* out, int32_t frames)
{
    for (int32_t i = 0; i < frames; ++i) {
        out[2 * i] = left[i];
        out[2 * i + 1] = right[i];
    }
}

inline void deinterleaveStereoBody(float* first, float* second, const float* in, int32_t frames)
{
    for (int32_t i = 0; i < frames; ++i) {
        first[i] = in[2 * i];
        second[i] = in[2 * i + 1];
    }
}

inline void interleave64Body(const float* first, const float* second, float* out, int32_t n)
{
    interleaveBins(first, second, out, 0, binsOf(n));
}

inline void deinterleave64Body(float* left, float* right, const float* packed, int32_t n)
{
    deinterleaveBins(left, right, packed, 0, binsOf(n));
}

__attribute__((flatten)) void interleaveStereoBaseline(const float* left, const float* right, float* out,
                                                       int32_t frames)
{
    interleaveStereoBody(left, right, out, frames);
}

__attribute__((flatten)) void deinterleaveStereoBaseline(float* first, float* second, const float* in,
                                                         int32_t frames)
{
    deinterleaveStereoBody(first, second, in, frames);
}

__attribute__((flatten)) void interleave64Baseline(const float* first, const float* second, float* out, int32_t n)
{
    interleave64Body(first, second, out, n);
}

__attribute__((flatten)) void deinterleave64Baseline(float* left, float* right, const float* packed, int32_t n)
{
    deinterleave64Body(left, right, packed, n);
}

#ifdef ZR_X86_KERNELS
__attribute__((target("avx2,fma"), flatten)) void interleaveStereoWide(const float* left, const float* right,
                                                                       float* out, int32_t frames)
{
    interleaveStereoBody(left, right, out, frames);
}

__attribute__((target("avx2,fma"), flatten)) void deinterleaveStereoWide(float* first, float* second,
                                                                         const float* in, int32_t frames)
{
    deinterleaveStereoBody(first, second, in, frames);
}

__attribute__((target("avx2,fma"), flatten)) void interleave64Wide(const float* first, const float* second,
                                                                   float* out, int32_t n)
{
    interleave64Body(first, second, out, n);
}

__attribute__((target("avx2,fma"), flatten)) void deinterleave64Wide(float* left, float* right,
                                                                     const float* packed, int32_t n)
{
    deinterleave64Body(left, right, packed, n);
}
#else
// No wide build on this processor family: the baseline stands in.
void interleaveStereoWide(const float* left, const float* right, float* out, int32_t frames)
{
    interleaveStereoBaseline(left, right, out, frames);
}

void deinterleaveStereoWide(float* first, float* second, const float* in, int32_t frames)
{
    deinterleaveStereoBaseline(first, second, in, frames);
}

void interleave64Wide(const float* first, const float* second, float* out, int32_t n)
{
    interleave64Baseline(first, second, out, n);
}

void deinterleave64Wide(float* left, float* right, const float* packed, int32_t n)
{
    deinterleave64Baseline(left, right, packed, n);
}
#endif

}  // namespace

void interleave_stereo(const float* left, const float* right, float* out, int32_t frames)
{
    interleave_stereo_as(ProcessorBuild::current(), left, right, out, frames);
}

void interleave_stereo_as(ProcessorBuild::Build build, const float* left, const float* right, float* out,
                          int32_t frames)
{
    if (build == ProcessorBuild::Build::Wide)
        interleaveStereoWide(left, right, out, frames);
    else
        interleaveStereoBaseline(left, right, out, frames);
}

void deinterleave_stereo(float* first, float* second, const float* in, int32_t frames)
{
    deinterleave_stereo_as(ProcessorBuild::current(), first, second, in, frames);
}

void deinterleave_stereo_as(ProcessorBuild::Build build, float* first, float* second, const float* in,
                            int32_t frames)
{
    if (build == ProcessorBuild::Build::Wide)
        deinterleaveStereoWide(first, second, in, frames);
    else
        deinterleaveStereoBaseline(first, second, in, frames);
}

void interleave64(const float* first, const float* second, float* out, int32_t n)
{
    interleave64_as(ProcessorBuild::current(), first, second, out, n);
}

void interleave64_as(ProcessorBuild::Build build, const float* first, const float* second, float* out, int32_t n)
{
    if (build == ProcessorBuild::Build::Wide)
        interleave64Wide(first, second, out, n);
    else
        interleave64Baseline(first, second, out, n);
}

void deinterleave64(float* left, float* right, const float* packed, int32_t n)
{
    deinterleave64_as(ProcessorBuild::current(), left, right, packed, n);
}

void deinterleave64_as(ProcessorBuild::Build build, float* left, float* right, const float* packed, int32_t n)
{
    if (build == ProcessorBuild::Build::Wide)
        deinterleave64Wide(left, right, packed, n);
    else
        deinterleave64Baseline(left, right, packed, n);
}

#ifdef ZR_X86_KERNELS

__attribute__((target("sse2"))) void interleave_stereo_sse(const float* left, const float* right,
                                                           float* out, int32_t frames)
{
    const int32_t groups = frames / 4;
    for (int32_t g = 0; g < groups; ++g) {
        const __m128 l = _mm_load_ps(left + 4 * g);
        const __m128 r = _mm_load_ps(right + 4 * g);
        _mm_store_ps(out + 8 * g, _mm_unpacklo_ps(l, r));
        _mm_store_ps(out + 8 * g + 4, _mm_unpackhi_ps(l, r));
    }
}

__attribute__((target("avx2"))) void interleave_stereo_avx2(const float* left, const float* right,
                                                            float* out, int32_t frames)
{
    const int32_t groups = frames / 8;
    for (int32_t g = 0; g < groups; ++g) {
        const __m256 l = _mm256_loadu_ps(left + 8 * g);
        const __m256 r = _mm256_loadu_ps(right + 8 * g);
        const __m256 lo = _mm256_unpacklo_ps(l, r);  // l0 r0 l1 r1 | l4 r4 l5 r5
        const __m256 hi = _mm256_unpackhi_ps(l, r);  // l2 r2 l3 r3 | l6 r6 l7 r7
        _mm256_store_ps(out + 16 * g, _mm256_permute2f128_ps(lo, hi, 0x20));
        _mm256_store_ps(out + 16 * g + 8, _mm256_permute2f128_ps(lo, hi, 0x31));
    }
}

// The splitting kernels load and store unaligned: nothing holds their callers to 16- or 32-byte
// aligned planes (a caller may start a run at any frame of a block), and an aligned access to an
// unaligned address faults. On aligned data the unaligned forms cost nothing on the processors
// this program runs on, so the aligned callers lose nothing.
__attribute__((target("sse2"))) void deinterleave_stereo_sse(float* first, float* second,
                                                             const float* in, int32_t frames)
{
    const int32_t groups = frames / 4;
    for (int32_t g = 0; g < groups; ++g) {
        const __m128 a = _mm_loadu_ps(in + 8 * g);
        const __m128 b = _mm_loadu_ps(in + 8 * g + 4);
        _mm_storeu_ps(first + 4 * g, _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_storeu_ps(second + 4 * g, _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
    }
}

__attribute__((target("avx2"))) void deinterleave_stereo_avx2(float* first, float* second,
                                                              const float* in, int32_t frames)
{
    const int32_t groups = frames / 8;
    for (int32_t g = 0; g < groups; ++g) {
        const __m256 a = _mm256_loadu_ps(in + 16 * g);
        const __m256 b = _mm256_loadu_ps(in + 16 * g + 8);
        // Per lane: even floats are first-channel values, odd floats second-channel values; the
        // 64-bit permute puts the lanes' halves back in frame order.
        const __m256 even = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
        const __m256 odd = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
        _mm256_storeu_ps(first + 8 * g, _mm256_castpd_ps(_mm256_permute4x64_pd(
                                            _mm256_castps_pd(even), _MM_SHUFFLE(3, 1, 2, 0))));
        _mm256_storeu_ps(second + 8 * g, _mm256_castpd_ps(_mm256_permute4x64_pd(
                                             _mm256_castps_pd(odd), _MM_SHUFFLE(3, 1, 2, 0))));
    }
}

// The pack kernels move whole steps only, with no per-element branch: the last step runs past bin
// n/2 (one bin for SSE, three for AVX2 when n is a multiple of their width), reading that many bins
// past each spectrum and writing twice that many past the packed output. Callers give the room
// (StereoFft's work areas and packed spectra have it) and use nothing past packed bin 2 (n/2) + 1.
__attribute__((target("sse2"))) void interleave64_sse(const float* first, const float* second,
                                                      float* out, int32_t n)
{
    const int32_t steps = n / 4 + 1;
    for (int32_t s = 0; s < steps; ++s) {
        const __m128d a = _mm_loadu_pd(reinterpret_cast<const double*>(first + 4 * s));
        const __m128d b = _mm_loadu_pd(reinterpret_cast<const double*>(second + 4 * s));
        _mm_storeu_pd(reinterpret_cast<double*>(out + 8 * s), _mm_unpacklo_pd(a, b));
        _mm_storeu_pd(reinterpret_cast<double*>(out + 8 * s + 4), _mm_unpackhi_pd(a, b));
    }
}

__attribute__((target("avx2"))) void interleave64_avx2(const float* first, const float* second,
                                                       float* out, int32_t n)
{
    const int32_t steps = n / 8 + 1;
    for (int32_t s = 0; s < steps; ++s) {
        const __m256d a = _mm256_loadu_pd(reinterpret_cast<const double*>(first + 8 * s));
        const __m256d b = _mm256_loadu_pd(reinterpret_cast<const double*>(second + 8 * s));
        const __m256d lo = _mm256_unpacklo_pd(a, b);  // a0 b0 | a2 b2
        const __m256d hi = _mm256_unpackhi_pd(a, b);  // a1 b1 | a3 b3
        _mm256_storeu_pd(reinterpret_cast<double*>(out + 16 * s), _mm256_permute2f128_pd(lo, hi, 0x20));
        _mm256_storeu_pd(reinterpret_cast<double*>(out + 16 * s + 8), _mm256_permute2f128_pd(lo, hi, 0x31));
    }
}

// The vector splits move whole groups past bin n/2 (one element for SSE, three for AVX2 when n is
// a multiple of their width) instead of finishing with single bins: the channel areas they write
// have room for n + 8 floats and the inverse transforms read bins 0..n/2 only, so the extra
// elements cost nothing and every group is one aligned store per channel.
__attribute__((target("sse2"))) void deinterleave64_sse(float* left, float* right,
                                                        const float* packed, int32_t n)
{
    const int32_t last = 2 * (n / 4);
    for (int32_t k = 0; k <= last; k += 2) {
        const __m128d a = _mm_load_pd(reinterpret_cast<const double*>(packed + 4 * k));
        const __m128d b = _mm_load_pd(reinterpret_cast<const double*>(packed + 4 * k + 4));
        _mm_store_pd(reinterpret_cast<double*>(left + 2 * k), _mm_unpacklo_pd(a, b));
        _mm_store_pd(reinterpret_cast<double*>(right + 2 * k), _mm_unpackhi_pd(a, b));
    }
}

__attribute__((target("avx2"))) void deinterleave64_avx2(float* left, float* right,
                                                         const float* packed, int32_t n)
{
    const int32_t last = 4 * (n / 8);
    for (int32_t k = 0; k <= last; k += 4) {
        const __m256d a = _mm256_loadu_pd(reinterpret_cast<const double*>(packed + 4 * k));
        const __m256d b = _mm256_loadu_pd(reinterpret_cast<const double*>(packed + 4 * k + 8));
        const __m256d lo = _mm256_unpacklo_pd(a, b);  // l0 l2 | l1 l3
        const __m256d hi = _mm256_unpackhi_pd(a, b);  // r0 r2 | r1 r3
        _mm256_store_pd(reinterpret_cast<double*>(left + 2 * k),
                        _mm256_permute4x64_pd(lo, _MM_SHUFFLE(3, 1, 2, 0)));
        _mm256_store_pd(reinterpret_cast<double*>(right + 2 * k),
                        _mm256_permute4x64_pd(hi, _MM_SHUFFLE(3, 1, 2, 0)));
    }
}

#else  // no vector kernels on this processor family: the plain routines stand in

void interleave_stereo_sse(const float* left, const float* right, float* out, int32_t frames)
{
    interleave_stereo(left, right, out, frames - frames % 4);
}
void interleave_stereo_avx2(const float* left, const float* right, float* out, int32_t frames)
{
    interleave_stereo(left, right, out, frames - frames % 8);
}
void deinterleave_stereo_sse(float* first, float* second, const float* in, int32_t frames)
{
    deinterleave_stereo(first, second, in, frames - frames % 4);
}
void deinterleave_stereo_avx2(float* first, float* second, const float* in, int32_t frames)
{
    deinterleave_stereo(first, second, in, frames - frames % 8);
}
void interleave64_sse(const float* first, const float* second, float* out, int32_t n)
{
    interleave64(first, second, out, n);
}
void interleave64_avx2(const float* first, const float* second, float* out, int32_t n)
{
    interleave64(first, second, out, n);
}
void deinterleave64_sse(float* left, float* right, const float* packed, int32_t n)
{
    deinterleave64(left, right, packed, n);
}
void deinterleave64_avx2(float* left, float* right, const float* packed, int32_t n)
{
    deinterleave64(left, right, packed, n);
}

#endif

const StereoKernelSet& kernelSet(KernelFamily family)
{
    static const StereoKernelSet plain{interleave_stereo, deinterleave_stereo, interleave64, deinterleave64, 1, 1};
    static const StereoKernelSet sse{interleave_stereo_sse, deinterleave_stereo_sse, interleave64_sse,
                                     deinterleave64_sse, 4, 16};
    static const StereoKernelSet avx2{interleave_stereo_avx2, deinterleave_stereo_avx2, interleave64_avx2,
                                      deinterleave64_avx2, 8, 32};
    switch (family) {
    case KernelFamily::Avx2: return avx2;
    case KernelFamily::Sse: return sse;
    case KernelFamily::Plain: break;
    }
    return plain;
}

void completeInterleave(KernelFamily family, const float* first, const float* second, float* out,
                        int32_t frames)
{
    if (frames <= 0)
        return;
    const StereoKernelSet& kernels = kernelSet(family);
    // The chain's planes and frames (sample sets, slot buffers, transform areas) all lie on 64-byte
    // boundaries, which the vector kernels' aligned accesses need: the 4-wide kernel's loads and
    // stores, the 8-wide kernel's stores (its loads take any address). Mend of a fault: a buffer
    // of another caller that is not so aligned would fault in them; the plain routine then
    // converts the whole block, with the same values.
    const bool inputsFit = family == KernelFamily::Avx2
                           || (isAlignedTo(first, kernels.interleaveAlignment)
                               && isAlignedTo(second, kernels.interleaveAlignment));
    const bool aligned = inputsFit && isAlignedTo(out, kernels.interleaveAlignment);
    const int32_t whole = aligned ? frames - frames % kernels.group : 0;
    kernels.interleaveStereo(first, second, out, whole);
    interleave_stereo(first + whole, second + whole, out + 2 * whole, frames - whole);
}

void completeDeinterleave(KernelFamily family, float* first, float* second, const float* in,
                          int32_t frames)
{
    if (frames <= 0)
        return;
    const StereoKernelSet& kernels = kernelSet(family);
    const int32_t whole = frames - frames % kernels.group;
    kernels.deinterleaveStereo(first, second, in, whole);
    deinterleave_stereo(first + whole, second + whole, in + 2 * whole, frames - whole);
}
