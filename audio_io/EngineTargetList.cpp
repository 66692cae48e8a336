#include "audio_io/EngineTargetList.h"

EngineTargetList::EngineTargetList(int32_t slotIndex) : slotIndex(slotIndex)
{
    for (int i = 0; i < kRecordsPerSlot; ++i)
        records_[i] = std::make_unique<EngineTargetRecord>(slotIndex, i);
    records_[0]->deviceSlot.primary = true;
}

void EngineTargetList::resetRecords(bool clearCurrent, bool clearCommitted)
{
    for (auto& entry : records_)
        entry->resetRecord(clearCurrent, clearCommitted);
    for (auto& entry : records_) {
        if (clearCurrent)
            entry->requestedBufferTime.setCurrent(0.0f);
        if (clearCommitted)
            entry->requestedBufferTime.setCommitted(0.0f);
    }
}

bool EngineTargetList::applyRecords()
{
    bool applied = false;
    for (auto& entry : records_)
        applied = entry->applyStream() || applied;
    return applied;
}
