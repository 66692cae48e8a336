#pragma once

#include "dsp/chain/DiffMonitor.h"

// The difference monitor of one chain slot as the framework keeps it, with the slot's storage in
// the chain context: the chain's monitor, which gives a set it still holds back to its pool when
// it goes (a block that failed between the monitor's capture and apply leaves one held until the
// pool's next reset).
//
// Threads: made and destroyed with the chain context's slot storage (off the audio path), while
// the pool it names still lives.
class ChainDiffMonitor final : public DiffMonitor {
public:
    ChainDiffMonitor() = default;
    // Gives heldSet back to pool when both are set.
    ~ChainDiffMonitor() override;
};
