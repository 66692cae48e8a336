#pragma once

#include "audio_io/RouteRecord.h"

#include <atomic>
#include <cstdint>

class EngineInputList;

// One record of an input slot: a device's capture channels for the input, with the availability
// the last query found and the links through which another input list is added to this one.
// Its own part follows the device code that reads and writes it (availability, substitute-clock
// switch, link), in the builder's order: an int32 0, a bool true, the cleared flag, four int32 0.
class EngineInputRecord : public RouteRecord {
public:
    EngineInputRecord(int32_t slotIndex, int32_t position) : RouteRecord(slotIndex, position) {}

    // Frames the record's input can deliver, written by the availability query (a device's
    // callback or the engine) and spent by the processing thread; -1 when spent.
    std::atomic<int32_t> lastAvailable{0};
    // While the record's device fails, the substitute clock times the input and the warning tone
    // replaces it.
    bool clockSubstitute = true;
    // A list whose block is added to this list's block; null when free. It stands where the
    // record's builder keeps a plain flag that the input reset clears: the device code that adds
    // a linked input's block needs to know which list it is, and the reset clears this link, so
    // the pointer is the flag and its target in one.
    EngineInputList* link = nullptr;
    // Four values the record is built with, all 0. No step of this system reads or writes them;
    // they keep the record's shape as it is built.
    int32_t builtValues[4] = {0, 0, 0, 0};

    // Raises the use counts of the record's two channels on its device's input side.
    bool claimChannels(int instanceNumber) override;
    // Lowers the use counts of the channels the record holds.
    bool releaseChannels(int instanceNumber) override;
    // "Invalid input channel(s) selected: %i" (", %i" for each further one) and ". Device supports
    // %i input channels" when a selected channel lies beyond the device's inputs.
    bool checkChannels() override;
    // Resetting the values in effect also sets both gains to 1.0 and clears the link.
    void resetRecord(bool clearCurrent, bool clearCommitted) override;
};
