#pragma once

#include "audio_io/DriftControlBlock.h"

#include <atomic>
#include <cstdint>

// The control and status record of one drift correction, at the head of every drift resampler
// (the processor's input resampler carries Input's; Input 2 has a standalone one in the
// processor). The settings passes write its eight settings values, the sound-card engine takes
// them once per service step and hands back the four reported values and the active flag; every
// field is one atomic value, read and written whole without a lock. The fields are the engine's
// control block's, in the same order, and after them the resampler's applied ratio, which follows
// the block in the resampler and is no part of the block.
struct ResamplerControl {
    // The settings side's correction mode (DriftControlBlock::kModeAutomatic, kModeOn, kModeOff).
    // For this resampler's own block step 1 means on and any other value off; the sound-card
    // engine, whose drift correction is the one that runs (the processor's own resampler is never
    // run, see InstanceProcessor::driftResampler), reads 0 as automatic: correct only between
    // different clocks.
    std::atomic<int32_t> mode{0};
    // Gain of the rate correction in steady state.
    std::atomic<float> correctionGain{0.005f};
    // Taps per side of the interpolation kernel (2 .. 511 used).
    std::atomic<int32_t> kernelLength{16};
    // Blend between the start-up gain (at 2.0) and the steady gain (at 1.0); 2.0 when the
    // statistics start afresh.
    std::atomic<float> adaptState{1.0f};
    // Gain of the rate correction while adaptState is above 1.0 (the settings side copies
    // correctionGain into it).
    std::atomic<float> startupGain{0.1f};
    // The correction is limited to 1/(1 + maxDeviation) .. 1 + maxDeviation.
    std::atomic<float> maxDeviation{0.01f};
    // Added to maxDeviation for the limit of the applied ratio.
    std::atomic<float> ratioMargin{0.001f};
    // Offset of the fill target; a change restarts the adaptation. A float, as the resampler's
    // own record gives it, though the processor's list of the record's start values counts it a
    // whole 0: the drift step scales it into a fraction of the fill target (0.5 + offset x scale)
    // and the engine's control block carries it as a float, so a whole number would lose the
    // offsets the settings side writes.
    std::atomic<float> fillOffset{0.0f};
    // Read-outs: the ratio estimate (the smoothed fill-derived ratio samples, 1.0 on target), the
    // limited correction, the measured ratio as accepted (1.0 outside 0.5 .. 2.0) and the applied
    // ratio divided by the correction.
    std::atomic<float> ratioEstimate{1.0f};
    std::atomic<float> correction{1.0f};
    std::atomic<float> inputRatio{1.0f};
    std::atomic<float> appliedToCorrection{1.0f};
    // Read-out: resampling is active in the current block.
    std::atomic<uint8_t> active{0};
    // The ratio applied by the latest update (0.0 until the first). A float, as the resampler's
    // own record gives it, though the processor's list of the record's start values counts it a
    // whole 0: it is the ring's read step, a fraction near 1.0.
    std::atomic<float> appliedRatio{0.0f};

    // The eight settings values into the engine's block (its reported values stay).
    void readSettings(DriftControlBlock& out) const
    {
        out.mode = mode.load(std::memory_order_relaxed);
        out.correctionGain = correctionGain.load(std::memory_order_relaxed);
        out.kernelLength = kernelLength.load(std::memory_order_relaxed);
        out.adaptState = adaptState.load(std::memory_order_relaxed);
        out.startupGain = startupGain.load(std::memory_order_relaxed);
        out.maxDeviation = maxDeviation.load(std::memory_order_relaxed);
        out.ratioMargin = ratioMargin.load(std::memory_order_relaxed);
        out.fillOffset = fillOffset.load(std::memory_order_relaxed);
    }
    // The settings values of the engine's block (the read-outs stay). adaptState stays as well:
    // it is the resampler's own running state, which the engine copies in at every service step
    // and which would otherwise be reset there to the settings side's value, undoing the
    // start-up blend after each restart of the statistics.
    void takeSettings(const DriftControlBlock& in)
    {
        mode.store(in.mode, std::memory_order_relaxed);
        correctionGain.store(in.correctionGain, std::memory_order_relaxed);
        kernelLength.store(in.kernelLength, std::memory_order_relaxed);
        startupGain.store(in.startupGain, std::memory_order_relaxed);
        maxDeviation.store(in.maxDeviation, std::memory_order_relaxed);
        ratioMargin.store(in.ratioMargin, std::memory_order_relaxed);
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
