#pragma once

// The shape of the sound-card engine's bookkeeping, shared by its records, lists and devices.

// The engine serves one processing instance per process.
inline constexpr int kEngineInstances = 1;
// I/O slots of an instance and records (targets) per slot.
inline constexpr int kIoSlotCount = 6;
inline constexpr int kRecordsPerSlot = 8;
// Channels of one device side.
inline constexpr int kDeviceChannels = 64;
// Frames of one input block between the engine and the processing (interleaved stereo), and the
// most that one service step hands over.
inline constexpr int kMaxBlockFrames = 4096;
inline constexpr int kMaxHandOverFrames = 2048;
// Waits of the engine's threads on its mutexes, in milliseconds.
inline constexpr int kEngineMutexWaitMs = 1000;

// I/O slots of the engine, in slot order.
enum IoSlot : int {
    kSlotInput = 0,
    kSlotInput2 = 1,
    kSlotNormalOutput = 2,
    kSlotLowLatencyOutput = 3,
    kSlotFmOutput = 4,
    kSlotStreamingOutput = 5,
};

// I/O kinds, the numbers by which the I/O hub and the rest of the system name an I/O.
enum IoKind : int {
    kKindFmOutput = 0,
    kKindLowLatencyOutput = 1,
    kKindInput = 2,
    kKindInput2 = 3,
    kKindNormalOutput = 4,
    kKindStreamingOutput = 5,
};

// The index of the slot that serves an I/O kind (kinds 0 to 5 give slots 4, 3, 0, 1, 2, 5); -1
// for any other kind. The instance record's slotForKind gives the slot record itself.
constexpr int slotIndexForKind(int kind)
{
    constexpr int slots[6] = {kSlotFmOutput, kSlotLowLatencyOutput, kSlotInput,
                              kSlotInput2, kSlotNormalOutput, kSlotStreamingOutput};
    return kind >= 0 && kind < 6 ? slots[kind] : -1;
}

// The I/O kind of a slot (slots 0 to 5 give kinds 2, 3, 4, 1, 0, 5); -1 for any other slot.
constexpr int kindForSlot(int slot)
{
    constexpr int kinds[6] = {kKindInput, kKindInput2, kKindNormalOutput,
                              kKindLowLatencyOutput, kKindFmOutput, kKindStreamingOutput};
    return slot >= 0 && slot < 6 ? kinds[slot] : -1;
}

// The user's name of an I/O kind, as the main loop reports its error texts.
constexpr const char* ioKindName(int kind)
{
    switch (kind) {
    case kKindFmOutput: return "FM output";
    case kKindLowLatencyOutput: return "Low latency output";
    case kKindInput: return "Input";
    case kKindInput2: return "Input 2";
    case kKindNormalOutput: return "Normal output";
    case kKindStreamingOutput: return "Streaming output";
    default: return "Unknown I/O";
    }
}
