#pragma once

#include <cstdint>

class BlockPlan;
class InstanceProcessor;

// The only road by which frames reach framework A: one channel value per call, two calls per
// stereo frame. The first call of a series lays down framework A's block geometry (from the
// processor's order, overlap mode and device rate), its configuration with its chain threads,
// cleared collect hooks, collect thread placement, outputActive, fixed block options, delivery
// gain and chain settings, in this order. Every call hands framework A its chain context; every
// second call queues the completed frame into framework A, which launches a block every hop
// and, with chain threads, waits for the next slot's turn.
//
// The values are the processor's first denormal-noise source (tiny, non-negative), both channels
// of a frame the same value. The channel toggle and the held value are the processor's
// (submitPhaseA and noiseSampleA), which framework A's submission keeps there; they and the noise
// position persist across series, so a series of an odd number of calls leaves the next one
// starting on the second channel.
//
// Threads: the thread of the engine's attach only (its pre-roll); nothing is allocated.
class FrameworkAFeed {
public:
    // One value. plan: the block set-up's last plan, which framework A's block configuration is
    // made from with the first call; inputRate: the rate of the frames supplied; rate: the device
    // rate the processing rate comes from. Does nothing without framework A. True when framework
    // A is stopping.
    bool feed(InstanceProcessor& processor, const BlockPlan& plan, float inputRate, float rate, bool first);

private:
    // The frame and its side values go through framework A's slots of the processor's frame
    // exchange block (where framework A also gives its output frame back, in place of the
    // values), or through these when the processor could not have its block. The engine's
    // attach feeds without sample buffers, so nobody takes the output frame further.
    float ownValues_[2] = {};
    int32_t ownSideValues_[2] = {};
};
