#pragma once

#include "audio_io/DriftControlBlock.h"

#include <atomic>
#include <cstdint>

// The control and status record of one drift correction, at the head of every drift resampler
// (the processor's input resampler carries Input's; Input 2 has a standalone one in the
// processor). The settings passes write its eight settings values, the sound-card engine takes
// them once per service step and hands back the four reported values and the active flag; every
// field is one atomic value, read and written whole without a lock. The fields are the engine's
// control block's, in the same order.
struct ResamplerControl {
    // DriftControlBlock::kModeAutomatic (0), kModeOn (1) or kModeOff (2): the modes of the
    // sound-card engine's drift correction, which is the one that runs (the processor's own
    // resampler is never run, see InstanceProcessor::driftResampler), so 0 corrects between
    // different clocks rather than meaning off.
    std::atomic<int32_t> mode{0};
    // Largest correction of the ratio, as a fraction.
    std::atomic<float> correctionGain{0.005f};
    // Taps per side of the interpolation kernel.
    std::atomic<int32_t> kernelLength{16};
    // The running ratio as last set.
    std::atomic<float> adaptState{1.0f};
    // How fast the fill measure is followed (the settings side sets it equal to the correction
    // gain) and how fast the ratio follows its target, as fractions per set-up.
    std::atomic<float> startupGain{0.1f};
    std::atomic<float> maxDeviation{0.01f};
    // Fill errors within this band cause no correction.
    std::atomic<float> ratioMargin{0.001f};
    // Added to the fill measure before it is compared with the middle.
    std::atomic<float> fillOffset{0.0f};
    // Read-outs: running ratio, smoothed fill measure, fill base, correction.
    std::atomic<float> ratioEstimate{1.0f};
    std::atomic<float> correction{1.0f};
    std::atomic<float> inputRatio{1.0f};
    std::atomic<float> appliedToCorrection{1.0f};
    // Read-out: resampling is active in the current block.
    std::atomic<uint8_t> active{0};
    // The ratio applied by the latest update.
    std::atomic<float> appliedRatio{0.0f};

    // The eight settings values into the engine's block (its reported values stay).
    void readSettings(DriftControlBlock& out) const
    {
        out.mode = mode.load(std::memory_order_relaxed);
        out.step = correctionGain.load(std::memory_order_relaxed);
        out.kernelLength = kernelLength.load(std::memory_order_relaxed);
        out.ratio = adaptState.load(std::memory_order_relaxed);
        out.measureSmoothing = startupGain.load(std::memory_order_relaxed);
        out.ratioSmoothing = maxDeviation.load(std::memory_order_relaxed);
        out.deadBand = ratioMargin.load(std::memory_order_relaxed);
        out.fillOffset = fillOffset.load(std::memory_order_relaxed);
    }
    // The eight settings values of the engine's block (the read-outs stay).
    void takeSettings(const DriftControlBlock& in)
    {
        mode.store(in.mode, std::memory_order_relaxed);
        correctionGain.store(in.step, std::memory_order_relaxed);
        kernelLength.store(in.kernelLength, std::memory_order_relaxed);
        adaptState.store(in.ratio, std::memory_order_relaxed);
        startupGain.store(in.measureSmoothing, std::memory_order_relaxed);
        maxDeviation.store(in.ratioSmoothing, std::memory_order_relaxed);
        ratioMargin.store(in.deadBand, std::memory_order_relaxed);
        fillOffset.store(in.fillOffset, std::memory_order_relaxed);
    }
    // The four read-outs and the active flag into the engine's block (its settings stay).
    void giveReport(DriftControlBlock& out) const
    {
        out.reported[0] = ratioEstimate.load(std::memory_order_relaxed);
        out.reported[1] = correction.load(std::memory_order_relaxed);
        out.reported[2] = inputRatio.load(std::memory_order_relaxed);
        out.reported[3] = appliedToCorrection.load(std::memory_order_relaxed);
        out.active = active.load(std::memory_order_relaxed) != 0;
    }
    // The engine's four reported values and active flag into the read-outs.
    void takeReport(const DriftControlBlock& report)
    {
        ratioEstimate.store(report.reported[0], std::memory_order_relaxed);
        correction.store(report.reported[1], std::memory_order_relaxed);
        inputRatio.store(report.reported[2], std::memory_order_relaxed);
        appliedToCorrection.store(report.reported[3], std::memory_order_relaxed);
        active.store(report.active ? 1 : 0, std::memory_order_relaxed);
    }
};
