#pragma once

#include "params/MeterHistory.h"

#include <cstdint>

// The read-out histories of an instance and the detector state of the per-block I/O control, in
// one 64-byte aligned block made with the instance. The processing thread appends one entry per
// block to the rings it feeds; the GUI's meter read-outs look values up in them without a lock.
// The header and trailer fields belong to the per-block I/O control, which gives them their
// meaning; here they have their order, widths and start values.
class ProcessingState {
public:
    static constexpr int kHistories = 116;

    // A state with every ring empty and the header and trailer at their start values; null after
    // "Memory allocation of size %d failed.\n" when the block could not be had.
    static ProcessingState* create();
    static void destroy(ProcessingState* state);

    // Every ring to its empty state: all four tracks 0.0, write index and every read position 0,
    // seconds per entry 0.0, current value -1.0, display flag off. Header and trailer untouched.
    static void reset(MeterHistory (&histories)[kHistories]);

    struct Header {
        float levelA = -1.0f;
        bool flagA = false;
        float levelB = 0.0f;
        float levelC = -1.0f;
        int32_t countA = 0;
        int32_t countB = 0;
        bool flagB = false;
        int32_t countC = 0;
    };
    struct Trailer {
        bool detectorFlags[5] = {};  // the first is the low-level flag
        float detectorValue = 0.0f;
        bool silenceFlags[2] = {};   // the second is the long-silence flag
        float silenceSeconds = 0.0f;
        bool flags[2] = {};
        int32_t counts[2] = {};
        float levels[4] = {};        // the last is the level detector's decaying peak
        float smoothedLevels[2] = {2.0f, 2.0f};
        float values[2] = {};
        int32_t words[16] = {};
        float unitsA[2] = {1.0f, 1.0f};
        float zeros[10] = {};
        float unitsB[2] = {1.0f, 1.0f};
        float tail[2] = {};
    };

    Header header;
    MeterHistory histories[kHistories];
    Trailer trailer;

private:
    ProcessingState() = default;
};
