#pragma once

#include "dsp/chain/FftFrameBlock.h"

#include <cstdint>

// The one-minute power meter of the processed signal: squares of the samples (clamped to the
// 16-bit scale) summed in steps of 1024 samples, a ring of the step sums covering 60 seconds at
// the meter's rate, and their running total. Framework B's collect pass feeds it; the block
// driver reads its level and fill. One thread feeds it; the readers take whole 64-bit values.
class RunningPowerMeter : public FftFrameBlock {
public:
    static constexpr int32_t kStepSamples = 1024;
    static constexpr int32_t kMaxSteps = 11250;

    // An unbound order-13 block header, rate unknown (-1), the counters of reset.
    RunningPowerMeter();

    // The run state, the running total, the window, the ring positions and the current step back
    // to 0; the rate and the ring's contents stay.
    void reset() override;

    // Sets the rate; the window becomes the steps of 60 seconds ((rate x 60 + 512) / 1024,
    // truncated, at most 11,250). A changed window clears the ring and the counts first.
    void setSampleRate(float rate);
    // Adds one sample: clamped to -32768..32767 and squared into the current step; every 1024th
    // sample stores the step's sum (truncated to a whole number) in the ring.
    void pushSample(float sample);

    // RMS level over the steps held, on the 16-bit scale (0 while none), and the share of the
    // window that is filled (-1 while no window is set).
    float level() const;
    float fill() const;

    int64_t runningSum = 0;
    int64_t stepEnergies[kMaxSteps] = {};
    int32_t windowSteps = 0;
    int32_t writeIndex = 0;
    int32_t stepPosition = 0;
    float stepAccumulator = 0.0f;
    int32_t stepCount = 0;
};
