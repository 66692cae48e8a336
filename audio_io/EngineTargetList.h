#pragma once

#include "audio_io/EngineLayout.h"
#include "audio_io/EngineRecordList.h"
#include "audio_io/EngineTargetRecord.h"

#include <cstdint>
#include <memory>
#include <vector>

// The record list of an output slot: its eight targets.
class EngineTargetList : public EngineRecordList {
public:
    // Builds the list of an output slot with no targets yet: the instance's attach gives it its
    // eight with buildRecords.
    explicit EngineTargetList(int32_t slotIndex);

    const int32_t slotIndex;

    // Reserves room for the eight targets and appends them, positions 0 to 7, then marks the
    // selection of position 0 as the list's first. The instance's attach runs it on a new list.
    void buildRecords();
    // The targets appended so far, in order of position.
    std::vector<EngineTargetRecord>& records() { return records_; }

    EngineTargetRecord& target(int index) { return records_[index]; }
    RouteRecord& recordAt(int index) override { return records_[index]; }
    const RouteRecord& recordAt(int index) const override { return records_[index]; }
    EngineTargetList* asTargetList() override { return this; }

    // Resets records 0 to 7 (claim-cycle state always; values in effect with clearCurrent,
    // requests with clearCommitted); the buffer time of the side reset becomes 0.0 in every
    // target of the list.
    void resetRecords(bool clearCurrent, bool clearCommitted) override;
    // Sets up the stream of every target that asks for it, then gives back the buffers of the
    // rings the targets no longer select (releaseBuffers with false); true when a set-up took
    // place.
    bool applyRecords() override;
    // Releases the sample and mark buffers of every target's ring that no target selects (with
    // includeSelected also of the ring in use, which the target then no longer selects). A ring
    // the device callback may still read keeps them: one bound to a channel of the target's
    // device, one last set up for another device (whose callback cannot be looked at here) and
    // one whose device's callback is in a read pass. A kept ring's buffers are given back at a
    // later call, or reused by its next set-up. Engine threads only, under the device mutex; it
    // never waits.
    void releaseBuffers(bool includeSelected);

private:
    // The targets by value, contiguous and in order of position, appended by
    // engine_add_target_record; the array grows as a vector does, copying its targets into the new
    // storage. The device callbacks read a target's stream entries by address once they are
    // bound, so the array must not move then: the attach reserves room for eight before it
    // appends them, and a list never grows once it is built.
    std::vector<EngineTargetRecord> records_;

public:
    // The list's own flag, false when built. No step of this system reads or writes it.
    bool listFlag = false;
};

// Appends one target built from slotIndex and position (each read once) at the end of records;
// when the array is full it grows first, its targets copied in order.
void engine_add_target_record(std::vector<EngineTargetRecord>& records, const int32_t& slotIndex,
                              const int32_t& position);
