#pragma once

#include <cstdint>

// How far a level of a persistent scope picture falls in one pass: entry v is the level that v
// becomes. Shared by the displays whose pictures fade (the waveform scope in persistent mode and
// the composite-signal display). A level of 207 that is not drawn again is gone after 38 passes.
extern const uint8_t persistenceDecayTable[256];
