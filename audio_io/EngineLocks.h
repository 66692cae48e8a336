#pragma once

#include "audio_io/AudioMutex.h"

#include <atomic>

// What the engine's service step works with, handed to it together: the device mutex (device
// objects' channel tables and the delivery into the output rings; device callbacks only try it),
// the service mutex (held by the service step for the whole step, taken before the device mutex)
// and the work-pending flag (the service thread runs its next pass at once while it is set). The
// three stay where the engine keeps them; this only names them for the step.
struct EngineLocks {
    AudioMutex& deviceMutex;
    AudioMutex& serviceMutex;
    std::atomic<bool>& workPending;
};
