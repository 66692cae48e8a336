#include "engine/framework/OutputHubState.h"

namespace {

OutputHubState::WatchLinks linksTo(OutputHubState::WatchFields& f)
{
    return {f.autoRestart,  f.restartBelow,      f.restartAbove,    f.belowLatched,
            f.aboveLatched, f.outOfRangeSeconds, f.restartProgress, f.restartedAfterOverflow,
            f.restartedAfterUnderflow, f.appliedBufferSize};
}

} // namespace

OutputHubState::OutputHubState() : OutputHubState(std::make_unique<WatchFields>()) {}

OutputHubState::OutputHubState(std::unique_ptr<WatchFields> own) : OutputHubState(linksTo(*own))
{
    // The links point into the arrays, which keep their place when the pointer moves here.
    ownFields_ = std::move(own);
    for (int k = 0; k < kKinds; ++k)
        appliedBufferSize[k].store(-1.0f, std::memory_order_relaxed);
    resetConnections();
    clearRestartStatistics();
}

OutputHubState::OutputHubState(const WatchLinks& links)
    : autoRestart(links.autoRestart),
      restartBelow(links.restartBelow),
      restartAbove(links.restartAbove),
      belowLatched(links.belowLatched),
      aboveLatched(links.aboveLatched),
      outOfRangeSeconds(links.outOfRangeSeconds),
      restartProgress(links.restartProgress),
      restartedAfterOverflow(links.restartedAfterOverflow),
      restartedAfterUnderflow(links.restartedAfterUnderflow),
      appliedBufferSize(links.appliedBufferSize)
{
    for (int k = 0; k < kKinds; ++k)
        enabled[k].store(false, std::memory_order_relaxed);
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
