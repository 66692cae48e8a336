#include "engine/framework/NormalOutputCollect.h"

#include "engine/framework/BlockDelivery.h"
#include "engine/framework/ChainWorker.h"
#include "engine/framework/Framework.h"

void NormalOutputCollect::deliverSlot(Framework& framework, const CollectedSubBlock& subBlock)
{
    const int slot = subBlock.slot;
    BlockDelivery* delivery = framework.ioHub();
    const int32_t hop = framework.collectHop(3);
    if (delivery == nullptr || hop < 1 || hop > static_cast<int32_t>(ChainWorker::kPlaneFloats))
        return;
    const float* ring = framework.collectRing(3);
    const int32_t ringFrames = framework.ringFrames();
    const float gain = framework.outputGain.load(std::memory_order_relaxed);
    float* left = framework.deliveryBlock();
    float* right = left + ChainWorker::kPlaneFloats;
    int32_t position = framework.collectReadPos(slot, 3);
    for (int32_t f = 0; f < hop; ++f) {
        left[f] = ring[2 * position] * gain;
        right[f] = ring[2 * position + 1] * gain;
        if (++position == ringFrames)
            position = 0;
    }
    delivery->deliverBlock(kNormalOutput, 2, left, hop, hop, 0, 0, 0);
}
