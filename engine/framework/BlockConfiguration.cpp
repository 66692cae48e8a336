#include "engine/framework/BlockConfiguration.h"

#include <cstdint>

namespace {

bool frameFits(int64_t frames, int64_t overlap, int64_t limit)
{
    return frames >= 1 && frames <= limit && overlap >= 0 && overlap < frames;
}

} // namespace

bool BlockConfiguration::fits(int32_t ringFrames) const
{
    if (samplesPerFrame < 1 || samplesPerFrame > 2)
        return false;
    if (outputFactor < 1 || decimation < 1)
        return false;
    const int64_t limit = ringFrames < kPlaneFrames ? ringFrames : kPlaneFrames;
    const int64_t scale = outputFactor;
    return frameFits(inputBlockFrames, inputOverlapFrames, limit)
        && frameFits(int64_t{blockFrames} * scale, int64_t{overlapFrames} * scale, limit)
        && frameFits(int64_t{outputBlockFrames} * scale, int64_t{outputOverlapFrames} * scale, limit);
}
