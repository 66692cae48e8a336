#include "platform/NetworkAdapters.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace {

NetworkAdapterEntry& entryFor(std::vector<NetworkAdapterEntry>& list, const char* name)
{
    for (NetworkAdapterEntry& entry : list) {
        if (entry.name == name)
            return entry;
    }
    NetworkAdapterEntry entry;
    entry.name = name;
    entry.ipv4 = "0.0.0.0";
    entry.ipv6 = "::0";
    entry.index = static_cast<int32_t>(if_nametoindex(name));
    list.push_back(entry);
    return list.back();
}

} // namespace

std::vector<NetworkAdapterEntry> listNetworkAdapters()
{
    std::vector<NetworkAdapterEntry> list;
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0)
        return list;
    for (const ifaddrs* a = all; a != nullptr; a = a->ifa_next) {
        if (a->ifa_name == nullptr)
            continue;
        NetworkAdapterEntry& entry = entryFor(list, a->ifa_name);
        if (a->ifa_addr == nullptr)
            continue;
        char text[INET6_ADDRSTRLEN] = {};
        if (a->ifa_addr->sa_family == AF_INET && entry.ipv4 == "0.0.0.0") {
            const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
            if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr)
                entry.ipv4 = text;
        } else if (a->ifa_addr->sa_family == AF_INET6 && entry.ipv6 == "::0") {
            const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
            if (inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text) != nullptr)
                entry.ipv6 = text;
        }
    }
    freeifaddrs(all);
    return list;
}
