#pragma once

#include "engine/framework/DelayBank.h"
#include "params/MeterHistory.h"

#include <cstdint>

class IoHub;
class TimingRing;

// The instance's I/O and load monitor with its read-out histories, in one 64-byte aligned block
// made with the instance. The block driver stores the per-block inputs before the monitor runs;
// the monitor (the per-block I/O exchange) keeps its state from update to update and appends one
// entry to the histories it feeds; the GUI's meter read-outs look values up in the histories
// without a lock.
class ProcessingState {
public:
    static constexpr int kHistories = 116;
    // The history of the Rurez page's level read-out: series A the detected tone level.
    static constexpr int kRurezLevelHistory = 86;

    // A state with every ring empty and the inputs and monitor at their start values; null after
    // "Memory allocation of size %d failed.\n" when the block could not be had.
    static ProcessingState* create();
    static void destroy(ProcessingState* state);

    // Every ring to its empty state: all four tracks 0.0, write index and every read position 0,
    // seconds per entry 0.0, current value -1.0, display flag off. Inputs and monitor untouched.
    static void reset(MeterHistory (&histories)[kHistories]);

    // What the block driver and the block preparation store before the monitor runs (these
    // values hold until the first block).
    struct Inputs {
        // Processing sample rate in Hz; not positive: the monitor takes an update's time as -1.
        float sampleRate = -1.0f;
        // Mode flags of the block driver; the first enables an optional level measurement.
        bool blockModeFlags[5] = {};
        // RMS level of the running power meter (the history records a quarter of it) and its fill.
        float powerLevel = 0.0f;
        float powerFill = -1.0f;
        // The processor's I/O hub and frame-timing record, stored by the block driver.
        IoHub* ioHubRef = nullptr;
        TimingRing* timingStats = nullptr;
        // Set by the monitor each time it appends to its histories.
        bool historyUpdated = false;
    };

    // The monitor's state from one update to the next.
    struct Monitor {
        // Raised when both slowInputLevels are below 0.45, cleared when either is above 0.5.
        bool lowInputWarning = false;
        bool cpuOverload = false;
        // Seconds of overload, 0..5; highCpuWarning rises at 5 s and clears at 0.
        float cpuOverloadTime = 0.0f;
        bool highCpuWarning = false;
        // Raised while normalOutputBufferTime exceeds 10 s.
        bool normalOutputBufferWarning = false;
        // Frames gathered toward the next update (one every 512).
        int32_t pendingFrames = 0;
        float inputPeak = 0.0f;
        // From 2.0 they must fall below 0.45 before lowInputWarning can rise.
        float slowInputLevels[2] = {2.0f, 2.0f};
        float levelPeaksA[4] = {};
        float levelPeaksB[4] = {};
        float gainPeaks[2] = {1.0f, 1.0f};
        float normalOutputBufferTime = 0.0f;
        // The control-key warning shows while this exceeds 3; nothing counts it in this edition.
        int32_t controlKeyCount = 0;
    };

    Inputs inputs;
    // The thirteen delay buffers the monitor measures: written by framework B's output stage after
    // every sub-block and by the block driver before each exchange, with the same buffers.
    CaptureBufferTable captureBuffers;
    MeterHistory histories[kHistories];
    Monitor monitor;

    // Appends one entry to history h: the four values at the write position, the seconds per
    // entry, then the position moves on (back to 0 after the last entry). The processing thread.
    void append(int h, float a, float b, float c, float d, float secondsPerEntry);

private:
    ProcessingState() = default;
};
