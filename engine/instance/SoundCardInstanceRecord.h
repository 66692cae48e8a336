#pragma once

#include <cstdint>

// The engine's record of one of the eight targets of an engine slot, with its device slot, as
// the I/O hub's fill query and the collect steps' restart request see it. The sound-card engine
// implements it. Every value read is one word or byte that the engine's threads may change
// meanwhile.
class SoundCardInstanceRecord {
public:
    virtual ~SoundCardInstanceRecord() = default;

    // Asks the engine to restart the device behind the target; a device error text is kept as
    // the device's last error first, so that it stays on display after the restart. Without a
    // device nothing happens. Takes no lock.
    void requestDeviceRestart();

    // The engine slot of the record, 0..5.
    virtual int32_t engineSlot() const = 0;
    // The slot's status text (its own override text, else its device's error text) is non-empty.
    virtual bool hasStatusText() const = 0;
    // A device serves the target, and its stream index (negative when none).
    virtual bool hasDevice() const = 0;
    virtual int32_t streamIndex() const = 0;
    // The device's fill query of the stream: count = block length B, sum = frames between read
    // and write position (0..2B); idle when the device is not running or has no entry for the
    // stream. True when the fill was reported.
    virtual bool queryFill(int32_t& count, int32_t& sum, bool& idle) = 0;
    // Sets the device's restart request.
    virtual void requestRestart() = 0;
    // The device's current error text (never null) and its kept last error.
    virtual const char* deviceErrorText() const = 0;
    virtual void setLastError(const char* text) = 0;
};
