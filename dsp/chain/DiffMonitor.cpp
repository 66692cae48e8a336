#include "dsp/chain/DiffMonitor.h"

#include "dsp/chain/BlockDescriptor.h"
#include "dsp/chain/ChainStageHost.h"

#include <cstring>

namespace {

// A scratch set holds two channels at the block stride and 320 floats more.
constexpr int32_t kSetFloats = 8768;

} // namespace

void DiffMonitor::capture(ChainStageHost& host, const float* samples, bool want)
{
    if (!want || !enabled || held_ != nullptr)
        return;
    if (channels < 0 || channels > 2 || length < 0 || length > kBlockChannelStride
        || (channels - 1) * kBlockChannelStride + length > kSetFloats)
        return;
    held_ = host.claimSet("DIFF_MUS");
    if (held_ == nullptr)
        return;
    for (int32_t c = 0; c < channels; ++c)
        std::memcpy(held_ + c * kBlockChannelStride, samples + c * kBlockChannelStride,
                    static_cast<std::size_t>(length) * sizeof(float));
}

void DiffMonitor::apply(ChainStageHost& host, float* samples)
{
    if (held_ == nullptr)
        return;
    for (int32_t c = 0; c < channels; ++c) {
        const float* kept = held_ + c * kBlockChannelStride;
        float* s = samples + c * kBlockChannelStride;
        for (int32_t i = 0; i < length; ++i)
            s[i] = kept[i] - s[i];
    }
    host.releaseSet(held_);
    held_ = nullptr;
}
