#pragma once

#include <cstdint>

#include "dsp/chain/SimdKernelFlags.h"
#include "platform/ProcessorBuild.h"

// The data movements between the two stereo layouts, each as a plain routine and as SSE and AVX2
// kernels. They only copy bit patterns (NaN, infinities and denormals pass untouched), keep no
// state, allocate nothing and may run on any thread on buffers the caller owns. No plain routine
// needs aligned buffers or touches anything outside the elements it is asked to move. The vector
// kernels move whole vectors only, with no alignment prologue and no scalar tail: the frame
// movements leave the last frames of a group undone, and the spectrum movements run their last
// group past bin n/2, so their callers give the room past the spectra (see each kernel). The SSE
// kernels may only be called when the processor has SSE2, the AVX2 kernels when it has AVX2
// (useSseKernels(), useAvx2Kernels()).
//
// The four plain routines, like every processing routine, exist in the two builds of
// ProcessorBuild: one body each, compiled for every processor and for processors with AVX2 and
// FMA. Each call runs this processor's build (ProcessorBuild::current()), whatever the kernel
// permissions, which choose between the plain routines and the vector kernels only; the _as form
// runs the build it is given (tests compare them; Wide must only be asked for where
// ProcessorBuild::wideRuns()). Both builds move the same elements to the same places, for any
// count and any alignment: they differ only in how many a machine step moves.

// Planar to interleaved: out[2i] = left[i], out[2i + 1] = right[i] for every frame i below
// frames; nothing for frames <= 0.
void interleave_stereo(const float* left, const float* right, float* out, int32_t frames);
void interleave_stereo_as(ProcessorBuild::Build build, const float* left, const float* right, float* out,
                          int32_t frames);
// The same for whole groups of four frames only; the last frames mod 4 are not written. Loads and
// stores are 16-byte aligned: left, right and out must lie on 16-byte boundaries.
void interleave_stereo_sse(const float* left, const float* right, float* out, int32_t frames);
// The same for whole groups of eight frames only; the last frames mod 8 are not written. Stores
// are 32-byte aligned: out must lie on a 32-byte boundary; left and right need no alignment.
void interleave_stereo_avx2(const float* left, const float* right, float* out, int32_t frames);

// Interleaved to planar: first[i] = in[2i], second[i] = in[2i + 1] for every frame i below
// frames; nothing for frames <= 0.
void deinterleave_stereo(float* first, float* second, const float* in, int32_t frames);
void deinterleave_stereo_as(ProcessorBuild::Build build, float* first, float* second, const float* in,
                            int32_t frames);
// The same for whole groups of four frames only; the last frames mod 4 are left as they were.
void deinterleave_stereo_sse(float* first, float* second, const float* in, int32_t frames);
// The same for whole groups of eight frames only; the last frames mod 8 are left as they were.
void deinterleave_stereo_avx2(float* first, float* second, const float* in, int32_t frames);

// Packs two spectra of a transform of n points, n/2 + 1 bins of two floats each, bin by bin:
// out bin 2k = first bin k, out bin 2k + 1 = second bin k, for k = 0..n/2 (n/2 truncated toward
// zero; nothing when it is negative, so n of 0 or 1 still moves bin 0). 2 (n/2 + 1) floats are
// read from each input and 4 (n/2 + 1) written.
void interleave64(const float* first, const float* second, float* out, int32_t n);
void interleave64_as(ProcessorBuild::Build build, const float* first, const float* second, float* out, int32_t n);
// The same mapping in whole steps of two bins, n/4 + 1 steps (none when n/4 is negative): bins
// 0..2 (n/4) + 1 of each input are read and packed bins 0..4 (n/4) + 3 written, one bin past n/2
// when n is a multiple of 4 (for n = 8, twelve packed bins where ten belong to the spectra). Each
// input must be readable for 2 (n/2) + 8 floats and the output writable for 4 (n/2) + 16; the
// packed bins past 2 (n/2) + 1 hold whatever lay past the inputs. Any alignment.
void interleave64_sse(const float* first, const float* second, float* out, int32_t n);
// Whole steps of four bins, n/8 + 1 steps (none when n/8 is negative): bins 0..4 (n/8) + 3 read,
// packed bins 0..8 (n/8) + 7 written, three bins past n/2 when n is a multiple of 8 (sixteen packed
// bins for n = 8). The same room as the SSE kernel; any alignment.
void interleave64_avx2(const float* first, const float* second, float* out, int32_t n);

// The reverse of interleave64: left bin k = packed bin 2k, right bin k = packed bin 2k + 1 for
// k = 0..n/2; the same counts.
void deinterleave64(float* left, float* right, const float* packed, int32_t n);
void deinterleave64_as(ProcessorBuild::Build build, float* left, float* right, const float* packed, int32_t n);
// The same mapping in whole groups, for n >= 0, with the bins every family moves the same: two
// bins per step with 16-byte aligned loads and stores, for bins 0..2 (n/4) + 1 (one past n/2 when
// n is a multiple of 4). left and right must be 16-byte aligned with room for n + 4 floats, packed
// 16-byte aligned and readable for 2n + 8 floats.
void deinterleave64_sse(float* left, float* right, const float* packed, int32_t n);
// Four bins per step with 32-byte aligned stores, for bins 0..4 (n/8) + 3 (three past n/2 when n
// is a multiple of 8). left and right must be 32-byte aligned with room for n + 8 floats, packed
// readable for 2n + 16 floats.
void deinterleave64_avx2(float* left, float* right, const float* packed, int32_t n);

// The routines of one family. A vector family moves whole groups of `group` frames only in the
// two frame movements; completeInterleave / completeDeinterleave convert every frame.
struct StereoKernelSet {
    void (*interleaveStereo)(const float* first, const float* second, float* out, int32_t frames);
    void (*deinterleaveStereo)(float* first, float* second, const float* in, int32_t frames);
    void (*interleave64)(const float* first, const float* second, float* out, int32_t n);
    void (*deinterleave64)(float* left, float* right, const float* packed, int32_t n);
    // Frames per whole group of the frame movements (1 for the plain routines).
    int32_t group;
    // The boundary in bytes on which interleaveStereo needs its three buffers (1: any).
    int32_t interleaveAlignment;
};
const StereoKernelSet& kernelSet(KernelFamily family);

// Every frame, with the family's kernel for the whole groups and the plain routine for the rest.
// Interleaving buffers off the family's boundary are converted by the plain routine throughout.
void completeInterleave(KernelFamily family, const float* first, const float* second, float* out,
                        int32_t frames);
void completeDeinterleave(KernelFamily family, float* first, float* second, const float* in,
                          int32_t frames);
