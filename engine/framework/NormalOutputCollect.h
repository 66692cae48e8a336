#pragma once

#include "engine/framework/CollectOutputs.h"

// The collect step's output work while no output paths are plugged in: the new frames of ring 3
// of every collected block, times the framework's output gain, go to the normal output (I/O kind
// 4) of the framework's delivery.
class NormalOutputCollect : public CollectOutputs {
public:
    static constexpr int kNormalOutput = 4;

    void deliverSlot(Framework& framework, const CollectedSubBlock& subBlock) override;
};
