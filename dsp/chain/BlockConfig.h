#pragma once

#include "dsp/chain/BlockConfigMembers.h"
#include "dsp/chain/ClearedFlags.h"

// Framework B's block configuration: its seven cleared flags (always 0), then the members it
// shares with framework A's record. The block set-up fills it once per set-up step, after the plan
// and the mode fields of that step (InstanceProcessor::snapshotBlockConfig); it travels inside the chain
// settings that framework B's chain context publishes, and the launcher hands each block its own
// copy, so a block in flight keeps the record it was launched with.
struct BlockConfig : ClearedFlags<7>, BlockConfigMembers {
    // Member by member (a NaN member never compares equal).
    bool operator==(const BlockConfig&) const = default;
};
