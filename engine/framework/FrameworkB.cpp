#include "engine/framework/FrameworkB.h"

#include "engine/framework/DelayBank.h"

FrameworkB::FrameworkB(Links links) : Framework(kShape, links)
{
    try {
        startChainWorker(0);
        markSlotReady(0);
        startCollectThread();
    } catch (...) {
        stop();
        throw;
    }
}

FrameworkB::~FrameworkB()
{
    stop();
}

void FrameworkB::recordDelayPositions(int32_t sequence)
{
    if (delayBank != nullptr)
        delayBank->recordBlockPositions(sequence);
}

bool FrameworkB::submitFrames(float* frame, const float* side)
{
    if (stopRequested())
        return true;
    const int channels = requestedConfig().samplesPerFrame;
    if (queueFrame(frame, side, channels)) {
        if (launchBlock()) {
            if (!awaitNextSlot())
                return true;
        } else if (stopRequested()) {
            return true;
        }
    }
    if (collectMode == kReturnSilence) {
        for (int j = 0; j < channels; ++j)
            frame[j] = 0.0f;
    } else if (collectMode == kReturnProcessed) {
        const float* ring = outputRing(3) + 2 * static_cast<std::size_t>(currentOutputStart(3));
        for (int j = 0; j < channels; ++j)
            frame[j] = ring[j] * returnGain;
        advanceOutputStart(3);
    }
    return false;
}
