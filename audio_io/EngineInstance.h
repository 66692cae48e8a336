#pragma once

#include "audio_io/BlockHandOver.h"
#include "audio_io/DeviceInterface.h"
#include "audio_io/EngineLayout.h"
#include "audio_io/EngineLocks.h"
#include "audio_io/EngineSlot.h"
#include "audio_io/PlacementSetting.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class EngineInputList;
class EngineTargetList;
class EngineRunner;
class EngineTargetRecord;
class InputBlockSink;
class ProcessorLink;
class RouteRecord;
struct InstanceStartInfo;
class SoundCardDevice;
class SoundCardEngine;

// The engine-side record of the processing instance: its six I/O slots with their record lists,
// its state, the runner it serves, the hand-over of its input blocks and the drift correction of
// its devices. The engine serves one instance per process.
//
// Threads: the attach runs on the attaching thread before the engine's threads serve the record
// (state 1); from then on the service thread ("SCProcessingThread") runs the start, the device
// step, the summaries and the service step, and the overseer thread the stop.
//
// The record starts on a 64-byte boundary, so that its hot members do not share a cache line with
// whatever the heap put before it: build it with new_aligned.
class alignas(64) EngineInstance {
public:
    // What an I/O without a chosen device shows (nothing chosen is no failure).
    static constexpr const char* kNoDeviceText = "No sound cards found";
    // What the user is told when Input 2 takes channels that its sound card does not run yet,
    // on a card that also carries Input or an output: the card's streams have to be opened
    // again, which interrupts what goes through them.
    static constexpr const char* kInput2ReopenText =
        "Input 2 needs channels its sound card does not run yet: the card is opened again, and the audio "
        "through it restarts";
    // States of the record.
    enum State : int32_t {
        kIdle = 0,
        kStartRequested = 1,
        kRunning = 2,
        kStopRequested = 3,
        kStopAcknowledged = 4,
        kDisabling = 5,
        kDisabled = 6,
    };

    // What the reference output of the drift correction reports (see queryIoState).
    struct IoState {
        bool refNegative = false;
        int32_t refSlot = -1;
        int32_t refChannel = -1;
        float refFillA = -1.0f;
        float refFillB = -1.0f;
        double refRate = -1.0;
        int32_t refBlock = -1;
    };

    explicit EngineInstance(int32_t number = 0) : instanceNumber(number) {}
    EngineInstance(const EngineInstance&) = delete;
    EngineInstance& operator=(const EngineInstance&) = delete;

    // The record's fields in the order they are laid out, with the values the record is built
    // with. Values and flags that carry no name are the record's as it is built; nothing in this
    // system reads them yet.

    // Index into the devices' per-instance tables (0; messages print it plus 1).
    const int32_t instanceNumber;
    int32_t numberValue = 0;
    std::atomic<int32_t> state {kIdle};
    // The runner served, null while detached; written through setRunner, which gives the hand-over
    // the same runner.
    EngineRunner* runner = nullptr;
    // A device that an input uses changed: the runner's queued blocks are to be flushed.
    std::atomic<bool> inputRestartPending {false};
    // The block hand-over; its runner and primed flag come first.
    BlockHandOver handover;
    int32_t handoverValues[2] = {0, 0};
    bool handoverFlag = false;
    int32_t deviceMarkers[2] = {-2, -2};
    bool deviceMarkerFlag = false;
    int32_t referenceMarker = -1;
    float referenceLevel = -1.0f;
    int32_t referenceCount = 0;
    int32_t targetValue = 0;
    bool targetFlag = false;
    // The audio input thread's placement in the attached processor's placements in force, as the
    // attach found it right after the runner's start; no table (null) before an attach or after
    // one whose start failed. It names the processor's placement table and the thread's record in
    // it rather than pointing at the record's values: the settings rewrite those values while the
    // threads run, and only the table gives a consistent copy of them. The engine's threads are
    // placed through setThreadPlacements.
    PlacementSetting lastTargetValues;
    bool targetFlags[3] = {false, false, false};
    // Slots 0 and 1 serve the two inputs, 2 to 5 the four outputs; each list is null until the
    // first attach builds it.
    EngineSlot slots[kIoSlotCount];
    // The instance's ASIO choices: the selected ASIO driver and the ASIO block-size override.
    struct AsioSettings {
        DeviceInterface<int32_t> driver {-1};
        DeviceInterface<int32_t> blockSize {-1};
    };
    AsioSettings asioSettings;
    // The service step's five flags: the last routing of Input 2 (added to Input, Input's
    // backup), then three the step keeps clear.
    bool input2Mixed = false;
    bool input2Backup = false;
    bool serviceFlags[3] = {false, false, false};
    // The service step's three values; the second is when the record started running, in
    // performance-counter nanoseconds, which needs 64 bits (32 would wrap within seconds).
    int32_t serviceValue = 0;
    int64_t startedAt = 0;
    int32_t serviceCount = 0;
    // A flush is to follow the next block / is to happen at the start of the next step; a
    // flush was taken and the runner's resynchronisation after it is still to run.
    bool flushPending = false;
    bool flushNow = false;
    bool resyncPending = false;
    // The ASIO host whose block size is the raw granule (null: the process's host).
    const class AsioIO* asioHost = nullptr;

    // The list of an input slot / an output slot, or null before the attach.
    EngineInputList* inputList(int slot);
    EngineTargetList* targetList(int slot);
    // The slot record that serves an I/O kind (kinds 0 to 5: slots 4, 3, 0, 1, 2, 5); null for
    // any other kind. Any thread: the records live as long as the instance record.
    EngineSlot* slotForKind(int kind);
    const EngineSlot* slotForKind(int kind) const;

    // Serves a runner, or none with null; the hand-over takes the same runner.
    void setRunner(EngineRunner* served);
    // The runner's block ring and its processor, or null while no runner is served.
    InputBlockSink* sink() const;
    ProcessorLink* processor() const;

    // Attaches the runner: resets the record (state 6, then 0), builds the missing record lists,
    // links and starts the runner, prepares the processing for its rate and primes it with
    // silence, and sets state 1. Exceptions while building are caught and reported; the record
    // is left idle and unattached then. True when the record was attached; false also for a null
    // runner, which leaves the record untouched. withGui and start go to the runner's start
    // unchanged.
    bool attachRunner(EngineRunner* served, bool withGui, InstanceStartInfo* start = nullptr);
    // The start (state 1 on the service thread): every list's values in effect and the slots'
    // values reset, so that every record is claimed and opened afresh; every output restarts.
    void beginRunning();
    // One device step (both engine mutexes held by the caller): the claim cycle of every record,
    // the slots' values and ready flags, the targets' streams, the Input 2 routing and the ASIO
    // choices.
    void deviceStep(SoundCardEngine& engine);
    // Each slot's summary of its targets.
    void refreshSlotSummaries();
    // The stop (state 4 to 5 on the overseer thread): every request dropped, the device step run,
    // and then the channels of every record whose release is pending (a release the device step
    // holds for its fade-out) released and its device forgotten.
    void takeOutOfService(SoundCardEngine& engine);
    // The frames every contributing input can deliver now; 0 when none can say or the least is
    // below 1.
    int inputFramesReady(bool raw);
    // The reference output of the drift correction (the FM output when its first device is open,
    // else the Normal output); false unless its device runs and its first channel is set.
    // refNegative: the first target of an output with an open device has a negative requested
    // rate or a failed stream (negative stream status), both in effect.
    bool queryIoState(IoState& out);
    // Decides the drift correction of every running device against the reference's clock and
    // sets up the readers' resamplers (service step, both engine mutexes held).
    void validateTargets();
    // The engine's service step: flush, drift settings, output restarts, the block of the ready
    // input frames and the bookkeeping around it. A mutex that cannot be had within 1000 ms makes
    // the step skip everything it would have done under it.
    void serviceStep(const EngineLocks& locks);
    // After a device's state changed: every target on it sets its stream up again; a device of an
    // input asks for a flush.
    void flagUsers(SoundCardDevice* device);
    // The text the user sees for an I/O kind, its first record's status text, copied into out
    // (size bytes, at least 1; cut to size - 1 characters) without taking memory; returns its
    // length (0: no text).
    std::size_t copyIoStatusText(int kind, char* out, std::size_t size) const;
    // Whether an I/O kind is served: its slot is ready (its first record's device runs and
    // carries the record's channels). Any thread.
    bool ioServed(int kind) const;

private:
    void serviceRecord(SoundCardEngine& engine, RouteRecord& record, bool isInput);
    // An output whose channels are to be released while its device plays them fades them out
    // first: true while the fade-out still plays (the release waits), false once it has (or
    // nothing plays, or the wait is over).
    bool fadesOutBeforeRelease(EngineTargetRecord& target);
    // The parts of the service step: the flush of the runner's ring and the resynchronisation
    // after it, the drift settings in and reports out, the output restarts, the frames each reader
    // takes for a block of n frames, and the readers moved on after it.
    bool takeFlush();
    void resyncAfterFlush();
    void exchangeDrift();
    void restartOutputs(bool force);
    void prepareTakes(int n);
    void advanceReaders(int n);
    bool recordServed(RouteRecord& record, bool isInput) const;
    // Whether Input or an output has a record on the device.
    bool roadUses(const SoundCardDevice* device);
    void applyInput2Routing();
    void resyncInputs();

    int pendingDropped_ = 0;
    int pendingSinceMark_ = 0;
};
