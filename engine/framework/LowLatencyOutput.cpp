#include "engine/framework/LowLatencyOutput.h"

#include "engine/framework/BlockDelayBuffer.h"
#include "engine/framework/BlockDelivery.h"
#include "engine/framework/ChainContext.h"
#include "engine/framework/ChainWorker.h"
#include "engine/framework/DelayBank.h"
#include "engine/framework/Framework.h"

#include <algorithm>

namespace {

// The tail clamp takes the minimum with the upper limit first, then the maximum with the lower
// one, the sample as the first operand both times: a NaN compares false and passes through
// both as itself. The collect rings keep chain NaNs out already; nothing here second-guesses a
// value that still arrives.
inline float clampTail(float x)
{
    return std::max(std::min(x, LowLatencyOutput::kTailLimit), -LowLatencyOutput::kTailLimit);
}

} // namespace

int32_t LowLatencyOutput::fill(const float* ring, int32_t ringFrames, int32_t readPos, int32_t hop, int32_t total,
                               float gain, const float* curve, float* out, int32_t planeStride)
{
    return fillAs(ProcessorBuild::current(), ring, ringFrames, readPos, hop, total, gain, curve, out, planeStride);
}

int32_t LowLatencyOutput::fillAs(ProcessorBuild::Build build, const float* ring, int32_t ringFrames, int32_t readPos,
                                 int32_t hop, int32_t total, float gain, const float* curve, float* out,
                                 int32_t planeStride)
{
    if (build == ProcessorBuild::Build::Wide)
        return fillWide(ring, ringFrames, readPos, hop, total, gain, curve, out, planeStride);
    return fillBaseline(ring, ringFrames, readPos, hop, total, gain, curve, out, planeStride);
}

// The build changes the instructions only: contraction stays off here as everywhere, so the gain,
// the tail curve and the clamp give the same samples in both.
__attribute__((flatten)) int32_t LowLatencyOutput::fillBaseline(const float* ring, int32_t ringFrames,
                                                                int32_t readPos, int32_t hop, int32_t total,
                                                                float gain, const float* curve, float* out,
                                                                int32_t planeStride)
{
    return fillBody(ring, ringFrames, readPos, hop, total, gain, curve, out, planeStride);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"), flatten)) int32_t LowLatencyOutput::fillWide(const float* ring, int32_t ringFrames,
                                                                                int32_t readPos, int32_t hop,
                                                                                int32_t total, float gain,
                                                                                const float* curve, float* out,
                                                                                int32_t planeStride)
{
    return fillBody(ring, ringFrames, readPos, hop, total, gain, curve, out, planeStride);
}
#else
// No wide build on this processor family: the baseline stands in.
int32_t LowLatencyOutput::fillWide(const float* ring, int32_t ringFrames, int32_t readPos, int32_t hop, int32_t total,
                                   float gain, const float* curve, float* out, int32_t planeStride)
{
    return fillBaseline(ring, ringFrames, readPos, hop, total, gain, curve, out, planeStride);
}
#endif

inline int32_t LowLatencyOutput::fillBody(const float* ring, int32_t ringFrames, int32_t readPos, int32_t hop,
                                          int32_t total, float gain, const float* curve, float* out,
                                          int32_t planeStride)
{
    if (ringFrames < 1 || readPos < 0 || readPos >= ringFrames || hop < 0 || total < hop || total > planeStride)
        return 0;
    float* left = out;
    float* right = out + planeStride;
    int32_t position = readPos;
    for (int32_t j = 0; j < total;) {
        // One run up to the ring's end or the end of the hop part, whichever comes first.
        const int32_t partEnd = j < hop ? hop : total;
        const int32_t n = std::min(partEnd - j, ringFrames - position);
        const float* from = ring + 2 * static_cast<std::size_t>(position);
        if (j < hop) {
            for (int32_t i = 0; i < n; ++i) {
                left[j + i] = from[2 * i] * gain;
                right[j + i] = from[2 * i + 1] * gain;
            }
        } else {
            for (int32_t i = 0; i < n; ++i) {
                const float w = curve != nullptr ? curve[j + i] : 1.0f;
                left[j + i] = clampTail(from[2 * i] * gain * w);
                right[j + i] = clampTail(from[2 * i + 1] * gain * w);
            }
        }
        j += n;
        position += n;
        if (position == ringFrames)
            position = 0;
    }
    return total;
}

void LowLatencyOutput::deliverSlot(Framework& framework, const CollectedSubBlock& subBlock)
{
    const std::atomic<bool>* enabled = enabled_.load(std::memory_order_acquire);
    if (enabled == nullptr || !enabled->load(std::memory_order_relaxed))
        return;
    BlockDelivery* delivery = framework.ioHub();
    if (delivery == nullptr)
        return;
    constexpr int kRing = 3;
    const FrameGeometry& g = subBlock.geometry[2];
    const int32_t hop = framework.collectHop(kRing);
    const int32_t total = framework.outputActive.load(std::memory_order_relaxed) ? std::max(g.frameSize, hop) : hop;
    const float* curve = nullptr;
    if (total > hop && g.windowObject != nullptr)
        curve = g.windowObject->overlapNormalisation();
    const int32_t frames = fill(framework.collectRing(kRing), framework.ringFrames(),
                                framework.collectReadPos(subBlock.slot, kRing), hop, total,
                                gain.load(std::memory_order_relaxed), curve, framework.deliveryBlock(),
                                static_cast<int32_t>(ChainWorker::kPlaneFloats));
    if (frames == 0 && total > 0)
        return;
    delivery->deliverBlock(kConnection, 2, framework.deliveryBlock(), hop, total, g.hop, 0, 0);
}

void LowLatencyOutput::afterSlot(Framework& framework, const CollectedSubBlock& subBlock)
{
    DelayBank* bank = framework.delayBank.load(std::memory_order_acquire);
    if (bank == nullptr)
        return;
    int32_t stageLatency = 0;
    const ChainContext* context = framework.chainContext();
    if (context != nullptr && context->auxStageActive.load(std::memory_order_relaxed)
        && stageDelayCounted.load(std::memory_order_relaxed))
        stageLatency = context->auxStageLatency.load(std::memory_order_relaxed);
    const FrameGeometry& g = subBlock.geometry[1];
    const float delayScale = 1.0f / (g.rate < 1.0f ? 1.0f : g.rate);
    const float d = static_cast<float>(stageLatency + g.overlap) * delayScale;
    for (int k = 0; k < 6; ++k) {
        if (BlockDelayBuffer* input = bank->inputBuffers(k))
            input->setDisplayDelay(d);
    }
    const float d2 = static_cast<float>(stageLatency + g.overlap / 2) * delayScale;
    if (BlockDelayBuffer* delayed = bank->delayedChainBuffer())
        delayed->setDisplayDelay(d2);
    bank->updateReadPositions(subBlock.slotIndex);
}
