#include "dsp/spectral/SelfTestSignal.h"

#include <algorithm>
#include <cmath>

namespace {

// Level of the identification tones that open each script entry.
constexpr float kIdentLevel = 8192.0f;
// The identification tone of entry k is at k times this.
constexpr float kIdentSpacingHz = 500.0f;

}  // namespace

SelfTestSignal SelfTestSignal::ofStep(int32_t step)
{
    if (step >= 1 && step <= 12)
        return {Shape::Tone, kIdentSpacingHz * static_cast<float>(step), kIdentLevel};
    switch (step) {
    case 17: return {Shape::Tone, 1000.0f, 16384.0f};
    case 18: return {Shape::Tone, 1000.0f, 32767.0f};
    case 19: return {Shape::Tone, 100.0f, 16384.0f};
    case 20: return {Shape::Tone, 10000.0f, 16384.0f};
    // Low and high tone at 4:1, and the twin tone near the top of the band.
    case 21: return {Shape::TwoTone, 60.0f, 13107.0f, 7000.0f, 3277.0f};
    case 22: return {Shape::TwoTone, 19000.0f, 8192.0f, 20000.0f, 8192.0f};
    case 23: return {Shape::SineSweep, 20.0f, 16384.0f, 20000.0f};
    case 24: return {Shape::SineSweep, 20.0f, 32767.0f, 20000.0f};
    case 25: return {Shape::SquareSweep, 20.0f, 8192.0f, 2000.0f};
    case 26: return {Shape::SquareSweep, 20.0f, 16384.0f, 2000.0f};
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
