#pragma once

#include "engine/framework/ChainContext.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

// A chain context whose second threads fail as they start, as many times as failures says, and
// then wait and answer as every second thread does. Its lanes are stopped before the context's
// own part goes, so no lane thread runs the loop of a context half destroyed.
class FailingLaneContext : public ChainContext {
public:
    explicit FailingLaneContext(int failuresToCome, int ringSize = 4, int slots = 3)
        : ChainContext(ringSize, slots, nullptr), failures(failuresToCome)
    {
    }
    ~FailingLaneContext() override { stopLanes(); }

    // Waits (at most 10 s) until the slot's second thread has asked to be started again.
    bool awaitRestartRequest(int slot)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!laneRestart[slot][1].load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return laneRestart[slot][1].load();
    }

    std::atomic<int> failures;

protected:
    void runLane(int slot, int lane) override
    {
        if (failures.fetch_sub(1) > 0)
            throw std::runtime_error("lane failed");
        ChainContext::runLane(slot, lane);
    }
};
