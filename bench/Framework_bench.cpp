// One framework B block end to end: the block entry queues one hop of frames, the launcher hands
// the block to a chain slot, the pass-through chain runs on its chain thread, the collect thread
// adds it into the collect rings and runs the output stage, which delivers to the I/O hub (which
// scrubs and then drops the blocks: no engine is attached). Blocks of 4096 frames with hop 2048,
// as at 48 kHz.
//
// outputs 0: the normal output only (no FM rings, no delay bank).
// outputs 1: the whole collect step: FM, normal and streaming outputs with provisional tails,
//            the FM rings, the delay bank with its four-times history rings, the one-minute meter,
//            the tilt stage and the display alignment.
// threads 0 runs every block on the submitting thread (no hand-off between threads at all).
//
// BM_CollectLoopBuild: the whole collect step on the submitting thread in each build of the loop.
// BM_CollectRingReadOut: the collect step's ring read-out alone, in each of its forms.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BlockRun.h"
#include "dsp/chain/SimdKernelFlags.h"
#include "dsp/chain/TiltFilter.h"
#include "engine/framework/BlockConfiguration.h"
#include "engine/framework/ChainContext.h"
#include "engine/framework/ChainWorker.h"
#include "engine/framework/CollectOutputStage.h"
#include "engine/framework/DelayBank.h"
#include "engine/framework/FrameworkB.h"
#include "engine/instance/DisplayCapture.h"
#include "engine/instance/IoHub.h"
#include "engine/instance/ProcessingState.h"
#include "platform/CpuInfo.h"

namespace {

void runFrameworkBBlock(benchmark::State& state, int threads, float rate, bool everything, CollectBuild build)
{
    // The program's kernel choice at start-up (both permissions on).
    detectProcessor();
    setKernelPermissions(true, true);
    update_simd_kernel_flags();
    constexpr int32_t kBlock = 4096;
    constexpr int32_t kHop = 2048;

    IoHub hub;
    auto context = ChainContext::forFrameworkB(nullptr);
    Framework::Links links;
    links.context = context.get();
    MpxPowerMeter meter;
    auto framework = std::make_unique<FrameworkB>(links);
    framework->ioHubLink.store(&hub);
    framework->outputGain = 1.0f;
    framework->outputHub.enabled[OutputHubState::kNormalOutput] = true;
    DisplayCapture capture;
    DelayBank& bank = capture.delayBank();
    const std::unique_ptr<ProcessingState, void (*)(ProcessingState*)> processing(ProcessingState::create(),
                                                                                 &ProcessingState::destroy);
    TiltFilter tilt;
    if (everything) {
        tilt.setRc(0.05f);
        const float rates[5] = {rate, rate, rate, rate, rate};
        bank.setRates(rates);
        framework->delayBank = &bank;
        framework->processingState = processing.get();
        framework->tiltFilter = &tilt;
        framework->tiltEnabled = true;
        framework->outputActive = true;
        framework->meterGates.mpxMeterOn = true;
        meter.meterRate = rate;
        framework->powerMeter = &meter;
        framework->outputHub.enabled[OutputHubState::kFmOutput] = true;
        framework->outputHub.enabled[OutputHubState::kStreamingOutput] = true;
    }
    BlockConfiguration c;
    c.order = 12;
    c.inputBlockFrames = c.blockFrames = c.outputBlockFrames = kBlock;
    c.inputOverlapFrames = c.overlapFrames = c.outputOverlapFrames = kBlock - kHop;
    c.inputRate = c.firstStageRate = c.secondStageRate = c.thirdStageRate = rate;
    c.decimation = c.outputFactor = 1;
    c.samplesPerFrame = 2;
    framework->setRequestedConfig(c);
    framework->setCollectBuild(build);
    framework->prepareSlots(threads);
    framework->setThreadsInUse(threads);

    // The frames of a hop are made beforehand: only the framework's own work is timed.
    std::vector<float> input(2 * static_cast<std::size_t>(kHop));
    for (int32_t f = 0; f < kHop; ++f) {
        input[2 * static_cast<std::size_t>(f)] = static_cast<float>(f % 20000);
        input[2 * static_cast<std::size_t>(f) + 1] = -static_cast<float>(f % 20000);
    }
    // What the framework hands back goes where a caller's device buffer would be.
    std::vector<float> output(input.size());
    auto feedHop = [&] {
        const float side[2] = {};
        for (std::size_t f = 0; f < 2 * static_cast<std::size_t>(kHop); f += 2) {
            float frame[2] = {input[f], input[f + 1]};
            framework->submitFrames(frame, side);
            output[f] = frame[0];
            output[f + 1] = frame[1];
        }
    };
    // The warm-up hops build every worker and take every thread through its first blocks.
    runBlocks(state, *framework, 3 * threads + 4, feedHop, kHop, rate);
    benchmark::DoNotOptimize(output.data());
}

void BM_FrameworkBBlock(benchmark::State& state)
{
    runFrameworkBBlock(state, static_cast<int>(state.range(0)), static_cast<float>(state.range(1)), state.range(2) != 0,
                       Framework::processorCollectBuild());
}

BENCHMARK(BM_FrameworkBBlock)
    ->ArgNames({"threads", "rate", "outputs"})
    ->Args({0, 48000, 0})
    ->Args({0, 48000, 1})
    ->Args({1, 44100, 0})
    ->Args({1, 48000, 0})
    ->Args({1, 48000, 1})
    ->Args({3, 44100, 0})
    ->Args({3, 48000, 0})
    ->Args({3, 48000, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// The whole collect step (outputs 1) on the submitting thread, in each build of the collect loop:
// build 0 baseline, 1 wide (AVX2 and FMA only).
void BM_CollectLoopBuild(benchmark::State& state)
{
    const auto build = static_cast<CollectBuild>(state.range(0));
    if (build == CollectBuild::Wide && Framework::processorCollectBuild() != CollectBuild::Wide) {
        state.SkipWithError("no AVX2 and FMA on this processor");
        return;
    }
    runFrameworkBBlock(state, 0, 48000.0f, true, build);
}

BENCHMARK(BM_CollectLoopBuild)->ArgName("build")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The collect step's read-out of ring 0's newest block into the delivery scratch, in each form of
// the plain copy: 8,192 frames from 4,000 frames before the ring's end, so every read-out takes
// two runs. form 0 frame by frame, 1 in pairs, 2 gathered (one channel, AVX2 only).
void BM_CollectRingReadOut(benchmark::State& state)
{
    using Form = CollectOutputStage::CopyForm;
    const auto form = static_cast<Form>(state.range(0));
    const auto channels = static_cast<int32_t>(state.range(1));
    if (form == Form::Gather && !CollectOutputStage::processorHasAvx2()) {
        state.SkipWithError("no AVX2 on this processor");
        return;
    }
    constexpr int32_t kRingFrames = 175616;
    constexpr int32_t kCount = 8192;
    std::vector<float> ring(2 * static_cast<std::size_t>(kRingFrames));
    for (std::size_t i = 0; i < ring.size(); ++i)
        ring[i] = static_cast<float>(i % 30011) - 15000.0f;
    std::vector<float> scratch(ChainWorker::kTwoPlaneFloats);
    for (auto _ : state) {
        benchmark::DoNotOptimize(CollectOutputStage::copyFromRingAs(form, ring.data(), kRingFrames, kRingFrames - 4000,
                                                                    kCount, scratch.data(), 0, channels));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

BENCHMARK(BM_CollectRingReadOut)
    ->ArgNames({"form", "channels"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({0, 2})
    ->Args({1, 2})
    ->Unit(benchmark::kMicrosecond);

} // namespace
