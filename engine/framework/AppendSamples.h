#pragma once

#include <cstdint>

// The ring copy of the delay buffers: destination[p + i] = source[sourceIndex + i] for
// i = 0 .. count - 1, p being *position on entry, which then becomes p + count. A count of 0 or
// less copies nothing and leaves the position. The caller keeps p + count inside the ring (it
// splits a run at the ring's end) and the two ranges apart. No allocation, no lock; any thread.
void append_samples(int32_t count, int32_t sourceIndex, int32_t* position, const float* source, float* destination);

// The same with aligned 4-float vector moves when both arrays lie on 16-byte boundaries and
// count, sourceIndex and the position are multiples of 4; every other run is copied as
// append_samples copies it. The vector path touches exactly the count floats, never one more.
// Only while the processor has SSE2 (useSseKernels()).
void append_samples_sse2(int32_t count, int32_t sourceIndex, int32_t* position, const float* source,
                         float* destination);

// The copy every writer uses: append_samples_sse2 while the SSE kernels are chosen, else
// append_samples (the choice is read at every call). Both store the same values.
void appendSamples(int32_t count, int32_t sourceIndex, int32_t* position, const float* source, float* destination);
