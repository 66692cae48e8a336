#include "dsp/spectral/SelfTestSignal.h"

#include <algorithm>
#include <cmath>

namespace {

// Level of the identification tones that open each script entry.
constexpr float kIdentLevel = 8192.0f;
// The identification tone of entry k is at k times this.
constexpr float kIdentSpacingHz = 500.0f;
// Levels in sample units: full scale and 6, 12 and 18 dB (near enough) below it.
constexpr float kFullScale = 32767.0f;
constexpr float kMinus6Db = 16384.0f;
constexpr float kMinus12Db = 8192.0f;
constexpr float kMinus18Db = 4096.0f;
// The noise measurement's tone: near 5000 Hz, but clear of the identification tones (5000 and
// 5500 Hz) so that a listener cannot take it for one.
constexpr float kNoiseToneHz = 4800.0f;

}  // namespace

SelfTestSignal SelfTestSignal::ofStep(int32_t step)
{
    if (step >= 1 && step <= 12)
        return {Shape::Tone, kIdentSpacingHz * static_cast<float>(step), kIdentLevel};
    // The sweeps cover the audio band, the square waves the band whose harmonics fit in it.
    constexpr float kLow = 20.0f;
    constexpr float kHigh = 20000.0f;
    constexpr float kSquareHigh = 2000.0f;
    switch (step) {
    case 17: return {Shape::SineSweep, kLow, kMinus18Db, kHigh};
    case 18: return {Shape::SineSweep, kLow, kMinus12Db, kHigh};
    case 19: return {Shape::SineSweep, kLow, kMinus6Db, kHigh};
    case 20: return {Shape::SineSweep, kLow, kFullScale, kHigh};
    case 21: return {Shape::SineSweep, kLow, kMinus6Db, kHigh, 0.0f, kLeftChannel};
    case 22: return {Shape::SineSweep, kLow, kMinus6Db, kHigh, 0.0f, kRightChannel};
    case 23: return {Shape::SquareSweep, kLow, kMinus18Db, kSquareHigh};
    case 24: return {Shape::SquareSweep, kLow, kFullScale / kSquareOvershoot, kSquareHigh};
    case 25: return {Shape::Tone, kNoiseToneHz, kMinus6Db};
    case 26: return {Shape::Tone, kNoiseToneHz, kFullScale};
    default: return {};
    }
}

float SelfTestSignal::durationOf(int32_t step)
{
    if (step >= 1 && step <= 13)
        return 1.0f;
    if (step == 14)
        return 0.5f;
    if (step == 15)
        return 0.25f;
    if (step >= 17 && step <= 22)
        return 20.0f;
    if (step >= 23 && step <= 26)
        return 30.0f;
    return 0.0f;
}

float SelfTestSignal::sweepFrequency(float progress) const
{
    return f0 * std::pow(f1 / f0, std::clamp(progress, 0.0f, 1.0f));
}

float SelfTestSignal::squareHarmonicGain(int32_t n, float f, float rate)
{
    const float top = kSquareTopShare * rate;
    const float fade = 0.05f * rate;
    return std::clamp((top - static_cast<float>(n) * f) / fade, 0.0f, 1.0f);
}
