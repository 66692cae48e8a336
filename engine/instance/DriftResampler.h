#pragma once

#include "engine/framework/AlignedBuffer.h"

#include <atomic>
#include <cstdint>

// The control and status block of one drift resampler. The settings passes write its settings
// part (mode, gains, kernel length), the resampler and the sound-card engine's device step write
// its read-outs, and the device step copies both ways; every field is one atomic value, read and
// written whole without a lock.
struct ResamplerControl {
    // 1: drift resampling on; any other value: off.
    std::atomic<int32_t> mode{0};
    // Gain of the rate correction in steady state.
    std::atomic<float> correctionGain{0.005f};
    // Half-length of the interpolation kernel in taps (the resampler uses 2..511).
    std::atomic<int32_t> kernelLength{16};
    // Blend between the start-up gain (2.0) and the steady gain (1.0).
    std::atomic<float> adaptState{1.0f};
    // Gain of the rate correction while adaptState is above 1.0.
    std::atomic<float> startupGain{0.1f};
    // The correction is limited to 1/(1 + x) .. 1 + x.
    std::atomic<float> maxDeviation{0.01f};
    // Added to maxDeviation for the limit of the applied ratio.
    std::atomic<float> ratioMargin{0.001f};
    // Offset of the buffer-fill target; a change restarts the adaptation.
    std::atomic<float> fillOffset{0.0f};
    // Read-outs: smoothed ratio estimate, limited correction, measured ratio as accepted, applied
    // ratio over correction.
    std::atomic<float> ratioEstimate{1.0f};
    std::atomic<float> correction{1.0f};
    std::atomic<float> inputRatio{1.0f};
    std::atomic<float> appliedToCorrection{1.0f};
    // Read-out: resampling is active in the current block.
    std::atomic<uint8_t> active{0};
    // The ratio applied by the latest update.
    std::atomic<float> appliedRatio{0.0f};
};

// The interpolation ring of a drift resampler: the input frames and the read state.
struct ResamplerRing {
    static constexpr int32_t kFrames = 32768;

    // kFrames stereo frames (two floats each), 64-byte aligned, cleared; indices modulo kFrames.
    AlignedFloats frames;
    // Kernel half-length in taps (set by the ratio update, at most 511).
    int32_t halfLength = 0;
    // Frequency scale of the kernel, at most 1.0, and the read step per output frame (at least
    // 0.001); both set by the ratio update.
    float cutoffScale = 0.0f;
    float step = 0.0f;
    int32_t writeIndex = 0;
    // Fractional read position in frames; wraps at kFrames.
    double readPosition = 0.0;
    // The owning resampler's window table, with its sinc table directly after it.
    float* kernelTables = nullptr;
};

// A drift resampler: matches an input's sample rate to the output's when they run on different
// clocks. Built here with its defaults, off; the ratio update and the resampling belong to the
// sound-card side, which rebuilds the window and sinc tables on its first update (rebuildKernel),
// so their contents at construction are never used.
//
// Allocates at construction only; throws std::bad_alloc after the allocation message when its
// tables cannot be had.
class DriftResampler {
public:
    static constexpr int32_t kWindowFloats = 1024;
    // The sinc function at steps of 1/256 sample: entry kSincCentre + n is sin(y) / y,
    // y = pi n / 256, for n = -264,192 .. 264,191.
    static constexpr int32_t kSincFloats = 528384;
    static constexpr int32_t kSincCentre = 264192;
    static constexpr int32_t kHistory = 1024;

    DriftResampler();
    DriftResampler(const DriftResampler&) = delete;
    DriftResampler& operator=(const DriftResampler&) = delete;

    ResamplerControl control;
    // The window (kWindowFloats, cleared) and, right behind it, the sinc table (not set).
    float* window() { return tables_.get(); }
    float* sincTable() { return tables_.get() + kWindowFloats; }
    ResamplerRing ring;

    // Whole seconds of the system clock at the previous ratio update (0: the first update restarts
    // the statistics).
    int64_t lastUpdateTime = 0;
    float settleLevel = 0.0f;
    int32_t settleCount = 0;
    float bestDeviation = 2.0f;
    float lastFillOffset = 0.0f;
    uint8_t historyFull = 0;
    uint8_t firstPass = 1;
    int32_t historyIndex = 0;
    float ratioHistory[kHistory] = {};
    float sortedHistory[2][kHistory] = {};
    // Written before they are read; cleared here all the same.
    float fillHistory[kHistory] = {};
    float correctionHistory[kHistory] = {};
    int32_t currentSorted = 0;
    int32_t lastKernelLength = 0;
    // The window and sinc tables are to be rebuilt at the next ratio update.
    uint8_t rebuildKernel = 1;
    uint8_t useMean = 0;
    float lastRate = 0.0f;

private:
    AlignedFloats tables_;
};
