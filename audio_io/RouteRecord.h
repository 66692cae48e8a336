#pragma once

#include "audio_io/DeviceSlot.h"

#include <cstdint>
#include <string>

// One routing record of an I/O slot: ties one position (0 to 7) of an I/O connection to a device
// selection, the channels it has claimed on that device and the state of its claim cycle. Input
// slots hold EngineInputRecords, output slots EngineTargetRecords. The owner of a claimed channel is
// (instance number, slotIndex, position).
class RouteRecord {
public:
    RouteRecord(int32_t slotIndex, int32_t position)
        : slotIndex(slotIndex), position(position), slotIndexCopy(slotIndex), positionCopy(position)
    {
    }
    virtual ~RouteRecord() = default;
    RouteRecord& operator=(const RouteRecord&) = delete;

    // The I/O slot (0 to 5) and the record's place in its list (0 to 7).
    const int32_t slotIndex;
    const int32_t position;
    // The record's claim cycle (the channel check, then the claim) runs only while it is set; the
    // check sets it to whether it found no error, a change of the request and a reset of the
    // values in effect set it again. The list reset and the device step know this byte as the
    // target's activeFlag: it is the one byte between the record number and the device slot, set
    // when the record is built, and both describe it gating the claim cycle, so it is kept once,
    // here, for both kinds of record.
    bool channelsValid = true;
    // The device, channels and rate chosen for this position.
    DeviceSlot deviceSlot;
    // Channels the record holds on its device; -1 none.
    int32_t claimedChannels[2] = {-1, -1};
    // Claim-cycle state: the record was claimed, it is being reopened, its release is pending.
    // These are the three bytes the record's own field list calls its restart flags (false when
    // the record is built): the device step sets them when a changed selection has the stream
    // restart, and reads them as the claim cycle's state, the names given here.
    bool claimed = false;
    bool reopening = false;
    bool releasePending = false;
    // A second copy of the slot index and of the position, as the record is built.
    const int32_t slotIndexCopy;
    const int32_t positionCopy;
    // 0 idle; set while the record selects its device again.
    int32_t reopenState = 0;

    // Claims the record's channels on its device for the instance (committed copies); sets the
    // status text and the conflict flags when it cannot. True when the claim holds.
    virtual bool claimChannels(int instanceNumber) = 0;
    // Releases the channels the record holds; true when it released any.
    virtual bool releaseChannels(int instanceNumber) = 0;
    // Checks the selected channels against what the device offers; sets the status text and
    // channelsValid.
    virtual bool checkChannels() = 0;
    // The record's part of a list reset: the claim-cycle state always; with clearCurrent
    // channelsValid and the values in effect; with clearCommitted the requested values.
    virtual void resetRecord(bool clearCurrent, bool clearCommitted);

    // "instance %d, target %d-%d" for an owner (the instance counted from 1).
    static std::string ownerText(int32_t instance, int32_t slot, int32_t position);

protected:
    // The copy of the base part when a record array grows: member by member, the selection
    // through its own copy.
    RouteRecord(const RouteRecord&) = default;

    // The channel check of both kinds against the channels a device offers in the record's
    // direction: every selected channel beyond them is listed, counted from 1, after firstText
    // ("... %i", further ones ", %i"), followed by tailText (with the count); the text becomes the
    // record's status text. A device that could not be described shows its own error instead.
    bool checkChannelsAgainst(int32_t available, const char* firstText, const char* tailText);
};
