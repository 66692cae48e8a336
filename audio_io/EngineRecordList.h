#pragma once

#include "audio_io/RouteRecord.h"

class EngineInputList;
class EngineTargetList;

// The record list of one I/O slot: eight records, an EngineInputList for the two inputs, an
// EngineTargetList for the four outputs.
class EngineRecordList {
public:
    virtual ~EngineRecordList() = default;
    EngineRecordList() = default;
    EngineRecordList(const EngineRecordList&) = delete;
    EngineRecordList& operator=(const EngineRecordList&) = delete;

    // Puts records 0 to 7 back to a state with nothing in effect (clearCurrent), nothing requested
    // (clearCommitted), or both; with neither only their claim-cycle state is cleared.
    virtual void resetRecords(bool clearCurrent, bool clearCommitted) = 0;
    // The record at an index 0 .. 7 (not checked), for a change and for a look.
    virtual RouteRecord& recordAt(int index) = 0;
    virtual const RouteRecord& recordAt(int index) const = 0;
    // Applies every record (the target lists set up their streams; the input lists do nothing).
    // True when a record put a new ring in use. It takes no argument: the input lists' version
    // does nothing with one, and the target lists' step needs none.
    virtual bool applyRecords() { return false; }
    // The check over the eight records: true when any record reports that its stream is open on
    // its device; with enabledOnly a record counts only while it is enabled (the value in
    // effect). No side effect. The device step works out a slot's readiness with it.
    virtual bool anyRecordOpen(bool enabledOnly) const;
    // The list as an input list / a target list, or null.
    virtual EngineInputList* asInputList() { return nullptr; }
    virtual EngineTargetList* asTargetList() { return nullptr; }
};
