#pragma once

#include <cstdint>

// Where the window set-ups borrow their scratch arrays while they rebuild: the big-float buffers
// of the chain slot's sample-set pool. Buffer b is the six sample sets 6b .. 6b + 5 of the pool,
// one array of kFloats floats whose last float holds kGuard while the buffer is claimed; the user
// writes only floats 0 .. kUsableFloats - 1.
//
// The framework's pool implements it (claimbigf / releasebigf with their run-time checks); the
// spectral blocks know only this interface. A set-up claims and releases within one call, on the
// thread that owns the pool, and calls nothing else of the pool in between.
class BigFloatSource {
public:
    // Floats of one buffer: 6 sample sets of 8768 floats.
    static constexpr int32_t kFloats = 6 * 8768;
    // Floats a user may write: all but the guard.
    static constexpr int32_t kUsableFloats = kFloats - 1;
    // Value of the guard float while a buffer is claimed (0x4321 as a float).
    static constexpr float kGuard = 17185.0f;

    virtual ~BigFloatSource() = default;

    // Claims buffer b (0, 1 or 2), arms its guard and returns its first float. Never null for
    // buffers 0 to 2: a buffer whose sets are already in use is reported and lent all the same.
    virtual float* claimbigf(int32_t b) = 0;
    // Gives buffer b back, checking its guard.
    virtual void releasebigf(int32_t b) = 0;
};
