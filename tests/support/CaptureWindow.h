#pragma once

#include "core/CaptureRing.h"

#include <cstdint>

// A reader's whole copy of a window from a capture ring: the slot's storage held for the copy,
// the copy made, the storage let go. True when the copy can be trusted (CaptureRing::copyHeldWindow).
inline bool copyWindow(CaptureRing& ring, int slot, float* values, int32_t n, int32_t first, int32_t end,
                       int32_t margin)
{
    CaptureStorage* held = ring.hold(slot);
    const bool intact = ring.copyHeldWindow(slot, held, values, n, first, end, margin);
    ring.release(slot, held);
    return intact;
}
