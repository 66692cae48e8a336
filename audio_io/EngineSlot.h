#pragma once

#include "audio_io/DeviceInterface.h"
#include "audio_io/DriftControlBlock.h"
#include "audio_io/EngineRecordList.h"

#include <atomic>
#include <cstdint>
#include <memory>

class SoundCardDevice;

// One I/O slot of the engine-side instance: the slot's own tracked values, its record list, a
// summary of its first target, its ready and restart flags and its copy of the drift-control block
// through which the service step exchanges drift correction with the processing side.
struct EngineSlot {
    EngineSlot() = default;
    EngineSlot(const EngineSlot&) = delete;
    EngineSlot& operator=(const EngineSlot&) = delete;

    // Slot values kept for the settings side (reset with the instance, applied every device step).
    DeviceInterface<int32_t> firstValue {0};
    DeviceInterface<int32_t> secondValue {0};
    // The slot is in use: every device step copies target 0's enabled value in effect.
    DeviceInterface<bool> enabled {false};
    DeviceInterface<int32_t> slotChannels[2] {DeviceInterface<int32_t>(0), DeviceInterface<int32_t>(0)};
    DeviceInterface<float> floatValue {0.0f};
    DeviceInterface<int32_t> kindCode {0};
    // The record list: created when the instance is attached; lives as long as the record.
    std::unique_ptr<EngineRecordList> list;
    // Summary of target 0, refreshed by the engine's service thread. The six fields after the list
    // are the ones the attach clears, in this order: a flag, the device, a flag, two channels and
    // the ready flag (false, null, false, -1, -1, false). The device is a pointer where a 32-bit
    // build keeps it in an int32: it is compared and followed, never counted, and null is the 0
    // that both the constructor and the attach give it.
    bool targetKindFlag = false;
    SoundCardDevice* targetDevice = nullptr;
    bool targetsReady = false;
    int32_t targetChannels[2] = {0, 0};
    // The slot's input or output runs.
    std::atomic<bool> ready {false};
    // The output is to be restarted by the next service step: the flag that follows the last one
    // the attach clears, which the hand-over thread sets as the record starts running. The
    // overseer and the service step both set it and the service step takes it, so it is atomic
    // (a plain flag written by two threads is a data race).
    std::atomic<bool> restartPending {false};
    DriftControlBlock drift;

    // Sets the values in effect (clearCurrent) or the requests (clearCommitted) to the reset values:
    // -1 for the two values and the channels, false, -1.0, 0.
    void resetValues(bool clearCurrent, bool clearCommitted);
    // Brings the first, second, float and kind values into effect.
    void applyValues();
};
