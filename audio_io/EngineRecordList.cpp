#include "audio_io/EngineRecordList.h"

#include "audio_io/EngineLayout.h"

bool EngineRecordList::anyRecordOpen(bool enabledOnly) const
{
    for (int i = 0; i < kRecordsPerSlot; ++i) {
        const DeviceSlot& slot = recordAt(i).deviceSlot;
        if (slot.open.load(std::memory_order_acquire) && (!enabledOnly || slot.enabled.current()))
            return true;
    }
    return false;
}
