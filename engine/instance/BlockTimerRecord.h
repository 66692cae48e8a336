#pragma once

#include <cstdint>

// The processor's per-block timer record: six timer values, a marker, a count and two spare
// words, at their start values. The per-block driver of this edition runs no such timers (none
// of its steps waits on one), so the record keeps these values; it is built with the processor
// and goes with it.
struct BlockTimerRecord {
    virtual ~BlockTimerRecord() = default;

    float values[6] = {};
    int32_t marker = -1;
    int32_t count = 128;
    int32_t spare[2] = {};
};
