// One framework B block end to end: the block entry queues one hop of frames, the launcher hands
// the block to a chain slot, the pass-through chain runs on its chain thread, the collect thread
// adds it into the collect rings and delivers the normal output to the I/O hub (which scrubs and
// then drops it: no engine is attached). Blocks of 4096 frames with hop 2048, as at 48 kHz.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/framework/BlockConfiguration.h"
#include "engine/framework/ChainContext.h"
#include "engine/framework/FrameworkB.h"
#include "engine/instance/IoHub.h"

namespace {

void BM_FrameworkBBlock(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    const float rate = static_cast<float>(state.range(1));
    constexpr int32_t kBlock = 4096;
    constexpr int32_t kHop = 2048;

    IoHub hub;
    auto context = ChainContext::forFrameworkB(nullptr);
    Framework::Links links;
    links.context = context.get();
    links.delivery = &hub;
    auto framework = std::make_unique<FrameworkB>(links);
    framework->outputGain = 1.0f;
    BlockConfiguration c;
    c.order = 12;
    c.inputBlockFrames = c.blockFrames = c.outputBlockFrames = kBlock;
    c.inputOverlapFrames = c.overlapFrames = c.outputOverlapFrames = kBlock - kHop;
    c.inputRate = c.firstStageRate = c.secondStageRate = c.thirdStageRate = rate;
    c.decimation = c.outputFactor = 1;
    c.samplesPerFrame = 2;
    framework->setRequestedConfig(c);
    framework->setThreadsInUse(threads);

    float phase = 0.0f;
    auto feedHop = [&] {
        for (int32_t f = 0; f < kHop; ++f) {
            float frame[2] = {phase, -phase};
            const float side[2] = {};
            framework->submitFrames(frame, side);
            phase += 1.0f;
            if (phase > 30000.0f)
                phase = -30000.0f;
        }
    };
    // Warm-up: every worker built, every thread through its first blocks.
    for (int i = 0; i < 3 * threads + 4; ++i)
        feedHop();
    const int64_t before = framework->launches();
    for (auto _ : state)
        feedHop();
    const int64_t blocks = framework->launches() - before;
    framework->stop();

    state.SetItemsProcessed(blocks);
    state.counters["blocks_per_s"] = benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kIsRate);
    // Seconds of audio per second of processing: each block brings one hop (42.7 ms at 48 kHz,
    // 46.4 ms at 44.1 kHz); the figure is how many times faster than real time the framework runs.
    state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(kHop) / rate,
                                                      benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_FrameworkBBlock)
    ->ArgNames({"threads", "rate"})
    ->Args({1, 44100})
    ->Args({1, 48000})
    ->Args({3, 44100})
    ->Args({3, 48000})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
