#pragma once

#include <cstdint>

// The drift-correction control block of one I/O: eight settings values (mode first), four values
// that the resampler reports back and the active flag. Every I/O slot of the engine carries one,
// which the engine's service step exchanges with the processing side's records of Input, Input 2
// and the Normal output; each drift resampler heads with a record of the same fields
// (ResamplerControl).
struct DriftControlBlock {
    // Correction modes of the settings side ("Auto", "On", "Off" in settings files as 0, 1, 2).
    // The sound-card engine's validation turns a slot's mode into the reader's: 1 resamples, 0
    // resamples only between different clocks, any other value never does. A resampler's own
    // block step (the processor's input resampler) resamples only at 1.
    static constexpr int32_t kModeAutomatic = 0;
    static constexpr int32_t kModeOn = 1;
    static constexpr int32_t kModeOff = 2;

    int32_t mode = kModeAutomatic;
    // Gain of the rate correction in steady state.
    float correctionGain = 0.005f;
    // Taps per side of the resampler's interpolation kernel; a change rebuilds the kernel.
    int32_t kernelLength = 16;
    // Blend between the start-up gain (at 2.0) and the steady gain (at 1.0); the resampler sets it
    // to 2.0 when its statistics start afresh and lowers it as they settle.
    float adaptState = 1.0f;
    // Gain of the rate correction while adaptState is above 1.0 (the settings side sets it equal
    // to correctionGain).
    float startupGain = 0.1f;
    // The correction stays within 1/(1 + maxDeviation) .. 1 + maxDeviation.
    float maxDeviation = 0.01f;
    // Added to maxDeviation for the limit of the applied ratio.
    float ratioMargin = 0.001f;
    // Offset of the fill target (scaled by the resampler's fill scale); a change restarts the
    // adaptation.
    float fillOffset = 0.0f;

    // Reported back: the ratio estimate, the limited correction, the measured ratio as accepted,
    // the applied ratio divided by the correction.
    float reported[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Resampling is active for the current block. The block ends here: the 0.0 float that follows
    // it at the head of a drift resampler is the resampler's own (ResamplerControl::appliedRatio),
    // so neither a slot record's drift nor what the service step exchanges carries it.
    bool active = false;

    // Copies the eight settings values of another block.
    void copySettingsFrom(const DriftControlBlock& other)
    {
        mode = other.mode;
        correctionGain = other.correctionGain;
        kernelLength = other.kernelLength;
        adaptState = other.adaptState;
        startupGain = other.startupGain;
        maxDeviation = other.maxDeviation;
        ratioMargin = other.ratioMargin;
        fillOffset = other.fillOffset;
    }
    // Copies the four reported values and the active flag of another block.
    void copyReportFrom(const DriftControlBlock& other)
    {
        for (int i = 0; i < 4; ++i)
            reported[i] = other.reported[i];
        active = other.active;
    }
};
