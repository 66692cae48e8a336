#pragma once

#include "audio_io/PlacementSetting.h"

#include <cstdint>

// The CPU placement of one of the sound-card engine's threads: whether it follows a setting, the
// setting it follows (no table at first), and what it applied last. The thread re-applies its
// placement at the top of each of its cycles while `enabled` is set and the setting names a table,
// and only when it differs from what it applied last.
//
// `enabled` and `settings` are written by SoundCardEngine::setThreadPlacements under the engine's
// placement mutex; the last three fields belong to the thread alone.
struct ThreadPlacementSlot {
    bool enabled = false;
    PlacementSetting settings;
    // The affinity mask applied last; -1 (all ones) while none has been applied.
    int32_t appliedMask = -1;
    // The ideal processor applied last; -1 while none.
    int32_t appliedIdealProcessor = -1;
    // Whether a placement other than "anywhere" was asked for and applied.
    bool active = false;
};
