#pragma once

// Element-wise single-precision functions over float arrays. Source and destination may be the
// same array; nothing is allocated, so they are safe on the audio path.
class VectorMath {
public:
    // dst[i] = sin(src[i]) for i in 0..count-1; nothing happens for count <= 0.
    static void sin(const float* src, float* dst, int count);
    // dst[i] = cos(src[i]) for i in 0..count-1; nothing happens for count <= 0.
    static void cos(const float* src, float* dst, int count);
};
