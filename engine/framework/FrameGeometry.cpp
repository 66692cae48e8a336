#include "engine/framework/FrameGeometry.h"

#include "engine/framework/BlockConfiguration.h"

namespace {

int32_t orderStep(int32_t factor)
{
    switch (factor) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    default: return -1;
    }
}

void setStage(FrameGeometry& g, int32_t frames, int32_t overlap, int32_t order, float rate, float factor)
{
    g.frameSize = frames;
    g.overlap = overlap;
    g.overlap2 = overlap;
    g.overlapFactor = factor;
    g.order = order;
    g.rate = rate;
}

} // namespace

void FrameGeometry::applyGeometry()
{
    hop = frameSize - overlap;
    overlapAboveHalf = overlap > frameSize / 2;
    if (windowObject != nullptr)
        windowObject->updateWindows(*this);
}

void FrameGeometry::fromConfiguration(const BlockConfiguration& c, FrameGeometry (&out)[kPerSlot])
{
    const float factor = c.outputBlockFrames != 0
        ? (2.0f * static_cast<float>(c.outputOverlapFrames)) / static_cast<float>(c.outputBlockFrames)
        : 0.0f;
    const int32_t o01 = c.order;
    const int32_t o2 = o01 + orderStep(c.decimation);
    const int32_t o34 = o01 + orderStep(c.outputFactor);
    const int32_t s = c.outputFactor;
    setStage(out[0], c.outputBlockFrames, c.outputOverlapFrames, o01, c.thirdStageRate, factor);
    setStage(out[1], c.blockFrames, c.overlapFrames, o01, c.secondStageRate, factor);
    setStage(out[2], c.inputBlockFrames, c.inputOverlapFrames, o2, c.inputRate, factor);
    setStage(out[3], c.outputBlockFrames * s, c.outputOverlapFrames * s, o34,
             c.thirdStageRate * static_cast<float>(s), factor);
    setStage(out[4], c.blockFrames * s, c.overlapFrames * s, o34, c.secondStageRate * static_cast<float>(s), factor);
    for (FrameGeometry& g : out) {
        g.hop = g.frameSize - g.overlap;
        g.overlapAboveHalf = g.overlap > g.frameSize / 2;
    }
}

bool FrameGeometry::differ(const FrameGeometry (&current)[kPerSlot], const FrameGeometry (&next)[kPerSlot])
{
    for (int i = 0; i < kPerSlot; ++i) {
        const FrameGeometry& a = current[i];
        const FrameGeometry& b = next[i];
        if (a.frameSize != b.frameSize || a.overlap != b.overlap || a.order != b.order || a.rate != b.rate
            || a.overlapFactor != b.overlapFactor)
            return true;
    }
    return false;
}

void FrameGeometry::assign(FrameGeometry (&current)[kPerSlot], const FrameGeometry (&next)[kPerSlot])
{
    for (int i = 0; i < kPerSlot; ++i) {
        FrameGeometry& g = current[i];
        setStage(g, next[i].frameSize, next[i].overlap, next[i].order, next[i].rate, next[i].overlapFactor);
        g.applyGeometry();
    }
}
