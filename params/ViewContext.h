#pragma once

#include <cstdint>

// The record that the caller of the state export and of item commands keeps for one display.
struct ViewContext {
    // The display slot 0 .. 30 whose state is exported (negative: no particular slot).
    int32_t slot = 0;
    // Export everything now; set by an item command it handled.
    uint8_t force = 0;
    // Export everything now; set by the caller.
    uint8_t force2 = 0;
    // Outcome of the last load command.
    uint8_t loadSucceeded = 0;
    uint8_t loadFailed = 0;
    // Outcome of the last save command (new preset, or new texts for a listed preset).
    uint8_t saveSucceeded = 0;
    uint8_t saveFailed = 0;
    // Outcome of the last delete command.
    uint8_t deleteSucceeded = 0;
    uint8_t deleteFailed = 0;
    // Size of the display that sent the last scope command: width 0..2048 (0 when the height
    // is 0), height 0..2047.
    int32_t displayWidth = 0;
    int32_t displayHeight = 0;

    // True when either force flag asks for a full export.
    bool forced() const { return force != 0 || force2 != 0; }
};
