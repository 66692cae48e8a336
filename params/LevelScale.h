#pragma once

#include <cstdint>

class StateWords;

// The scale of a meter read-out: what its values mean and how the displays label them.
struct LevelScale {
    // 1: decibel scale (values are amplitudes on a dB span); 2: percentage scale.
    int32_t labelKind = 1;
    // 0 in every scale the system builds.
    uint8_t flag = 0;
    // Width of the scale in its units (dB for kind 1); a negative span runs the bar the other way.
    int32_t span = 0;
    // The scale's value at one end.
    int32_t start = 0;
    // A label at every multiple of this step.
    int32_t labelStep = 0;
    // Read by the level bars.
    int32_t valueA = 0;
    // -1 in every scale the system builds.
    int32_t valueB = -1;
    // 1 / (ln 10 x |span|) in single precision (1.0 for a span of 0), so that
    // 20 x unitFactor x ln(level) is the level in dB divided by |span|.
    float unitFactor = 1.0f;

    // log10(e) = 1 / ln 10 as a 32-bit float, the numerator of the unit factor.
    static constexpr float kLog10e = 0.43429446f;

    // A scale with the unit factor computed from the span (log10e / |span|).
    static LevelScale make(int32_t labelKind, int32_t span, int32_t start, int32_t labelStep, int32_t valueA,
                           float log10e = kLog10e);
    // The trait words of a meter on this scale: 0x2000 in meter mode 27 else 0, then labelKind,
    // span, start, labelStep and valueA as 32-bit values.
    void exportMeterInfo(StateWords& out, int32_t meterMode) const;
    // The unit factor of a span: log10e / |span| in single precision, or 1.0 for 0.
    static float unitFactorOf(int32_t span, float log10e = kLog10e);
    // The two fixed ranges of the resampler read-out (percentage scales), with their fixed factors
    // 0.108573616 and 0.0043429444. Both are constants of the program, in place before the GUI
    // (or any other code) runs.
    static constexpr const LevelScale& resamplerFirst();
    static constexpr const LevelScale& resamplerSecond();
};

namespace level_scales {

// The fixed ranges carry their factors as given, not computed: for the span of 100 the quotient
// 0.43429446 / 100 lies one float step above the factor this range has always had.
inline constexpr LevelScale kResamplerFirst {2, 0, 4, -2, 1, 1, -1, 0.108573616f};
inline constexpr LevelScale kResamplerSecond {2, 0, 100, 0, 25, 5, -1, 0.0043429444f};

} // namespace level_scales

constexpr const LevelScale& LevelScale::resamplerFirst()
{
    return level_scales::kResamplerFirst;
}

constexpr const LevelScale& LevelScale::resamplerSecond()
{
    return level_scales::kResamplerSecond;
}
