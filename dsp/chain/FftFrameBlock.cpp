#include "dsp/chain/FftFrameBlock.h"

#include <cstring>

std::atomic<uint8_t> FftFrameBlock::familyBuilt{0};

void FftFrameBlock::reset()
{
    runFlag = 0;
    runValueA = 0;
    runValueB = 0;
    runValueC = 0;
}

void FftFrameBlock::recordHistory()
{
    const int32_t count = historyCount;
    if (count <= 0)
        return;
    const int32_t values = 2 * ((count + 1) / 2);  // whole pairs
    int32_t index = historyWriteIndex;
    for (int32_t i = 0; i < values; ++i) {
        // Raw words: the ring keeps whatever bit patterns the source holds.
        std::memcpy(&historyRing[index], &historySource[i], sizeof(float));
        if (++index == historyRingLength)
            index = 0;
    }
    historyWriteIndex = index;
}

float* FftFrameBlock::attachContext(const FftContext& context)
{
    scratchArea = context.scratchArea;
    workAreaA = scratchArea != nullptr ? scratchArea + kWorkAreaAOffset : nullptr;
    workAreaB = scratchArea != nullptr ? scratchArea + kWorkAreaBOffset : nullptr;
    transformWork = context.transformWork;
    return transformWork;
}

void FftFrameBlock::applyFrameGeometry(int32_t order, float rate, bool compact)
{
    if (rate > 0.0f)
        sampleRate = rate;
    frameOrder = order;
    frameLength = int32_t{1} << order;
    frameMask = frameLength - 1;
    halfLength = frameLength / 2;
    halfMask = halfLength - 1;
    hopLength = halfLength >> hopShift;

    spanLength = compact ? 2 * frameLength - 64 : 2 * frameLength;
    historyCount = 2 * (frameLength - hopLength);
    historyRingLength = compact ? historyCount : historyCount + 2;
    innerLength = 2 * (frameLength - 2 * hopLength);
    historyMark = compact ? 0 : historyRingLength - 1;

    framePosition = 0;
    historyWriteIndex = 0;
    auxCountA = 0;
    auxCountB = 0;
    auxCountC = 0;
}
