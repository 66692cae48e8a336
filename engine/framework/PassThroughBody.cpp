#include "engine/framework/PassThroughBody.h"

#include "engine/framework/BlockConfiguration.h"
#include "engine/framework/ChainWorker.h"
#include "engine/framework/FrameGeometry.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kPlane = ChainWorker::kPlaneFloats;

} // namespace

void PassThroughBody::prepareSlot(int slot)
{
    if (!held_[slot])
        held_[slot] = allocateFloats(ChainWorker::kTwoPlaneFloats, true);
}

void PassThroughBody::takeInput(ChainBlock& block)
{
    const auto frames = static_cast<std::size_t>(block.config->inputBlockFrames);
    float* held = held_[block.slot].get();
    for (int c = 0; c < block.config->samplesPerFrame; ++c)
        std::memcpy(held + c * kPlane, block.input1 + c * kPlane, frames * sizeof(float));
}

void PassThroughBody::process(ChainBlock& /*block*/) {}

void PassThroughBody::writeOutputs(ChainBlock& block)
{
    const float* held = held_[block.slot].get();
    const int32_t inputFrames = block.config->inputBlockFrames;
    for (int k = block.fmRingsWanted ? 0 : 2; k < 4; ++k) {
        const FrameGeometry& g = block.geometry[k < 2 ? 4 : 2];
        const int32_t frames = std::clamp<int32_t>(g.frameSize, 0, static_cast<int32_t>(kPlane));
        const int32_t overlap = std::clamp<int32_t>(g.overlap, 0, frames);
        const int32_t copied = std::max(0, std::min(frames, inputFrames) - overlap);
        for (int c = 0; c < block.config->samplesPerFrame; ++c) {
            float* out = block.outputs[k] + c * kPlane;
            const float* in = held + c * kPlane;
            std::memset(out, 0, static_cast<std::size_t>(overlap) * sizeof(float));
            std::memcpy(out + overlap, in + overlap, static_cast<std::size_t>(copied) * sizeof(float));
            std::memset(out + overlap + copied, 0,
                        static_cast<std::size_t>(frames - overlap - copied) * sizeof(float));
        }
    }
}
