#include "engine/instance/TargetSlots.h"

const PlacementRole kPlacementRoles[TargetSlots::kEntries] = {
    {"framework B slot 0 chain thread", false},  {"framework B slot 0 second thread", false},
    {"framework B slot 1 chain thread", false},  {"framework B slot 1 second thread", false},
    {"framework B slot 2 chain thread", false},  {"framework B slot 2 second thread", false},
    {"framework B slot 3 chain thread", false},  {"framework B slot 3 second thread", false},
    {"framework B slot 4 chain thread", false},  {"framework B slot 4 second thread", false},
    {"framework B slot 5 chain thread", false},  {"framework B slot 5 second thread", false},
    {"framework B slot 6 chain thread", false},  {"framework B slot 6 second thread", false},
    {"framework A slot 0 chain thread", false},  {"framework A slot 0 second thread", false},
    {"framework A slot 1 chain thread", false},  {"framework A slot 1 second thread", false},
    {"framework A slot 2 chain thread", false},  {"framework A slot 2 second thread", false},
    {"sound-card device service", true},         {"GUI and low-priority threads", true},
    {"audio input", false},                      {"audio recombination", false},
    {"no thread", false},
};

void TargetSlots::fill(int /*count*/, const CpuPlacement& value)
{
    for (CpuPlacement& entry : entries)
        entry = value;
}

CpuPlacement defaultPlacement(int entry)
{
    const bool forced = entry >= 0 && entry < TargetSlots::kEntries && kPlacementRoles[entry].forcedByDefault;
    return CpuPlacement{kCpuCoreAny, 0x00000000FFFFFFFFull, forced};
}
