#pragma once

#include "audio_io/BlockHandOver.h"
#include "audio_io/DeviceInterface.h"
#include "audio_io/EngineLayout.h"
#include "audio_io/EngineLocks.h"
#include "audio_io/IoSlotRecord.h"
#include "audio_io/PlacementSetting.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class EngineInputList;
class EngineTargetList;
class EngineTargetRecord;
class InputBlockSink;
class ProcessorLink;
class RouteRecord;
class RunnerAttach;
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

    // Index into the devices' per-instance tables (0).
    const int32_t instanceNumber;
    std::atomic<int32_t> state {kIdle};
    // The runner served: its block ring and its processor. Null while detached. Written through
    // setRunner, which gives the hand-over the same runner.
    InputBlockSink* sink = nullptr;
    ProcessorLink* processor = nullptr;
    // A device that an input uses changed: the runner's queued blocks are to be flushed.
    std::atomic<bool> restartRequested {false};
    BlockHandOver handOver;
    // The audio input thread's placement in the attached processor's placements in force, as the
    // attach found it right after the runner's start; no table before an attach (or after one
    // whose start failed). The engine's threads are placed through setThreadPlacements.
    PlacementSetting lastTargetValues;
    IoSlotRecord slots[kIoSlotCount];
    // A flush is to follow the next block / is to happen at the start of the next step.
    bool flushPending = false;
    bool flushNow = false;
    // The last routing of Input 2: added to Input, Input's backup.
    bool input2Mixed = false;
    bool input2Backup = false;
    // The instance's ASIO driver choice and block-size choice.
    DeviceInterface<int32_t> asioDriverChoice {-1};
    DeviceInterface<int32_t> asioBlockSizeChoice {-1};
    // When the record started running (performance-counter nanoseconds).
    int64_t startedAt = 0;
    // The ASIO host whose block size is the raw granule (null: the process's host).
    const class AsioIO* asioHost = nullptr;

    // The list of an input slot / an output slot, or null before the attach.
    EngineInputList* inputList(int slot);
    EngineTargetList* targetList(int slot);

    // Serves a runner (its block ring and its processor), or none with two nulls; the hand-over
    // takes the same runner.
    void setRunner(InputBlockSink* blockSink, ProcessorLink* link)
    {
        sink = blockSink;
        processor = link;
        handOver.runner = blockSink;
    }

    // Attaches the runner: resets the record (state 6, then 0), builds the missing record lists,
    // links and starts the runner, prepares the processing for its rate and primes it with
    // silence, and sets state 1. Exceptions while building are caught and reported; the record
    // is left idle and unattached then. True when the record was attached. withGui and start go
    // to the runner's start unchanged.
    bool attachRunner(RunnerAttach& attach, InputBlockSink* blockSink, ProcessorLink* link, bool withGui,
                      InstanceStartInfo* start = nullptr);
    // The start (state 1 on the service thread): every list's values in effect and the slots'
    // values reset, so that every record is claimed and opened afresh; every output restarts.
    void beginRunning();
    // One device step (both engine mutexes held by the caller): the claim cycle of every record,
    // the slots' values and ready flags, the targets' streams, the Input 2 routing and the ASIO
    // choices.
    void deviceStep(SoundCardEngine& engine);
    // Each slot's summary of its targets.
    void refreshSlotSummaries();
    // The stop (state 4 to 5 on the overseer thread): every request dropped and every claimed
    // channel released.
    void takeOutOfService(SoundCardEngine& engine);
    // The frames every contributing input can deliver now; 0 when none can say or the least is
    // below 1.
    int inputFramesReady(bool raw);
    // The reference output of the drift correction (the FM output when its first device is open,
    // else the Normal output); false unless its device runs and its first channel is set.
    bool queryIoState(IoState& out);
    // Decides the drift correction of every running device against the reference's clock and
    // sets up the readers' resamplers (service step, both engine mutexes held).
    void validateTargets();
    // The engine's service step: flush, drift settings, output restarts, the block of the ready
    // input frames and the bookkeeping around it. A mutex that cannot be had within 1000 ms makes
    // the step skip everything it would have done under it.
    void serviceStep(EngineLocks& locks);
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

    bool resyncPending_ = false;
    int pendingDropped_ = 0;
    int pendingSinceMark_ = 0;
};
