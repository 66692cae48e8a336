#include "engine/framework/FrameworkA.h"

#include <algorithm>
#include <cstddef>

FrameworkA::Geometry FrameworkA::geometryFor(int32_t orderSetting, int32_t overlapMode, float rate)
{
    Geometry g;
    g.order = std::clamp(orderSetting, 7, 8);
    const int32_t u = int32_t{1} << g.order;
    g.blockSize = u;
    switch (overlapMode) {
    case 0:
        g.overlap = u / 2;
        g.overlapFactor = 1.0f;
        break;
    case 2:
        g.overlap = 5 * (u / 8);
        g.overlapFactor = 1.25f;
        break;
    case 3:
        g.overlap = 11 * (u / 16);
        g.overlapFactor = 1.375f;
        break;
    default:
        g.overlap = 3 * (u / 4);
        g.overlapFactor = 1.5f;
        break;
    }
    g.rate = rate;
    g.rateDivisor = 1;
    for (int halving = 0; halving < 2 && g.rate > 64000.0f; ++halving) {
        g.rate *= 0.5f;
        g.rateDivisor *= 2;
    }
    g.hop = u - g.overlap;
    g.overlapAboveHalf = g.overlap > u / 2;
    return g;
}

BlockConfiguration FrameworkA::configurationFor(const Geometry& geometry, float inputRate)
{
    BlockConfiguration c;
    c.order = geometry.order;
    c.inputBlockFrames = geometry.blockSize * geometry.rateDivisor;
    c.inputOverlapFrames = geometry.overlap * geometry.rateDivisor;
    c.blockFrames = geometry.blockSize;
    c.overlapFrames = geometry.overlap;
    c.outputBlockFrames = geometry.blockSize;
    c.outputOverlapFrames = geometry.overlap;
    c.inputRate = inputRate;
    c.firstStageRate = geometry.rate;
    c.secondStageRate = geometry.rate;
    c.thirdStageRate = geometry.rate;
    c.decimation = geometry.rateDivisor;
    c.outputFactor = 1;
    c.samplesPerFrame = 2;
    return c;
}

FrameworkA::FrameworkA(Links links) : Framework(kShape, links)
{
    useDefaultOutputs(&output_);
    try {
        // The low-latency path is fed only while its output is configured: its slots are built
        // when its feed first asks for them, not with every instance.
        startSlotSetup();
        startCollectThread();
    } catch (...) {
        stop();
        throw;
    }
}

FrameworkA::~FrameworkA()
{
    stop();
    releaseSlotsInOrder();
}

// A slot is never equipped here. Equipping it (four result buffers, the input and output
// buffers, its pool, five geometries with their window objects, five transform blocks, a
// megabyte of FFT scratch and a new thread) on this thread, before a block goes to a slot that
// has none or right after a hand-off for the slot that comes next, would allocate megabytes and
// create a thread on the thread that feeds the audio: a missed deadline at every new slot, and a
// stalled stream where an allocation waits or fails. So the feed equips the slots it will use on
// the attach thread before the first frame (FrameworkAFeed: slot 0 is ready before the first
// block is handed over, every slot of the rotation before its first block), the set-up thread
// equips any slot asked later, and a block that finds its slot not yet equipped is dropped
// (Framework::launchBlock). The slot count equipped so far (Framework::slotsPrepared) stands for
// the per-slot "worker created" flags: a slot counts once its set-up has returned, and a chain
// thread that failed is created again on the same record and resources without a new set-up.
bool FrameworkA::submitBlock()
{
    const int32_t hop = activeConfig().inputHop();
    if (!launchBlock())
        return false;
    setBlockStart(blockStart() + hop);
    return true;
}

bool FrameworkA::feedFrame(const float* frame, const float* side, float* out)
{
    // Framework B's submission with framework A's queue: the frame is queued, a completed hop
    // launched, and a stop seen after the wait for the next slot ends the call with out as it was.
    if (queueFrame(frame, side, requestedConfig().samplesPerFrame)
        && !(submitBlock() ? awaitNextSlot() : !stopRequested()))
        return true;
    // The return step: mode 2 the next frame of ring 3 times the gain (silence until a collected
    // block is there to read), mode 1 silence, any other mode leaves out as it was.
    const int32_t mode = collectMode.load(std::memory_order_relaxed);
    if (mode == 2 && processedOutputReady()) {
        const float gain = deliveryGain();
        const float* ring = collectRing(3) + 2 * static_cast<std::size_t>(currentOutputStart(3));
        out[0] = ring[0] * gain;
        out[1] = ring[1] * gain;
        advanceOutputStart(3);
    } else if (mode == 1 || mode == 2) {
        out[0] = 0.0f;
        out[1] = 0.0f;
    }
    return stopRequested();
}
