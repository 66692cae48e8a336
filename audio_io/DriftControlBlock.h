#pragma once

#include <cstdint>

// The drift-correction control block of one I/O: eight settings values (mode first), four values
// that the resampler reports back and the active flag. Every I/O slot of the engine carries one,
// which the engine's service step exchanges with the processing side's records of Input, Input 2
// and the Normal output; each drift resampler heads with a record of the same fields
// (ResamplerControl).
struct DriftControlBlock {
    // Correction modes.
    static constexpr int32_t kModeAutomatic = 0;
    static constexpr int32_t kModeOn = 1;
    static constexpr int32_t kModeOff = 2;

    // 0 automatic (correct only between different clocks), 1 always, 2 never.
    int32_t mode = kModeAutomatic;
    // Largest correction of the ratio, as a fraction (0.005 = 0.5 %).
    float step = 0.005f;
    // Taps per side of the resampler's interpolation kernel; a change rebuilds the kernel.
    int32_t kernelLength = 16;
    // The resampler's running ratio (input frames per output frame), kept up to date by it.
    float ratio = 1.0f;
    // How fast the fill measure is followed (fraction per set-up; the settings side sets it equal
    // to the step).
    float measureSmoothing = 0.1f;
    // How fast the ratio follows its target (fraction per set-up).
    float ratioSmoothing = 0.01f;
    // Fill errors within this band around the middle cause no correction.
    float deadBand = 0.001f;
    // Added to the fill measure before it is compared with the middle (0.5).
    float fillOffset = 0.0f;

    // Reported back: running ratio, smoothed fill measure, fill base, correction.
    float reported[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Resampling is active for the current block.
    bool active = false;
    // The block's last value; nothing exchanges or reads it.
    float trailingValue = 0.0f;

    // Copies the eight settings values of another block.
    void copySettingsFrom(const DriftControlBlock& other)
    {
        mode = other.mode;
        step = other.step;
        kernelLength = other.kernelLength;
        ratio = other.ratio;
        measureSmoothing = other.measureSmoothing;
        ratioSmoothing = other.ratioSmoothing;
        deadBand = other.deadBand;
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
