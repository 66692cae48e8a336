#pragma once

#include "params/MeterHistory.h"

// The entry a history's writer appended last (the ring's last entry while nothing was appended),
// for the tests to look at what a block recorded.
inline MeterHistory::Entry newestEntry(const MeterHistory& history)
{
    return history.entry(history.writePosition() - 1);
}
