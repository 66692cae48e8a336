#include "app/util/CIpWhitelist.h"

#include <cctype>

bool CIpWhitelist::parseEntry(const std::string& text, Entry& entry)
{
    std::string addressPart = text;
    int prefix = -1;
    const auto slash = text.find('/');
    if (slash != std::string::npos) {
        const std::string bits = text.substr(slash + 1);
        if (bits.empty() || bits.size() > 2 || !std::isdigit(static_cast<unsigned char>(bits[0])) ||
            (bits.size() == 2 && !std::isdigit(static_cast<unsigned char>(bits[1]))))
            return false;
        prefix = std::stoi(bits);
        if (prefix > 32)
            return false;
        addressPart = text.substr(0, slash);
    }
    uint32_t address = 0, mask = 0;
    int octets = 0;
    std::size_t pos = 0;
    while (true) {
        const std::size_t dot = addressPart.find('.', pos);
        const std::string octet = addressPart.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
        if (octets == 4 || octet.empty())
            return false;
        uint32_t value = 0, octetMask = 0xFF;
        if (octet == "*") {
            octetMask = 0;
        } else {
            if (octet.size() > 3)
                return false;
            for (char c : octet) {
                if (!std::isdigit(static_cast<unsigned char>(c)))
                    return false;
                value = value * 10 + static_cast<uint32_t>(c - '0');
            }
            if (value > 255)
                return false;
        }
        address = (address << 8) | value;
        mask = (mask << 8) | octetMask;
        ++octets;
        if (dot == std::string::npos)
            break;
        pos = dot + 1;
    }
    // A shortened address needs a prefix length saying how much of it counts.
    if (octets < 4 && prefix < 0)
        return false;
    address <<= 8 * (4 - octets);
    mask <<= 8 * (4 - octets);
    if (prefix >= 0)
        mask &= prefix == 0 ? 0 : ~uint32_t{0} << (32 - prefix);
    entry = Entry{address & mask, mask};
    return true;
}

bool CIpWhitelist::setFromText(const std::string& text)
{
    entries_.clear();
    errors_.clear();
    std::string token;
    auto finish = [this, &token] {
        if (token.empty())
            return;
        Entry entry{};
        if (parseEntry(token, entry))
            entries_.push_back(entry);
        else
            errors_.push_back(token);
        token.clear();
    };
    for (char c : text) {
        if (c == ',' || c == ';' || std::isspace(static_cast<unsigned char>(c)))
            finish();
        else
            token += c;
    }
    finish();
    return errors_.empty();
}

bool CIpWhitelist::onlyLoopback() const
{
    for (const Entry& e : entries_)
        if ((e.mask & 0xFF000000u) != 0xFF000000u || (e.address >> 24) != 127)
            return false;
    return true;
}

bool CIpWhitelist::isAllowed(uint32_t address) const
{
    if (address == kLocalMachine)
        return true;
    if (entries_.empty())
        return (address >> 24) == 127;
    for (const Entry& e : entries_)
        if ((address & e.mask) == e.address)
            return true;
    return false;
}
