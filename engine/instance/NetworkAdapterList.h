#pragma once

#include "platform/NetworkAdapters.h"

#include <cstdint>
#include <vector>

// The machine's network adapters as the settings pages list them, read from the system on the
// first count request (not at construction). The settings thread only.
class NetworkAdapterList {
public:
    // The number of entries; the first call reads the system's list.
    int32_t count();
    // A copy of entry index of the list as the last count read it; outside it (before the first
    // count every index is) "Invalid index", "0.0.0.0", "::0" with index -1.
    NetworkAdapterEntry entry(int32_t index) const;

    bool listed() const { return listed_; }

private:
    bool listed_ = false;
    std::vector<NetworkAdapterEntry> adapters_;

public:
    // The socket library needs no start-up on this system: always true.
    bool winsockStarted = true;
};
