#pragma once

#include <cstdint>

// A source of tiny pseudo-random values against denormal numbers: each processing block takes the
// value at position as its noise and moves position on by one, modulo 4096. The values are drawn
// once, so nothing is drawn on the audio path. The table ends in one entry beyond the 4,096
// values, a zero that the positions never reach. The processor's record of its two sources counts
// only the 4,096 values a position reaches; the table follows the layout its fill gives it,
// float[4097] with that last entry 0.0, because the fill writes the entry and its check reads it.
// A source of exactly 4,096 floats differs in nothing a block takes.
struct DenormalNoise {
    static constexpr int kValues = 4096;

    float values[kValues + 1];
    int32_t position = 0;

    // The value at position; position moves on. The processing thread (one per source).
    float next()
    {
        const float v = values[position];
        position = (position + 1) & (kValues - 1);
        return v;
    }
};

// Fills a source from the calling thread's C-runtime generator seeded with 0: value i =
// (rand() & 0x7FFF) x 3.0517577e-14 (1e-9 / 32768), so every value lies in [0, 1e-9) and every
// source holds the same sequence; the entry after them 0.0; position 0. The thread's generator is left seeded with 0 and
// advanced by 4,096 values; no other thread's generator changes.
void init_denormal_noise(DenormalNoise& noise);
