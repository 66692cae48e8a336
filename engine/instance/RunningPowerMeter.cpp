#include "engine/instance/RunningPowerMeter.h"

#include <algorithm>
#include <cmath>
#include <iterator>

RunningPowerMeter::RunningPowerMeter()
{
    sampleRate = -1.0f;
    reset();
}

void RunningPowerMeter::reset()
{
    FftFrameBlock::reset();
    runningSum = 0;
    windowSteps = 0;
    writeIndex = 0;
    stepPosition = 0;
    stepAccumulator = 0.0f;
    stepCount = 0;
}

void RunningPowerMeter::setSampleRate(float rate)
{
    sampleRate = rate;
    int32_t steps = 0;
    if (rate > 0.0f && std::isfinite(rate))
        steps = static_cast<int32_t>(std::min<double>((static_cast<double>(rate) * 60.0 + 512.0) / kStepSamples,
                                                      kMaxSteps));
    if (steps == windowSteps)
        return;
    std::fill(std::begin(stepEnergies), std::end(stepEnergies), int64_t{0});
    runningSum = 0;
    writeIndex = 0;
    stepCount = 0;
    windowSteps = steps;
}

void RunningPowerMeter::pushSample(float sample)
{
    const float s = std::isnan(sample) ? 0.0f : std::clamp(sample, -32768.0f, 32767.0f);
    stepAccumulator += s * s;
    if (++stepPosition < kStepSamples)
        return;
    stepPosition = 0;
    const int64_t energy = static_cast<int64_t>(std::trunc(static_cast<double>(stepAccumulator)));
    stepAccumulator = 0.0f;
    if (windowSteps <= 0)
        return;
    runningSum += energy - stepEnergies[writeIndex];
    stepEnergies[writeIndex] = energy;
    writeIndex = writeIndex + 1 >= windowSteps ? 0 : writeIndex + 1;
    stepCount = std::min(stepCount + 1, windowSteps);
}

float RunningPowerMeter::level() const
{
    if (stepCount <= 0)
        return 0.0f;
    return static_cast<float>(std::sqrt(static_cast<double>(runningSum) / (static_cast<double>(stepCount) * kStepSamples)));
}

float RunningPowerMeter::fill() const
{
    if (windowSteps <= 0)
        return -1.0f;
    return static_cast<float>(stepCount) / static_cast<float>(windowSteps);
}
