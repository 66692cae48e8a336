#pragma once

#include <cstdint>

// Conversion of one block between the planar layout of the chain (two channel planes, the second
// kBlockChannelStride floats after the first) and interleaved stereo frames (first channel,
// second channel, ...). The kernels are chosen at every call by the process-wide kernel flags
// (SimdKernelFlags.h). The vector kernels move whole groups only (8 frames for AVX2, 4 for SSE);
// here the plain routine converts the frames after the last whole group as well. This mends a
// corrupted-data fault: the chain's join feeds the block's input copy, which reads every frame of
// the interleaved set, so with the group kernel alone a block whose length is no whole number of
// groups would copy, in its last frames, whatever the set held before (another block's samples),
// and which frames those are would follow the processor's switches. Stateless and lock-free: any
// thread, on buffers its caller owns; no alignment needed.

// Both take, in third place, the callers' frame width (the chain passes 2): kept for the callers,
// not read; channelCount alone chooses the mono or the stereo way.

// Planar to interleaved, frameCount frames (nothing for 0 or less). With channelCount 1 both
// floats of a frame take the first plane's sample and the second plane is not read; any other
// channel count converts both planes.
void join_stereo_frames(const float* planar, float* interleaved, int32_t frameWidth, int32_t channelCount,
                        int32_t frameCount);

// Interleaved to planar, frameCount frames (nothing for 0 or less). With channelCount 1 the first
// plane takes (first + second) x 0.5 of each frame and the second plane is not written; any other
// channel count fills both planes.
void split_stereo_frames(const float* interleaved, float* planar, int32_t frameWidth, int32_t channelCount,
                         int32_t frameCount);
