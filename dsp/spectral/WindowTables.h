#pragma once

#include <cstdint>

#include "platform/ProcessorBuild.h"

// Window tables of the short-time blocks, single precision throughout. Neither builder keeps
// state or allocates; each writes entries 0 .. N-1 of the caller's array and nothing else.
//
// build_crossfade_window, plain mode: a flat top of 1.0 with two edges of 2t samples
// (t = F / 2), each made of a 1.71-power raised cosine and its complement, so that copies spaced
// N - 2t apart add up to exactly 1; F of 0 or 1 gives all ones.
// build_crossfade_window, squared mode: a squared Hann window over the whole frame (F unused),
// whose copies spaced N / 4 apart add up to 1.5.
// build_hann_window: a flat top of 1.0 with raised-cosine edges of F samples.
//
// Every value lies in (0, 1]: each raised-cosine term is floored at 1e-13, the crossfade's after
// its power is taken.
// A fade outside 0 .. N / 2 is clamped into it, so the edges never overlap or reach outside the
// array; N of 0 or less writes nothing.
//
// Each builder exists in the two builds of ProcessorBuild, which write the same tables; the
// builder takes this processor's build at every call, and its _as form the build it is given
// (tests compare them; Wide must only be asked for where ProcessorBuild::wideRuns()).

// Floor of the raised-cosine terms.
inline constexpr float kWindowFloor = 1e-13f;

// Crossfade window (squared clear) or squared Hann window (squared set) of N values.
void build_crossfade_window(float* window, int32_t N, int32_t F, bool squared = false);

// Flat-topped Hann window of N values with edges of F values.
void build_hann_window(float* window, int32_t N, int32_t F);

void build_crossfade_window_as(ProcessorBuild::Build build, float* window, int32_t N, int32_t F,
                               bool squared = false);
void build_hann_window_as(ProcessorBuild::Build build, float* window, int32_t N, int32_t F);

// Normalises a window pair for overlap-add at a hop: gain[i] = 1.5 over the sum of combined at
// i + k x hop for k = -3 .. 3 (terms outside 0 .. N - 1 left out), then combined[i] x= gain[i]
// and shape[i] x= sqrt(gain[i]). With a hop of at least N / 4 the scaled combined window's copies
// one hop apart then add up to 1.5. gain is the caller's scratch of N floats.
void apply_overlap_add_gain(float* combined, float* shape, float* gain, int32_t N, int32_t hop);
