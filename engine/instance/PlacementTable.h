#pragma once

#include "platform/ThreadPlacement.h"

// An instance's table of thread placements: 12 pairs {main, secondary} (pair p = records 2p and
// 2p + 1; pair w serves chain slot w) and one single record 24. Named records: 21 the GUI thread
// (applied to the scheduler thread), 22 the sound-card engine, 23 the audio recombination thread
// (the processing thread).
struct PlacementTable {
    static constexpr int kRecords = 25;
    static constexpr int kSchedulerRecord = 21;
    static constexpr int kEngineRecord = 22;
    static constexpr int kProcessingRecord = 23;

    CpuPlacement records[kRecords];

    // Every record becomes value (the count argument of the callers is not used).
    void fill(const CpuPlacement& value);
    // Copies another table record by record: the pairs in order, then record 24.
    void copyFrom(const PlacementTable& other);
};
