#include "dsp/chain/StereoFrameLayout.h"

#include "dsp/chain/BlockDescriptor.h"
#include "dsp/chain/StereoKernels.h"

void join_stereo_frames(const float* planar, float* interleaved, int32_t /*frameWidth*/, int32_t channelCount,
                        int32_t frameCount)
{
    if (channelCount == 1) {
        for (int32_t i = 0; i < frameCount; ++i) {
            interleaved[2 * i] = planar[i];
            interleaved[2 * i + 1] = planar[i];
        }
        return;
    }
    // A vector kernel moves whole groups only; the plain routine finishes the last frames, so
    // that no frame of the block keeps stale samples whatever family the processor selects.
    completeInterleave(selectedKernelFamily(), planar, planar + kBlockChannelStride, interleaved,
                       frameCount);
}

void split_stereo_frames(const float* interleaved, float* planar, int32_t /*frameWidth*/, int32_t channelCount,
                         int32_t frameCount)
{
    if (channelCount == 1) {
        for (int32_t i = 0; i < frameCount; ++i)
            planar[i] = (interleaved[2 * i] + interleaved[2 * i + 1]) * 0.5f;
        return;
    }
    completeDeinterleave(selectedKernelFamily(), planar, planar + kBlockChannelStride, interleaved,
                         frameCount);
}
