#include "dsp/chain/DiffMonitor.h"

#include "dsp/chain/BlockDescriptor.h"
#include "dsp/chain/ChainStageHost.h"

#include <cstring>

namespace {

// A scratch set holds two channelCount at the block stride and 320 floats more.
constexpr int32_t kSetFloats = 8768;

} // namespace

void DiffMonitor::capture(ChainStageHost& host, const float* samples, bool want)
{
    if (!want || !enabled || heldSet != nullptr)
        return;
    if (channelCount > 2 || blockFrames > kBlockChannelStride
        || (channelCount - 1) * kBlockChannelStride + blockFrames > kSetFloats)
        return;
    heldSet = host.claimSet("DIFF_MUS");
    // A block without channels or frames keeps its set claimed with nothing in it, so that the
    // apply gives it back as for any other block.
    if (heldSet == nullptr || blockFrames <= 0)
        return;
    for (int32_t c = 0; c < channelCount; ++c)
        std::memcpy(heldSet + c * kBlockChannelStride, samples + c * kBlockChannelStride,
                    static_cast<std::size_t>(blockFrames) * sizeof(float));
}

void DiffMonitor::apply(ChainStageHost& host, float* samples)
{
    if (heldSet == nullptr)
        return;
    for (int32_t c = 0; c < channelCount; ++c) {
        const float* kept = heldSet + c * kBlockChannelStride;
        float* s = samples + c * kBlockChannelStride;
        for (int32_t i = 0; i < blockFrames; ++i)
            s[i] = kept[i] - s[i];
    }
    host.releaseSet(heldSet);
    heldSet = nullptr;
}
