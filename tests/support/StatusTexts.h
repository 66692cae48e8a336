#pragma once

#include <string>

#include "audio_io/DeviceSlot.h"
#include "audio_io/SoundCardEngine.h"

// The status texts the engine hands the read-outs through its bounded copies, as strings for
// the tests to compare.
inline std::string ioStatusText(const SoundCardEngine& engine, int kind)
{
    char text[256];
    engine.copyIoStatusText(kind, text, sizeof text);
    return text;
}

inline std::string statusText(const DeviceSlot& slot)
{
    char text[256];
    slot.copyStatusText(text, sizeof text);
    return text;
}
