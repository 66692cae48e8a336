#include "engine/framework/FrameworkA.h"

FrameworkA::FrameworkA(Links links) : Framework(kShape, links)
{
    try {
        startCollectThread();
    } catch (...) {
        stop();
        throw;
    }
}

FrameworkA::~FrameworkA()
{
    stop();
}

bool FrameworkA::submitBlock()
{
    const int32_t hop = activeConfig().inputHop();
    if (!launchBlock())
        return false;
    setBlockStart(blockStart() + hop);
    return true;
}

bool FrameworkA::feedFrame(const float* frame)
{
    static constexpr float kSilentSide[2] = {0.0f, 0.0f};
    if (stopRequested())
        return true;
    if (!queueFrame(frame, kSilentSide, requestedConfig().samplesPerFrame))
        return false;
    if (submitBlock())
        return !awaitNextSlot();
    return stopRequested();
}
