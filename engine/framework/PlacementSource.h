#pragma once

#include "platform/ThreadPlacement.h"

// The thread placements in force, as the real-time threads read them once per block: the
// instance's committed placement table, which the settings commit may rewrite meanwhile. A read
// never waits; it may fail while a commit is under way, and the thread then keeps what it applied
// last until its next block.
class PlacementSource {
public:
    virtual ~PlacementSource() = default;
    // Record `record` (0..24) of the table; false when no consistent copy could be had now.
    virtual bool placement(int record, CpuPlacement& out) const = 0;
};
