#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The IPv4 addresses allowed to connect. Entries are separated by commas, semicolons or white
// space; each is an address with '*' for any octet ("192.*.*.*"), optionally with a prefix
// length ("192.0.0.0/8"), where missing trailing octets count as 0 ("192/8"). An empty list
// allows the loopback addresses (127.0.0.0/8) only. The local machine (127.0.0.1) is allowed
// whatever the list says: a list that names the studio's machines must not lock out the
// operator at the server itself.
class CIpWhitelist {
public:
    CIpWhitelist() = default;
    explicit CIpWhitelist(const std::string& text) { setFromText(text); }

    // Replaces the list. Entries that cannot be read are left out (they never widen the list)
    // and named in errors(); returns whether every entry was read.
    bool setFromText(const std::string& text);
    // The entries that setFromText could not read.
    const std::vector<std::string>& errors() const { return errors_; }
    // Whether no entry is in force (so only loopback peers are allowed).
    bool empty() const { return entries_.empty(); }
    // Whether only addresses of this machine (127.0.0.0/8) can pass: no entry, or entries that
    // all lie inside the loopback range.
    bool onlyLoopback() const;

    // 127.0.0.1 in host byte order.
    static constexpr uint32_t kLocalMachine = 0x7F000001;

    // Whether a peer (host byte order, 127.0.0.1 = 0x7F000001) may connect.
    bool isAllowed(uint32_t address) const;

private:
    struct Entry {
        uint32_t address;
        uint32_t mask;  // bits that must match
    };
    static bool parseEntry(const std::string& text, Entry& entry);

    std::vector<Entry> entries_;
    std::vector<std::string> errors_;
};
