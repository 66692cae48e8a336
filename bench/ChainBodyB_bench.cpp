// Chain body B at 48 kHz, stereo, default settings (mode 6: two passes, no band limit), blocks of
// 4096 frames with hop 2048 (42.7 ms of audio per block).
// - BM_ZidudStages: the stages alone on one thread, with a stage ring that never waits.
// - BM_FrameworkBWithChainB: framework B end to end with the chain body on 1 or 3 chain threads
//   (block entry, launcher, chain body, collect step, delivery to an I/O hub without engine).
//   Argument rate 1: the chain runs at about 44.1 kHz, so every block is resampled from 4458
//   input frames into the chain's 4096 and back by the FFT-domain blocks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/BlockRun.h"
#include "dsp/chain/BlockDescriptor.h"
#include "dsp/chain/ChainStageHost.h"
#include "dsp/chain/DiffMonitor.h"
#include "dsp/chain/FftLowpass.h"
#include "dsp/chain/LowpassSettings.h"
#include "dsp/chain/SampleSetPool.h"
#include "dsp/chain/SharedRurezSettings.h"
#include "dsp/chain/VazurAzeRovede.h"
#include "dsp/chain/ZidudChain.h"
#include "engine/framework/AlignedBuffer.h"
#include "engine/framework/BlockConfiguration.h"
#include "engine/framework/ChainBodyB.h"
#include "engine/framework/ChainContext.h"
#include "engine/framework/ChainStageControl.h"
#include "engine/framework/FrameworkB.h"
#include "engine/instance/InstanceProcessingSetupB.h"
#include "tests/engine/framework/WaitForTransforms.h"
#include "engine/instance/IoHub.h"
#include "platform/RealFft.h"

namespace {

constexpr int32_t kBlock = 4096;
constexpr int32_t kHop = 2048;
constexpr float kRate = 48000.0f;

class FreeRunningHost : public ChainStageHost {
public:
    explicit FreeRunningHost(SampleSetPool* pool) : pool_(pool) {}
    void handOff(int32_t) override {}
    void publish(int32_t) override {}
    float* claimSet(const char* name) override { return claim_ss(pool_, name); }
    void releaseSet(float* set) override
    {
        if (set != nullptr)
            release_ss(pool_, set);
    }
    bool stageRuns(int32_t) override { return true; }

private:
    SampleSetPool* pool_;
};

void BM_ZidudStages(benchmark::State& state)
{
    RealFft::acquireTables();
    {
        SharedRurezSettings rurez;
        rurez.update([](RurezSettings& s) { s.enabled = 0; });
        VazurAzeRovede sender(rurez);
        std::unique_ptr<SampleSetPool, void (*)(SampleSetPool*)> pool(SampleSetPool::create(), SampleSetPool::destroy);
        AlignedFloats samples = allocateFloats(2 * kBlockChannelStride, true);
        AlignedFloats tapA = allocateFloats(2 * kBlockChannelStride, true);
        AlignedFloats tapB = allocateFloats(2 * kBlockChannelStride, true);
        AlignedFloats window = allocateFloats(kBlock, true);
        AlignedFloats work = allocateFloats(maxFftWorkBytes / sizeof(float) + 16, true);
        AlignedBytes scratch = allocateBytes(FftContext::kScratchBytes, true);
        for (int i = 0; i < kBlock; ++i)
            window[i] = 0.5f - 0.5f * std::cos(6.2831853f * static_cast<float>(i) / kBlock);
        BlockDescriptor desc;
        desc.frames = kBlock;
        desc.order = 12;
        desc.overlap = desc.overlapCopy = kBlock - kHop;
        desc.hop = kHop;
        desc.sampleRate = kRate;
        const BlockWindowSet windows{window.get(), window.get()};
        desc.windowSet = &windows;
        FftLowpass pass(0, 0, 0), overall(0, 0, 0);
        DiffMonitor monitor;
        monitor.pool = pool.get();
        ZidudShared shared;
        shared.rurezSender = &sender;
        ZidudSlot slot;
        slot.fftContext = {scratch.get(), work.get()};
        slot.spareFftContext = {nullptr, work.get()};
        slot.passLowpass = &pass;
        slot.overallLowpass = &overall;
        slot.diffMonitor = &monitor;
        ChainBlockSettings settings;
        FreeRunningHost host(pool.get());
        ZidudBlock block;
        block.samples = samples.get();
        block.tapA = tapA.get();
        block.tapB = tapB.get();
        block.frames = kBlock;
        block.descriptor = &desc;
        std::vector<float> input(kBlock);
        for (int i = 0; i < kBlock; ++i)
            input[static_cast<size_t>(i)] = 10000.0f * std::sin(0.13f * static_cast<float>(i));
        for (auto _ : state) {
            std::copy(input.begin(), input.end(), samples.get());
            std::copy(input.begin(), input.end(), samples.get() + kBlockChannelStride);
            pool->reset();
            ZidudChain chain(host, shared, slot, settings, block);
            benchmark::DoNotOptimize(chain.run());
        }
        state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(kHop) / kRate,
                                                          benchmark::Counter::kIsIterationInvariantRate);
    }
    RealFft::releaseTables();
}

void BM_FrameworkBWithChainB(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    const bool rateChange = state.range(1) != 0;
    RealFft::acquireTables();
    {
        const InstanceProcessingSetupB::Owner setup = InstanceProcessingSetupB::create();
        setup->rurez.update([](RurezSettings& s) { s.enabled = 0; });
        IoHub hub;
        ChainBodyB body;
        auto context = ChainContext::forFrameworkB(nullptr);
        ChainContext::FrameworkBLinks blinks;
        blinks.setupB = setup.get();
        context->initFrameworkB(blinks);
        Framework::Links links;
        links.context = context.get();
        links.body = &body;
        auto framework = std::make_unique<FrameworkB>(links);
        framework->ioHubLink.store(&hub);
        BlockConfiguration c;
        c.order = 12;
        c.inputBlockFrames = c.blockFrames = c.outputBlockFrames = kBlock;
        c.inputOverlapFrames = c.overlapFrames = c.outputOverlapFrames = kBlock - kHop;
        c.inputRate = c.firstStageRate = c.secondStageRate = c.thirdStageRate = kRate;
        c.decimation = c.outputFactor = 1;
        c.samplesPerFrame = 2;
        if (rateChange) {
            c.inputBlockFrames = c.blockFrames = 4458;
            c.inputOverlapFrames = c.overlapFrames = 2229;
            c.thirdStageRate = kRate * 4096.0f / 4458.0f;
        }
        const int32_t hopFrames = c.inputHop();
        // The set-up thread prepares the transforms, as it does for the block set-up's offers.
        if (!waitForTransforms(*framework, c))
            state.SkipWithError("the transform set-ups did not come");
        framework->setRequestedConfig(c);
        framework->prepareSlots(threads);
        framework->setThreadsInUse(threads);

        // The input, one hop of a sine made beforehand, so that the figure is the framework's.
        std::vector<float> hop(static_cast<size_t>(hopFrames));
        for (int32_t f = 0; f < hopFrames; ++f)
            hop[static_cast<size_t>(f)] = 10000.0f * std::sin(0.13f * static_cast<float>(f));
        auto feedHop = [&] {
            for (float v : hop) {
                float frame[2] = {v, -v};
                const float side[2] = {};
                framework->submitFrames(frame, side);
            }
        };
        runBlocks(state, *framework, 3 * threads + 4, feedHop, hopFrames, kRate);
    }
    RealFft::releaseTables();
}

BENCHMARK(BM_ZidudStages)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameworkBWithChainB)
    ->ArgNames({"threads", "rate"})
    ->Args({1, 0})
    ->Args({3, 0})
    ->Args({1, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
