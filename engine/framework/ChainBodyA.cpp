#include "engine/framework/ChainBodyA.h"

void ChainBodyA::process(ChainBlock& block)
{
    ChainBodyB::process(block);
    block.publishDone();
}
