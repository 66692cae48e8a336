#include "engine/framework/OutputHubState.h"

OutputHubState::OutputHubState()
{
    for (int k = 0; k < kKinds; ++k) {
        enabled[k].store(false, std::memory_order_relaxed);
        appliedBufferSize[k].store(-1.0f, std::memory_order_relaxed);
    }
    resetConnections();
    clearRestartStatistics();
}

void OutputHubState::resetConnections()
{
    for (int k = 0; k < kKinds; ++k) {
        autoRestart[k].store(false, std::memory_order_relaxed);
        // The automatic restart's fill thresholds (2.0 and anything from 1.9995 on: no upper test).
        restartBelow[k].store(0.0f, std::memory_order_relaxed);
        restartAbove[k].store(2.0f, std::memory_order_relaxed);
    }
}

void OutputHubState::clearRestartStatistics()
{
    for (int k = 0; k < kKinds; ++k) {
        belowLatched[k].store(false, std::memory_order_relaxed);
        aboveLatched[k].store(false, std::memory_order_relaxed);
        outOfRangeSeconds[k].store(0.0f, std::memory_order_relaxed);
        restartProgress[k].store(0.0f, std::memory_order_relaxed);
        restartedAfterOverflow[k].store(false, std::memory_order_relaxed);
        restartedAfterUnderflow[k].store(false, std::memory_order_relaxed);
    }
}

void OutputHubState::clearAfterRestart(int kind)
{
    if (kind < 0 || kind >= kKinds)
        return;
    outOfRangeSeconds[kind].store(0.0f, std::memory_order_relaxed);
    restartProgress[kind].store(0.0f, std::memory_order_relaxed);
    belowLatched[kind].store(false, std::memory_order_relaxed);
    aboveLatched[kind].store(false, std::memory_order_relaxed);
}

void OutputHubState::clearAfterReconfiguration(int kind)
{
    if (kind < 0 || kind >= kKinds)
        return;
    outOfRangeSeconds[kind].store(0.0f, std::memory_order_relaxed);
    restartedAfterOverflow[kind].store(false, std::memory_order_relaxed);
    restartedAfterUnderflow[kind].store(false, std::memory_order_relaxed);
}

const char* OutputHubState::restartText(int kind) const
{
    if (kind < 0 || kind >= kKinds)
        return nullptr;
    if (restartedAfterOverflow[kind].load(std::memory_order_relaxed))
        return kOverflowText;
    if (restartedAfterUnderflow[kind].load(std::memory_order_relaxed))
        return kUnderflowText;
    return nullptr;
}
