#pragma once

#include "engine/framework/ChainBodyB.h"
#include "tests/support/HeapCallCounter.h"

#include <atomic>

// Body B counting the heap calls of its per-block work (input, stages, outputs) on the chain
// threads while measuring is set.
class CountingBodyB : public ChainBodyB {
public:
    void takeInput(ChainBlock& block) override { counted([&] { ChainBodyB::takeInput(block); }); }
    void process(ChainBlock& block) override { counted([&] { ChainBodyB::process(block); }); }
    void writeOutputs(ChainBlock& block) override { counted([&] { ChainBodyB::writeOutputs(block); }); }

    std::atomic<bool> measuring{false};
    std::atomic<long> calls{0};
    // Calls of the three steps counted.
    std::atomic<int> blocks{0};

private:
    template <class Step>
    void counted(Step&& step)
    {
        if (!measuring.load()) {
            step();
            return;
        }
        HeapCallCounter counter;
        step();
        calls += counter.calls().total();
        ++blocks;
    }
};
