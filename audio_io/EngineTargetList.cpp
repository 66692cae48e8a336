#include "audio_io/EngineTargetList.h"

#include "audio_io/OutputChannelBank.h"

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
    releaseBuffers(false);
    return applied;
}

void EngineTargetList::releaseBuffers(bool includeSelected)
{
    for (EngineTargetRecord& target : records_) {
        SoundCardDevice* device = target.deviceSlot.deviceNow();
        OutputChannelBank* bank = device != nullptr ? device->streamTable() : nullptr;
        const int32_t inUse = target.streamSelector.load(std::memory_order_acquire);
        for (int which = 0; which < 2; ++which) {
            OutputRing& ring = target.streams[which];
            if (which == inUse && !includeSelected)
                continue;
            if (ring.samples[0].empty() && ring.samples[1].empty() && ring.marks[0].empty() && ring.marks[1].empty())
                continue;
            if (bank == nullptr || target.streamDevice[which] != device)
                continue;
            bool bound = false;
            for (int c = 0; c < kDeviceChannels && !bound; ++c)
                bound = bank->rings[c].load(std::memory_order_acquire) == &ring;
            // Mend of a fault (a use after free on the audio thread): a callback that found the
            // ring bound before it was replaced may still be reading it in its pass, so the
            // buffers go only while no pass runs. The step does not wait for one to end: it runs
            // in every device step under the device mutex, and a callback that hangs in its pass
            // would hold that mutex up every time; a later step gives the buffers back.
            if (bound || !bank->awaitReadPass(0))
                continue;
            if (which == inUse)
                target.streamSelector.store(-1, std::memory_order_release);
            for (int side = 0; side < 2; ++side) {
                ring.samples[side].release();
                ring.marks[side].release();
            }
        }
    }
}
