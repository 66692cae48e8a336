#pragma once

#include "dsp/chain/BlockConfigMembers.h"
#include "dsp/chain/ClearedFlags.h"

// Framework A's block configuration: its three cleared flags (always 1 after a capture), then the
// members it shares with framework B's record, which lie differently behind the shorter head.
// Filled only when framework A's geometry is laid down (InstanceProcessor::snapshotBlockConfigA),
// never per block; it travels inside the chain settings that framework A's chain context
// publishes.
struct BlockConfigA : ClearedFlags<3>, BlockConfigMembers {
    // Member by member (a NaN member never compares equal).
    bool operator==(const BlockConfigA&) const = default;
};
