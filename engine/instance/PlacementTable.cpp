#include "engine/instance/PlacementTable.h"

void PlacementTable::fill(const CpuPlacement& value)
{
    for (int p = 0; p < 12; ++p) {
        records[2 * p] = value;
        records[2 * p + 1] = value;
    }
    records[24] = value;
}

void PlacementTable::copyFrom(const PlacementTable& other)
{
    for (int p = 0; p < 12; ++p) {
        records[2 * p] = other.records[2 * p];
        records[2 * p + 1] = other.records[2 * p + 1];
    }
    records[24] = other.records[24];
}
