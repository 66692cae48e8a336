#pragma once

#include "audio_io/ThreadPlacementSlot.h"
#include "platform/CSimpleThread.h"

#include <atomic>

// The sound-card engine's hand-over thread: the thread itself, the flag it sets when it ends
// (the shutdown wakes it until it is set) and its CPU placement.
struct HandoverThreadRecord {
    CSimpleThread handle;
    // Cleared by the set-up just before the thread starts; set by the thread as it ends.
    std::atomic<bool> exited {false};
    ThreadPlacementSlot placement;
};
