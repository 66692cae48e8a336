#pragma once

#include <cstdint>

// The C runtime's pseudo-random generator that the processing set-up relies on for reproducible
// tables: state = state * 214013 + 2531011 (mod 2^32), value = (state >> 16) & 0x7FFF.
constexpr int kCrtRandMax = 0x7FFF;

class CrtRandom {
public:
    explicit CrtRandom(uint32_t seed = 1) : state_(seed) {}
    void seed(uint32_t seed) { state_ = seed; }
    // The next value, 0..kCrtRandMax.
    int next()
    {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }

private:
    uint32_t state_;
};

// The calling thread's generator, as srand and rand: each thread starts with seed 1, and a seed
// on one thread never changes the numbers of another. The C library's own rand is not touched.
void crt_srand(uint32_t seed);
int crt_rand();
