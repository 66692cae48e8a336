#pragma once

#include "platform/ThreadPlacement.h"

#include <cstdint>

// An instance's table of thread CPU placements: 25 entries, one per placed thread, indexed by the
// thread's role (kPlacementRoles). The processor keeps two: placementSettings, which the settings
// edit, and activePlacements, which the threads apply and the settings commit brings up to date.
// The entries are twelve pairs {main, second} and one more. Each holds its three values (core,
// mask, forced) as the typed placement record the threads apply, not as three doubles: the mask
// is an integer bit mask (one bit per processor, shown in hexadecimal), and every reader hands
// the record as it is to applyThreadCpuPlacement, with no conversion on the way.
struct TargetSlots {
    static constexpr int kEntries = 25;
    // Entry 2k: the chain thread of framework B's slot k; 2k + 1 its second thread (k = 0..6).
    static constexpr int kFrameworkBFirst = 0;
    // Entries 14..19: framework A's three slots in the same way.
    static constexpr int kFrameworkAFirst = 14;
    // The sound-card engine's device-service thread.
    static constexpr int kOverseerEntry = 20;
    // The GUI thread and the other low-priority threads (the scheduler thread among them).
    static constexpr int kGuiEntry = 21;
    // The audio input thread (the sound-card engine's hand-over thread); the I/O hub watches it.
    static constexpr int kAudioInputEntry = 22;
    // The audio recombination thread: the runner's processing thread and the collect threads.
    static constexpr int kRecombinationEntry = 23;

    CpuPlacement entries[kEntries];

    // Every entry becomes value; the count is not consulted (callers pass 25).
    void fill(int count, const CpuPlacement& value);
    // The same for the second table.
    void fillAlt(int count, const CpuPlacement& value) { fill(count, value); }
};

// The placement with which construction starts every entry before the defaults: core -1, mask 0,
// not forced (no thread reads an entry while it holds this).
inline constexpr CpuPlacement kBlankPlacement{-1, 0, false};

// Who applies each entry, and whether the default pins it (the flag only matters once a core is
// chosen: the default core is "any").
struct PlacementRole {
    const char* thread;
    bool forcedByDefault;
};
extern const PlacementRole kPlacementRoles[TargetSlots::kEntries];

// The default of entry i: any core, the lower 32 processors as mask, forced as its role says.
CpuPlacement defaultPlacement(int entry);
