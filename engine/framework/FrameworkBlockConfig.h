#pragma once

#include "engine/framework/BlockConfiguration.h"

#include <cstdint>

// A framework's pending block configuration, as its caller last wrote it: the chain slots in use
// (0: the submitting thread runs every block itself), then the 14 values of the block
// configuration. The 14 values become the active configuration, which governs the cutting, at
// a launch (or at once while no frame is gathered); the chain slots have no active copy and are
// always read from here.
struct FrameworkBlockConfig {
    int32_t chainSlots = 1;
    BlockConfiguration values;
};
