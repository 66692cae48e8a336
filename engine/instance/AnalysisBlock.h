#pragma once

#include "dsp/chain/FftFrameBlock.h"

#include <cstdint>

// The instance's analysis block: a frame block of the family with the base's order-13 frame
// values, then its own parameter (-1.0), its frame-size pair and, at its end, four 32-bit values
// and a float. The processor makes it 64-byte aligned while it is built and owns it. Its reset
// clears the base's run state, the frame-size pair (one 64-bit store) and the five 32-bit values
// at the end; the parameter stays.
//
// Beside it the processor keeps the one-minute power meter of the composite output
// (MpxPowerMeter), which framework B's output stage feeds and the status publication reads: its
// minute-long ring of block totals has no place in this record, so the measuring is the meter's
// and this block holds its record as the construction lays it out.
//
// Threads: built and destroyed with the processor; not shared.
class AnalysisBlock : public FftFrameBlock {
public:
    AnalysisBlock() = default;

    // The base's run state cleared first, then the frame-size pair and the five values at the end.
    void reset() override;

    float firstParameter = -1.0f;
    alignas(8) int32_t frameSize[2] = {0, 0};
    int32_t endValues[4] = {0, 0, 0, 0};
    float endValue = 0.0f;
};
