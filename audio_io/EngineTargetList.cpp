#include "audio_io/EngineTargetList.h"

EngineTargetList::EngineTargetList(int32_t slotIndex) : slotIndex(slotIndex) {}

void engine_add_target_record(std::vector<EngineTargetRecord>& records, const int32_t& slotIndex,
                              const int32_t& position)
{
    const int32_t slot = slotIndex;
    const int32_t at = position;
    records.emplace_back(slot, at);
}

void EngineTargetList::buildRecords()
{
    if (records_.capacity() < std::size_t(kRecordsPerSlot))
        records_.reserve(kRecordsPerSlot);
    for (int32_t position = 0; position < kRecordsPerSlot; ++position)
        engine_add_target_record(records_, slotIndex, position);
    records_[0].deviceSlot.primary = true;
}

void EngineTargetList::resetRecords(bool clearCurrent, bool clearCommitted)
{
    for (int index = 0; index < kRecordsPerSlot; ++index)
        recordAt(index).resetRecord(clearCurrent, clearCommitted);
    // The buffer time of every target of the list, also of any beyond the eight.
    for (auto& entry : records_) {
        if (clearCurrent)
            entry.streamStatus.setCurrent(0.0f);
        if (clearCommitted)
            entry.streamStatus.setCommitted(0.0f);
    }
}

bool EngineTargetList::applyRecords()
{
    bool applied = false;
    for (auto& entry : records_)
        applied = entry.applyStream() || applied;
    return applied;
}
