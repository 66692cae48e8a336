#pragma once

#include "engine/framework/DelayBank.h"
#include "params/MeterHistory.h"

#include <atomic>
#include <cstdint>

class CaptureRing;
class IoHub;
class TimingRing;

// The instance's I/O and load monitor with its read-out histories, in one 64-byte aligned block
// made with the instance. The block driver stores the per-block inputs before the monitor runs;
// the monitor (the per-block I/O exchange) keeps its state from update to update and appends one
// entry to the histories it feeds; the GUI's meter read-outs look values up in the histories
// without a lock (each history publishes its entries whole, see MeterHistory).
class ProcessingState {
public:
    static constexpr int kHistories = 116;
    // The history of the Rurez page's level read-out: series A the detected tone level.
    static constexpr int kRurezLevelHistory = 86;
    // Sample rings the monitor measures.
    static constexpr int kRingRefs = 13;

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
        // Mode flags of the block driver; the first two switch on the aux level meters (rings 7, 8
        // and 13).
        bool blockModeFlags[5] = {};
        // RMS level of the running power meter (the history records a quarter of it) and its fill.
        float powerLevel = 0.0f;
        float powerFill = -1.0f;
        // The processor's I/O hub and frame-timing record, stored by the block driver.
        IoHub* ioHubRef = nullptr;
        TimingRing* timingStats = nullptr;
        // Set by the monitor each time it appends to its histories.
        bool historyUpdated = false;
        // The sample rings the monitor measures, numbered 1..13 at index 0..12: the buffers of
        // captureBuffers as the block set-up took them (1, 2 the input before the input tilt
        // filter, 3, 4 after it, 7, 8 the main output, 9, 10 the normal output, 13 the FM output,
        // whose peak picks the output meters' range). Null: level 0.
        CaptureRing* ringRefs[kRingRefs] = {};
    };

    // The monitor's state from one update to the next. The three warnings are read by the
    // settings side without a lock.
    struct Monitor {
        // Raised when the slow input level falls below 0.45, cleared when it is above 0.5.
        std::atomic<bool> lowInputWarning{false};
        bool cpuOverload = false;
        // Seconds of overload, 0..5; highCpuWarning rises at 5 s and clears at 0.
        float cpuOverloadTime = 0.0f;
        std::atomic<bool> highCpuWarning{false};
        // Raised while normalOutputBufferTime exceeds 10 s.
        std::atomic<bool> normalOutputBufferWarning{false};
        // Frames gathered toward the next update (one every 512).
        int32_t pendingFrames = 0;
        // Peak hold of the summed raw input level (falls by 0.9 per second).
        float inputPeak = 0.0f;
        // The slow average of inputPeak that the low-input watch compares (both entries carry the
        // same value); from 2.0 it must fall below 0.45 before lowInputWarning can rise.
        float slowInputLevels[2] = {2.0f, 2.0f};
        // Held input levels (histories 6 and 7, series A and B: gained A, raw A, gained B, raw B)
        // and held output levels (histories 8 and 9: output A, aux A, output B, aux B).
        float levelPeaksA[4] = {};
        float levelPeaksB[4] = {};
        // Held input gain references of the first and second input channel.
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
