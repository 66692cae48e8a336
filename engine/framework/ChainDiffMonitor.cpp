#include "engine/framework/ChainDiffMonitor.h"

#include "engine/framework/SampleSetPool.h"

ChainDiffMonitor::~ChainDiffMonitor()
{
    if (heldSet != nullptr && pool != nullptr)
        release_ss(pool, heldSet);
    heldSet = nullptr;
}
