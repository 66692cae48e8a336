#pragma once

#include "engine/framework/IoSlotTable.h"

#include <atomic>
#include <cstdint>
#include <memory>

class IoHub;
class SoundCardEngine;

// The outputs as the buffer-fill watchdogs of framework B's output stage and the history
// recording of the block driver reach them in the running program: the first target record of
// the output's engine slot, its device's fill query through the I/O hub (IoHub::bufferFill, which
// turns the answer into the status codes), and the restart request to that device.
//
// Threads: bufferFill and requestRestart on the collect thread and the processing thread, without
// waiting or allocating: the record lists of the engine's instance record live as long as the
// engine, and a device is released only after two overseer passes in which no record used it,
// far longer than one query. close() runs on the thread that stops the audio road, after the
// framework's link to this table has been cleared; it waits (at most 2 s) for a query still under
// way, so the table may go right after.
class EngineOutputSlots : public IoSlotTable {
public:
    EngineOutputSlots(SoundCardEngine& engine, IoHub& hub);
    ~EngineOutputSlots() override;
    EngineOutputSlots(const EngineOutputSlots&) = delete;
    EngineOutputSlots& operator=(const EngineOutputSlots&) = delete;

    // The first target record of the engine slot that serves position `kind`, through this
    // table's own view of it (one per position); null for a kind outside 0..5 or an engine
    // without its instance record.
    SoundCardInstanceRecord* deviceFor(int32_t kind) override;
    // The hub's fill query on the output's first target record (deviceFor); nothing (status and
    // fill as the caller set them) for a kind outside 0..5, an engine without its instance
    // record, or after close().
    bool bufferFill(int32_t kind, float& fill, int32_t& status) override;
    // Sets the restart request of the device that serves the output's first target record (the
    // engine's overseer restarts it); nothing without a device.
    void requestRestart(int32_t kind) override;

    // Refuses every later query and waits for those under way.
    void close();

private:
    class Target;

    SoundCardEngine& engine_;
    // The views deviceFor hands out, one per position (deleted with the table).
    std::unique_ptr<Target> targets_[kPositions];
    IoHub& hub_;
    std::atomic<bool> closed_{false};
    std::atomic<int32_t> inFlight_{0};
};
