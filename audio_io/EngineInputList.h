#pragma once

#include "audio_io/EngineInputRecord.h"
#include "audio_io/EngineLayout.h"
#include "audio_io/EngineRecordList.h"

#include <cstdint>
#include <memory>
#include <vector>

// The backup of an input by another input list: faded in after the own input stayed at or below
// a level for a time, faded out when it sounds again.
struct InputBackup {
    // The own input sounds while some sample's magnitude exceeds it (sample units).
    float silenceThreshold = 0.0f;
    float fadeInSeconds = 1.0f;
    float fadeOutSeconds = 0.25f;
    // Seconds of silence after which the backup engages.
    float silenceSeconds = 65.0f;
    bool fadingOut = false;
    bool engaged = false;
    float silenceTimer = 0.0f;
    // Gain of the backup's block, 0 to 1.
    float level = 1.0f;
    // The backup's block.
    float scratch[2 * kMaxBlockFrames] = {};
    // The change of level per frame.
    float levelStep = 0.0f;
    // The backup input, null when none.
    EngineInputList* backupList = nullptr;

    // A backup list is set and its record 0 is enabled (in effect).
    bool backupEnabled() const;
};

// The record list of an input slot ("Input" or "Input 2"): eight input records, the backup of the
// input, the substitute clock that times an input whose device has failed, and the warning tone
// that the listener hears in its place. All of it runs on the engine's service thread.
class EngineInputList : public EngineRecordList {
public:
    // Builds the list of an input slot with no records yet: the instance's attach gives it its
    // eight with buildRecords.
    explicit EngineInputList(int32_t ioSlot);

    // 0 for Input, 1 for Input 2.
    const int32_t ioSlot;

private:
    // The records by value, contiguous and in order of position, appended by
    // engine_add_instance_record; the array grows as a vector does, copying its records into the
    // new storage. The attach reserves room for eight before it appends them, so a list never
    // grows once it is built, and no engine thread or device callback ever sees a record move.
    std::vector<EngineInputRecord> records_;

public:
    InputBackup backup;

    // Substitute clock: its rate (also the warning tone's), the clock at the last answer, a
    // restart request, the seconds counted since its start and the seconds' worth taken.
    // These follow the substitute clock that uses them: its time on the millisecond clock is a
    // 64-bit value (where the list's builder keeps two 32-bit zeros: the same eight bytes, as one
    // value, so that the clock does not wrap after 24 days), and the seconds counted and taken are
    // single-precision seconds, as the clock adds n / clockRate to the seconds taken (where the
    // builder keeps two 32-bit zeros). clockRestart is the builder's idle flag, true when built.
    int32_t clockRate = 0;
    int64_t clockLastMs = 0;
    bool clockRestart = true;
    float clockSeconds = 0.0f;
    float clockConsumed = 0.0f;
    // The substitute clock's completion flag: false for a new list, and nothing sets it.
    bool generatorCompleted = false;

    // Warning tone state, kept across calls, failures and recoveries.
    int32_t toneRounds = 0;
    int32_t toneCycleLimit = 512;
    float toneLevel = 0.0f;
    float toneStep = 0.0f;
    float tonePhase = 0.0f;
    int32_t toneCycles = 0;

    // The millisecond clock of the substitute clock; tests put their own in place.
    int64_t (*msClock)() = nullptr;

    // Reserves room for the eight records and appends them, positions 0 to 7, then marks the
    // selection of position 0 as the list's first. The instance's attach runs it on a new list.
    void buildRecords();
    // The records appended so far, in order of position.
    std::vector<EngineInputRecord>& records() { return records_; }

    EngineInputRecord& record(int index) { return records_[index]; }
    RouteRecord& recordAt(int index) override { return records_[index]; }
    const RouteRecord& recordAt(int index) const override { return records_[index]; }
    EngineInputList* asInputList() override { return this; }
    void resetRecords(bool clearCurrent, bool clearCommitted) override;

    // Fills the interleaved block of n frames: record 0's device (or the warning tone while that
    // device fails), the backup input, then every linked list added. accumulate adds the first
    // contribution instead of replacing. False, with nothing written, when record 0's device is
    // open but its capture does not yet run for the instance. Sets deviceAudio.
    bool gatherBlock(int instanceNumber, int n, float* block, bool accumulate);
    // Whether the block gatherBlock filled last holds audio that a device captured: record 0's
    // device, an engaged (or fading) backup or a linked list that did. False for a block of the
    // warning tone or of silence only: the processing then runs on no input at all.
    bool deviceAudio = false;

    // Frames the input can deliver now, or -1 when it cannot say: from the device's capture ring
    // while record 0 is open (raw: the plain distance of the instance's first input reader), else
    // from the substitute clock while record 0 shows a status text (in whole granules, at least 32;
    // a backlog of more than a second is dropped).
    int availableFrames(bool raw, int instanceNumber, int granule);

private:
    friend struct EngineInputListLayout;
    void writeWarningTone(int n, float* block, bool accumulate);
    int64_t nowMs() const;
};

// Appends one input record built from slotIndex and position (each read once) at the end of
// records; when the array is full it grows first, its records copied in order.
void engine_add_instance_record(std::vector<EngineInputRecord>& records, const int32_t& slotIndex,
                                const int32_t& position);
