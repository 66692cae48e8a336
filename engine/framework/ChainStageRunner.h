#pragma once

#include <cstdint>

class ChainContext;

// The stages a chain context's block operation runs: the context runs the block (framework A's
// ChainContext::runChainA, framework B's ChainContext::runChainB) and the body that works over it
// (ChainBodyB, and ChainBodyA after it) runs the stages, with the per-slot state of the block it
// launched (the block's settings and descriptor).
//
// Threads: the slot's chain thread.
class ChainStageRunner {
public:
    virtual ~ChainStageRunner();

    // The Zidud_OZ stages over the slot's block (frames per channel and channels as the chain step
    // gave the context), in samples, outA and outB, each two channels 4,224 floats apart: the block
    // is processed in samples; resultInOutA is set when it ends in outA; outBWritten is set when
    // outB holds a copy; stageLabel receives each stage's text. Publishes no end of the block.
    virtual void runStagesOf(ChainContext& context, int slot, int32_t frames, int channels, float* samples,
                             float* outA, bool* resultInOutA, float* outB, bool* outBWritten,
                             const char** stageLabel) = 0;
};
