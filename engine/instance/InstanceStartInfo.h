#pragma once

#include <cstdint>

class EnginePort;
struct UserPathSources;

// The start record of an instance: what the program start hands through the runner and the
// model to the processor's constructor (which may get none). frameworkBOption,
// engineInstanceRecord, instanceNumber and channel are the record's fields in their order;
// channel, its last word, is the one the engine's attach clears and the constructor links into
// the hub as the engine instance index with the engine record; pathSources is the tests' seam
// for the user paths and stays null in the program.
struct InstanceStartInfo {
    // Kept by framework B's chain blocks (0 from the program start).
    int32_t frameworkBOption = 0;
    // The sound-card engine's record of this instance (the engine the I/O hub delivers to).
    EnginePort* engineInstanceRecord = nullptr;
    // The instance's number: 0 for the first.
    int32_t instanceNumber = 0;
    // The channel word: -1 as the program start leaves it, 0 once an engine attach has taken the
    // instance. The constructor hands it to the hub as its engine instance index. (The program
    // builds the processor before it attaches it, so there the attach gives the hub its 0.)
    int32_t channel = -1;
    // Where the processor's user paths look (null: the running system's own). Tests only.
    const UserPathSources* pathSources = nullptr;
};
