#pragma once

// Element-wise single-precision functions over float arrays. Nothing is allocated and nothing
// locks, so they are safe on the audio path.
class VectorMath {
public:
    // The largest |src[i]| for i in 0..count-1 (0 for count <= 0), or NaN when any element is NaN.
    static float maxMagnitude(const float* src, int count);
};
