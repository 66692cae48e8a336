#pragma once

// Element-wise single-precision functions over float arrays. Source and destination may be the
// same array; nothing is allocated and nothing locks, so they are safe on the audio path.
//
// sinFast is vectorised: the argument is reduced by multiples of pi and a polynomial evaluated in
// double precision, then rounded once to float. Its result is within 1 ulp of the exact value (so
// within 2 ulp of std::sin) for |x| up to 2^20; larger arguments, infinities and NaN go through
// std::sin. The arithmetic is plain IEEE double
// without fused operations, so every processor gives the same bits.
class VectorMath {
public:
    // dst[i] = sin(src[i]) for i in 0..count-1, within 2 ulp of std::sin and about twice as fast
    // as it is; nothing happens for count <= 0.
    static void sinFast(const float* src, float* dst, int count);

    // The largest |src[i]| for i in 0..count-1 (0 for count <= 0), or NaN when any element is NaN.
    static float maxMagnitude(const float* src, int count);

    // Largest magnitude sinFast reduces itself; beyond it the scalar function runs.
    static constexpr float kVectorRange = 1048576.0f;  // 2^20
};
