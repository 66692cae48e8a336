#include "app/util/CIpWhitelist.h"
#include "platform/TcpSocket.h"

#include <gtest/gtest.h>

namespace {

// The whitelist's answer for a peer written as a dotted address, as the console hands it over:
// in host byte order.
bool allows(const CIpWhitelist& whitelist, const char* peer)
{
    uint32_t address = 0;
    EXPECT_TRUE(ipv4FromText(peer, address)) << peer;
    return whitelist.isAllowed(address);
}

} // namespace

TEST(CIpWhitelist, NotationsAndMatches)
{
    const struct {
        const char* list;
        const char* peer;
        bool allowed;
    } cases[] = {
        {"127.0.0.1", "127.0.0.1", true},
        {"127.0.0.1", "127.0.0.2", false},
        {"192.*.*.*", "192.168.7.9", true},
        {"192.*.*.*", "193.168.7.9", false},
        {"192.0.0.0/8", "192.1.2.3", true},
        {"192.0.0.0/8", "191.255.255.255", false},
        {"192/8", "192.200.0.1", true},
        {"192/8", "10.0.0.1", false},
        {"127.0.0.1, 192.168.100.101", "192.168.100.101", true},
        {"127.0.0.1, 192.168.100.101", "192.168.100.102", false},
        {"127.0.0.1/32", "127.0.0.1", true},
        {"10.1.0.0/16;10.2.3.4", "10.1.200.7", true},
        {"10.1.0.0/16 10.2.3.4", "10.2.3.4", true},
        {"10.0.0.0/7", "11.255.0.1", true},
        {"*.*.*.5", "8.8.8.5", true},
        {"0.0.0.0/0", "203.0.113.9", true},
        {"", "127.0.0.1", true},       // empty: loopback only
        {"", "127.9.9.9", true},
        {"", "10.0.0.1", false},
        {"10.0.0.1", "127.0.0.2", false},  // a list in force replaces the loopback default...
        {"10.0.0.1", "127.0.0.1", true},   // ...but never locks out the local machine
        {"192.168.1.0/24", "127.0.0.1", true},
        {"127.0.0.2", "127.0.0.1", true},
    };
    for (const auto& c : cases) {
        CIpWhitelist whitelist(c.list);
        EXPECT_EQ(allows(whitelist, c.peer), c.allowed) << '"' << c.list << "\" " << c.peer;
    }
}

TEST(CIpWhitelist, UnreadableEntriesAreLeftOutAndNamed)
{
    const struct {
        const char* list;
        std::vector<std::string> errors;
    } cases[] = {
        {"127.0.0.1", {}},
        {"300.1.1.1", {"300.1.1.1"}},
        {"192.168", {"192.168"}},  // shortened without a prefix length
        {"1.2.3.4.5", {"1.2.3.4.5"}},
        {"1.2.3.4/33, 1.2.3.4/", {"1.2.3.4/33", "1.2.3.4/"}},
        {"a.b.c.d, 10.0.0.1", {"a.b.c.d"}},
        {"1..2.3", {"1..2.3"}},
    };
    for (const auto& c : cases) {
        CIpWhitelist whitelist;
        EXPECT_EQ(whitelist.setFromText(c.list), c.errors.empty()) << c.list;
        EXPECT_EQ(whitelist.errors(), c.errors) << c.list;
    }
    CIpWhitelist mixed("bogus, 10.0.0.1");
    EXPECT_TRUE(allows(mixed, "10.0.0.1"));
    EXPECT_FALSE(allows(mixed, "127.0.0.2"));
    EXPECT_TRUE(allows(mixed, "127.0.0.1"));
}

TEST(CIpWhitelist, OnlyLoopbackWhenNoEntryReachesBeyondThisMachine)
{
    const struct {
        const char* text;
        bool onlyLoopback;
    } cases[] = {
        {"", true},
        {"127.0.0.1/32", true},
        {"127.*.*.*, 127.0.0.2", true},
        {"127/8", true},
        {"127.0.0.1, 10.1.2.3", false},
        {"*.*.*.*", false},
        {"126.0.0.0/7", false},
        {"not an address", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CIpWhitelist(c.text).onlyLoopback(), c.onlyLoopback) << c.text;
}
