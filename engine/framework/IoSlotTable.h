#pragma once

#include <cstdint>

class SoundCardInstanceRecord;

// The output devices as framework B's buffer-fill watchdogs reach them: the I/O's first engine
// target record (deviceFor), the I/O hub's fill query on it and the restart request to its
// device. The instance implements it over its hub and the sound-card engine's target table;
// tests put a fake in its place. Called on the collect thread: no allocation, no waiting.
class IoSlotTable {
public:
    static constexpr int kPositions = 6;
    // The engine slot that serves each I/O position: the engine keeps its slots in the order
    // Input, Input 2, Normal output, Low latency output, FM output, Streaming output.
    static constexpr int32_t kEngineSlotOfPosition[kPositions] = {4, 3, 0, 1, 2, 5};

    virtual ~IoSlotTable() = default;
    // The device record that serves I/O position `kind` (0..5): the first target record of the
    // engine slot kEngineSlotOfPosition[kind]. Null for a position outside 0..5 and while the
    // engine holds no record of the instance. The record is good for the query under way:
    // bufferFill and requestRestart ask for it and use it at once.
    virtual SoundCardInstanceRecord* deviceFor(int32_t kind) = 0;
    // The fill of the output's device buffer (0..1 of two blocks) and the status of the I/O
    // (callers start both at 0): -1 or -2 while the device answered for a connection that runs,
    // other values otherwise. True when the device answered.
    virtual bool bufferFill(int32_t kind, float& fill, int32_t& status) = 0;
    // Asks the sound-card engine to restart the output's device (nothing without a device).
    virtual void requestRestart(int32_t kind) = 0;
};
