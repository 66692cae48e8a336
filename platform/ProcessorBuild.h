#pragma once

#include <cstdint>

// The two builds of the processing routines: every routine that follows this pattern is made from
// one body, compiled once for every processor (Baseline) and once for processors with AVX2 and FMA
// (Wide), and its entry runs the build of() names at every call. Contraction stays off in both, so
// the wide build forms the same products in the same order: the two give the same values.
class ProcessorBuild {
public:
    enum class Build : uint8_t { Baseline, Wide };

    // The build for a processor with or without AVX2 and FMA: Wide only with both. The wide build
    // is compiled for AVX2 and FMA and nothing else, so those two are what it needs; the other
    // features of that processor generation (SSE4.2, POPCNT, F16C, AVX, BMI1 and BMI2, LZCNT) come
    // with them and are not asked for.
    static Build buildFor(bool avx2, bool fma);
    // The build of this processor, read from its feature word once, as the program starts: the
    // entries read a plain value, so the choice costs nothing on the audio path. Any thread.
    static Build current();
    // Whether the wide build may run here (tests compare the builds only where it may).
    static bool wideRuns() { return current() == Build::Wide; }
};
