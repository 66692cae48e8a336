#include "dsp/spectral/SelfTestSignal.h"

#include <algorithm>
#include <cmath>

namespace {

// Levels in sample units: full scale and 6, 12 and 18 dB (near enough) below it.
constexpr float kFullScale = 32767.0f;
constexpr float kMinus6Db = 16384.0f;
constexpr float kMinus12Db = 8192.0f;
constexpr float kMinus18Db = 4096.0f;
// Entry 10's steady tone: the "ca. 5000 Hz" of its name, between the identification tones of
// 4500 and 6000 Hz.
constexpr float kNoiseToneHz = 5000.0f;

}  // namespace

SelfTestSignal SelfTestSignal::ofStep(int32_t step)
{
    if (step >= kFirstToneStep && step <= kLastToneStep)
        return {Shape::Tone, kToneSpacingHz * static_cast<float>(step), kToneLevel};
    // The sweeps cover the audio band, the square waves the band whose harmonics fit in it.
    constexpr float kLow = 20.0f;
    constexpr float kHigh = 20000.0f;
    constexpr float kSquareHigh = 2000.0f;
    switch (step) {
    case 17: return {Shape::SineSweep, kLow, kMinus18Db, kHigh};
    case 18: return {Shape::SineSweep, kLow, kMinus12Db, kHigh};
    case 19: return {Shape::SineSweep, kLow, kMinus6Db, kHigh};
    case 20: return {Shape::SineSweep, kLow, kFullScale, kHigh};
    case 21: return {Shape::SineSweep, kLow, kMinus6Db, kHigh, kLeftChannel};
    case 22: return {Shape::SineSweep, kLow, kMinus6Db, kHigh, kRightChannel};
    case 23: return {Shape::SquareSweep, kLow, kMinus18Db, kSquareHigh};
    case 24: return {Shape::SquareSweep, kLow, kFullScale / kSquareOvershoot, kSquareHigh};
    case 25: return {Shape::Tone, kNoiseToneHz, kMinus6Db};
    case 26: return {Shape::MultiTone, 0.0f, kToneLevel};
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
