#pragma once

// A denormal-noise table: 4,096 tiny pseudo-random values in [0, 1e-9) followed by 0.0. The
// per-block control adds them, one per block in turn, so that no filter state decays into
// denormal numbers; no random number is drawn on the audio path.
constexpr int kDenormalNoiseEntries = 4097;

// Fills a table from the calling thread's C-runtime generator seeded with 0 (each value
// rand() x 1e-9 / 32,768), so every table is the same; the thread's generator is left seeded with
// 0 and advanced by 4,096 values.
void init_denormal_noise(float (&table)[kDenormalNoiseEntries]);
