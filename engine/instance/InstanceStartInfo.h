#pragma once

#include <cstdint>

class EnginePort;
struct UserPathSources;

// The start record of an instance: what the program start hands through the runner and the
// model to the processor's constructor (which may get none).
//
// The record carries no engine slot number of its own: the hub delivers each connection kind to
// the engine slot that kind always has, so a slot number from the start record (0 from every
// attach, -1 without a record) would be written to the hub and read by nothing.
struct InstanceStartInfo {
    // Kept by framework B's chain blocks (0 from the program start).
    int32_t frameworkBOption = 0;
    // The sound-card engine's record of this instance (the engine the I/O hub delivers to).
    EnginePort* engineInstanceRecord = nullptr;
    // The instance's number: 0 for the first.
    int32_t instanceNumber = 0;
    // Where the processor's user paths look (null: the running system's own). Tests only.
    const UserPathSources* pathSources = nullptr;
};
