#pragma once

#include <cstdint>

// The ring of recent meter values that the processing side fills and the meter items read
// with a delay, aggregating every entry that reached that age since the display slot's
// previous read so that no peak between two frames is lost. Written by the processing thread
// and read by the GUI thread without a lock: a read may see an entry being written.
struct MeterHistory {
    // Entries in the ring.
    static constexpr int kEntries = 1500;
    // Display slots with a read position of their own.
    static constexpr int kSlots = 31;

    // Four value series, one entry per history period.
    float seriesA[kEntries] = {};
    float seriesB[kEntries] = {};
    float seriesC[kEntries] = {};
    float seriesD[kEntries] = {};
    // Index of the next entry to write; the newest is writePosition - 1.
    int32_t writePosition = 0;
    // Per display slot, the entry up to which it has read.
    int32_t readPosition[kSlots] = {};
    // Seconds per entry; negative: no history, the newest entry is read.
    float period = 0.0f;
    // An extra value and flag read by the meter items.
    float levelHint = -1.0f;
    uint8_t levelHintFlag = 0;

    // The values of a display slot as they were delay seconds ago: each series aggregated
    // (maximum in peak mode, else minimum) over the entries since the slot's previous read,
    // and the peak (or minimum) of series A and B over about the last second. Moves the
    // slot's read position on.
    void lookup(int slot, float delay, float& outA, float& outB, float& outC, float& outD, float& outPeak,
                bool peakMode);
};
