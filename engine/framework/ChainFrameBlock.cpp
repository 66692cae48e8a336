#include "engine/framework/ChainFrameBlock.h"

#include "dsp/chain/SampleSetPool.h"

ChainFrameBlock::~ChainFrameBlock()
{
    if (pool == nullptr)
        return;
    if (setA != nullptr)
        release_ss(pool, setA);
    if (setB != nullptr)
        release_ss(pool, setB);
}
