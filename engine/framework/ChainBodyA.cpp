#include "engine/framework/ChainBodyA.h"

#include "engine/framework/ChainContext.h"


void ChainBodyA::takeInput(ChainBlock& block)
{
    convertInput(block, block.scratch[0]);
}

void ChainBodyA::process(ChainBlock& block)
{
    Results& r = results_[block.slot];
    r = Results{};
    block.context->runChainA(block.slot, block.scratch[0], block.scratch[2], &r.resultInB, block.scratch[3],
                             &r.secondFlag, block.label);
    // The stages' 99 is the block's mark; the framework marks it done once more before the
    // output, once the collect step has taken the slot's previous block.
    if (block.doneFlag != nullptr)
        *block.doneFlag = true;
}

void ChainBodyA::writeOutputs(ChainBlock& block)
{
    convertOutput(block, 3, results_[block.slot].resultInB ? block.scratch[2] : block.scratch[0]);
}
