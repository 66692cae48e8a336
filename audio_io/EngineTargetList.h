#pragma once

#include "audio_io/EngineLayout.h"
#include "audio_io/EngineRecordList.h"
#include "audio_io/EngineTargetRecord.h"

#include <array>
#include <memory>

// The record list of an output slot: its eight targets.
class EngineTargetList : public EngineRecordList {
public:
    // Builds the list of an output slot with eight targets, positions 0 to 7.
    explicit EngineTargetList(int32_t slotIndex);

    const int32_t slotIndex;

    EngineTargetRecord& target(int index) { return *records_[index]; }
    RouteRecord& recordAt(int index) override { return *records_[index]; }
    EngineTargetList* asTargetList() override { return this; }

    // Resets records 0 to 7 (claim-cycle state always; values in effect with clearCurrent,
    // requests with clearCommitted; the buffer time of the side reset becomes 0.0).
    void resetRecords(bool clearCurrent, bool clearCommitted) override;
    // Sets up the stream of every target that asks for it; true when one did.
    bool applyRecords() override;

private:
    // Eight targets, built with the list: a slot never has more, so the list never grows and
    // nothing is allocated for it once the instance is attached.
    std::array<std::unique_ptr<EngineTargetRecord>, kRecordsPerSlot> records_;
};
