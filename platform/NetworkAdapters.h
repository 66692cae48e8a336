#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One network adapter of the machine as the settings pages list it: its name, its first IPv4
// and first IPv6 address as text ("0.0.0.0" and "::0" when it has none) and its interface
// index.
struct NetworkAdapterEntry {
    std::string name;
    std::string ipv4;
    std::string ipv6;
    int32_t index = -1;
};

// Reads the machine's adapters, one entry per interface in the order the system reports them.
// Empty when the system list cannot be read. Allocates; not for the audio path.
std::vector<NetworkAdapterEntry> listNetworkAdapters();
