#pragma once

// What the tests of a running instance share: user folders of their own and one block through
// the instance's Rurez sender as the chain's RUREZ stage runs it.

#include "dsp/chain/BlockDescriptor.h"
#include "dsp/chain/VazurAzeRovede.h"
#include "engine/framework/ChainContext.h"
#include "engine/instance/InstanceProcessor.h"
#include "tests/app/ScratchHome.h"

#include <cmath>
#include <string>
#include <vector>

// One block through framework B's Rurez sender, as the chain's RUREZ stage runs it: channel 0 a
// cosine of the given amplitude (32768 full scale) on a bin of a 4096-point frame at 40,960 Hz,
// where 1000 Hz falls on bin 100.
inline void runSenderBlock(InstanceProcessor& processor, float amplitude)
{
    constexpr int kFrames = 4096;
    std::vector<float> window(kFrames, 1.0f);
    BlockDescriptor desc;
    desc.frames = kFrames;
    desc.order = 12;
    desc.hop = kFrames / 2;
    desc.overlap = desc.overlapCopy = kFrames / 2;
    desc.sampleRate = 40960.0f;
    const BlockWindowSet windows{window.data(), window.data()};
    desc.windowSet = &windows;
    std::vector<float> block(2 * static_cast<std::size_t>(kBlockChannelStride), 0.0f);
    for (int t = 0; t < kFrames; ++t)
        block[t] = static_cast<float>(amplitude * std::cos(2.0 * M_PI * (100.0 * t / kFrames)));
    processor.chainContextB().rdsSender()->processBlock(processor.fftContext(3), desc, block.data());
}
