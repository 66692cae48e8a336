#include "engine/framework/ChainBodyA.h"

#include "engine/framework/ChainContext.h"

#include <algorithm>

void ChainBodyA::runChainA(ChainContext& context, int slot, float* first, float* second, bool* resultInB,
                           float* third, bool* secondFlag, const char** label)
{
    *secondFlag = false;
    const FrameGeometry* geometry = context.slotBlockDescriptors[slot];
    if (geometry != nullptr) {
        StageBuffers buffers;
        buffers.samples = first;
        buffers.tapA = second;
        buffers.tapB = third;
        buffers.tapAValid = resultInB;
        buffers.tapBValid = secondFlag;
        runStages(context, slot, *geometry, context.threadPool(slot), context.slotBlockFrames[slot],
                  context.channelCount.load(std::memory_order_relaxed), buffers, label);
    }
    context.publishStage(slot, ChainContext::kStageDone);
}

void ChainBodyA::takeInput(ChainBlock& block)
{
    convertInput(block, block.scratch[0]);
}

void ChainBodyA::process(ChainBlock& block)
{
    Results& r = results_[block.slot];
    r = Results{};
    runChainA(*block.context, block.slot, block.scratch[0], block.scratch[2], &r.resultInB, block.scratch[3],
              &r.secondFlag, block.label);
    // The stages' 99 is the block's: the framework does not publish it again.
    if (block.doneFlag != nullptr)
        *block.doneFlag = true;
}

void ChainBodyA::writeOutputs(ChainBlock& block)
{
    convertOutput(block, 3, results_[block.slot].resultInB ? block.scratch[2] : block.scratch[0]);
}
