#pragma once

#include "audio_io/RouteRecord.h"

#include <atomic>
#include <cstdint>

class EngineInputList;

// One record of an input slot: a device's capture channels for the input, with the availability
// the last query found and the link through which another input list is added to this one.
// Its own part is the one it is built with, in this order: an int32 0 (the availability), a bool
// true (the substitute clock), a bool false that the input reset sets, four int32 0; the link
// follows them.
class EngineInputRecord : public RouteRecord {
public:
    EngineInputRecord(int32_t slotIndex, int32_t position) : RouteRecord(slotIndex, position) {}
    // The copy when the list's record array grows: member by member. Not while an engine thread
    // or a device callback uses the source (the lists' arrays grow only while they are built).
    EngineInputRecord(const EngineInputRecord& other)
        : RouteRecord(other),
          lastAvailable(other.lastAvailable.load(std::memory_order_acquire)),
          clockSubstitute(other.clockSubstitute),
          valuesReset(other.valuesReset),
          builtValues {other.builtValues[0], other.builtValues[1], other.builtValues[2], other.builtValues[3]},
          link(other.link)
    {
    }

    // Frames the record's input can deliver, written by the availability query (a device's
    // callback or the engine) and spent by the processing thread; -1 when spent, and after a
    // reset of the values in effect.
    std::atomic<int32_t> lastAvailable{0};
    // While the record's device fails, the substitute clock times the input and the warning tone
    // replaces it.
    bool clockSubstitute = true;
    // Set by the reset of the values in effect, false when built. No step of this system reads
    // it or clears it again.
    bool valuesReset = false;
    // Four values the record is built with, all 0. No step of this system reads or writes them.
    int32_t builtValues[4] = {0, 0, 0, 0};
    // A list whose block is added to this list's block; null when free. The device code that adds
    // a linked input's block keeps it after the record's built part; the input reset clears it.
    EngineInputList* link = nullptr;

    // Raises the use counts of the record's two channels on its device's input side.
    bool claimChannels(int instanceNumber) override;
    // Lowers the use counts of the channels the record holds.
    bool releaseChannels(int instanceNumber) override;
    // "Invalid input channel(s) selected: %i" (", %i" for each further one) and ". Device supports
    // %i input channels" when a selected channel lies beyond the device's inputs.
    bool checkChannels() override;
    // Resetting the values in effect also sets both gains to 1.0, clears the link, marks the
    // availability spent (-1) and sets valuesReset.
    void resetRecord(bool clearCurrent, bool clearCommitted) override;
};
