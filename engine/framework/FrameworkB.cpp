#include "engine/framework/FrameworkB.h"

FrameworkB::FrameworkB(Links links) : Framework(kShape, links), outputStage_(*this)
{
    try {
        useDefaultOutputs(&outputStage_);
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
    if (DelayBank* bank = delayBank.load(std::memory_order_acquire))
        bank->recordBlockPositions(sequence);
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
    const int32_t source = normalSource.load(std::memory_order_relaxed);
    if (source == kSourceSilence) {
        for (int j = 0; j < channels; ++j)
            frame[j] = 0.0f;
    } else if (source == kSourceProcessed) {
        const float gain = outputGain.load(std::memory_order_relaxed);
        const float* ring = outputRing(3) + 2 * static_cast<std::size_t>(currentOutputStart(3));
        for (int j = 0; j < channels; ++j)
            frame[j] = ring[j] * gain;
        advanceOutputStart(3);
    }
    return false;
}
