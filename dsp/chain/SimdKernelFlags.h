#pragma once

// The process-wide choice of the stereo data-movement kernels (interleaving, de-interleaving,
// packing of stereo spectra). Every caller reads the choice at each call, so a change applies
// from the next call; the flags are relaxed atomics and may be read on the audio path.

// Which family of kernels a call uses, in this order of precedence: AVX2, else SSE, else plain.
enum class KernelFamily { Plain, Sse, Avx2 };

// True when the AVX2 kernels are chosen (the "CPU AVX2" switch is on and the processor has AVX2
// with the operating system saving the AVX state). False until the first update. Any thread.
bool useAvx2Kernels();
// True when the SSE kernels may be used (the "CPU SSE2" switch is on and the processor has SSE2).
// False until the first update. Any thread.
bool useSseKernels();

// The family a call made now uses. Any thread.
KernelFamily selectedKernelFamily();

// Stores the two switches behind the choice, "CPU AVX2" and "CPU SSE2", as the process-wide
// kernel permissions (both on until the settings apply theirs). The choice follows them at the
// next update_simd_kernel_flags. Any thread.
void setKernelPermissions(bool avx2Allowed, bool sse2Allowed);
// The two kernel permissions as stored (both true at program start): the all-settings page
// builds its "CPU AVX2" and "CPU SSE2" switches from them. Any thread.
bool avx2KernelsPermitted();
bool sseKernelsPermitted();

// Recomputes both flags from the two kernel permissions and the processor found by
// detectProcessor(): run by it and whenever the settings apply the permissions. Any thread.
void update_simd_kernel_flags();

// The start-up detection: finds the processor's features, its core and logical processor counts
// and their layout and the CPU preset table (fillProcessorInfo, into processorInfo()), then
// recomputes the kernel choice from them (update_simd_kernel_flags). Returns 0. Once at start,
// before any reader of the results; not while another thread reads them.
int detectProcessor();
