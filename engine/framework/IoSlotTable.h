#pragma once

#include <cstdint>

// The output devices as framework B's buffer-fill watchdogs reach them: the I/O's first engine
// target record, the I/O hub's fill query on it and the restart request to its device. The
// instance implements it over its hub and the sound-card engine's target table; tests put a fake
// in its place. Called on the collect thread: no allocation, no waiting.
class IoSlotTable {
public:
    virtual ~IoSlotTable() = default;
    // The fill of the output's device buffer (0..1 of two blocks) and the status of the I/O
    // (callers start both at 0): -1 or -2 while the device answered for a connection that runs,
    // other values otherwise. True when the device answered.
    virtual bool bufferFill(int32_t kind, float& fill, int32_t& status) = 0;
    // Asks the sound-card engine to restart the output's device (nothing without a device).
    virtual void requestRestart(int32_t kind) = 0;
};
