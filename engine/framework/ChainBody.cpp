#include "engine/framework/ChainBody.h"

#include "engine/framework/ChainContext.h"

void ChainBlock::publishDone()
{
    if (doneFlag != nullptr && *doneFlag)
        return;
    context->publishStage(slot, ChainContext::kStageDone);
    if (doneFlag != nullptr)
        *doneFlag = true;
}
