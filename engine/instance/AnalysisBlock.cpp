#include "engine/instance/AnalysisBlock.h"

void AnalysisBlock::reset()
{
    FftFrameBlock::reset();
    frameSize[0] = frameSize[1] = 0;
    for (int32_t& value : endValues)
        value = 0;
    endValue = 0.0f;
}
