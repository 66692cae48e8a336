#pragma once

#include "engine/framework/CaptureBlockSet.h"
#include "engine/framework/DelayBank.h"

// A delay bank with buffers of its own, built and freed as the display record builds and frees
// its capture slots and set, for the framework's tests and benchmarks, which run without a
// display record.
struct BuiltDelayBankStorage {
    BlockDelayBuffer* members[DelayBank::kMembers] = {};
    CaptureBlockSet* set = nullptr;
};

class BuiltDelayBank : private BuiltDelayBankStorage, public DelayBank {
public:
    explicit BuiltDelayBank(const FftContext* pairs = nullptr) : DelayBank(members, set)
    {
        DelayBank::buildMembers(members, pairs);
        set = new CaptureBlockSet(DelayBank::contextPair(pairs, DelayBank::kChainContextPair));
    }
    ~BuiltDelayBank()
    {
        DelayBank::freeMembers(members);
        delete set;
    }
};
