#pragma once

#include <cstddef>

// The cleared flags at the head of a framework's block configuration: seven in framework B's
// record (BlockConfig), three in framework A's (BlockConfigA). The count is what gives each record
// its own layout; the members behind the flags are the same (BlockConfigMembers).
template <std::size_t Count>
struct ClearedFlags {
    bool clearedFlags[Count] = {};

    bool operator==(const ClearedFlags&) const = default;
};
