// One framework A block end to end, with body A (the Zidud_OZ stages over framework A's chain
// context): the feed queues one hop of frames, the launcher hands the block to a chain slot, the
// stages run on its chain thread, the collect thread adds the block into ring 3 and hands the hop
// to the low latency output of the I/O hub (which scrubs and then drops it: no engine attached).
// Blocks of 256 frames with 192 overlapping (hop 64 frames, 1.33 ms at 48 kHz), the geometry the
// pre-roll lays down by default. threads 0 runs every block on the feeding thread.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

#include "bench/BlockRun.h"
#include "engine/framework/ChainBodyA.h"
#include "engine/framework/ChainContext.h"
#include "engine/framework/FrameworkA.h"
#include "engine/instance/IoHub.h"

namespace {

void BM_FrameworkABlock(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    const float rate = 48000.0f;
    IoHub hub;
    const std::atomic<bool> enabled{true};
    auto context = ChainContext::forFrameworkA(nullptr);
    context->initFrameworkA({});
    ChainBodyA body;
    Framework::Links links;
    links.context = context.get();
    links.body = &body;
    auto framework = std::make_unique<FrameworkA>(links);
    framework->ioHubLink.store(&hub);
    framework->linkConnectionEnabled(&enabled);
    framework->setDeliveryGain(1.0f);
    const FrameworkA::Geometry g = FrameworkA::geometryFor(8, 1, rate);
    framework->setRequestedConfig(FrameworkA::configurationFor(g, rate));
    framework->prepareSlots(threads);
    framework->setThreadsInUse(threads);

    float phase = 0.0f;
    auto feedHop = [&] {
        for (int32_t f = 0; f < g.hop; ++f) {
            const float frame[2] = {phase, -phase};
            float out[2];
            framework->feedFrame(frame, out);
            benchmark::DoNotOptimize(out);
            phase += 1.0f;
            if (phase > 30000.0f)
                phase = -30000.0f;
        }
    };
    runBlocks(state, *framework, 3 * threads + 8, feedHop, g.hop, rate);
}

BENCHMARK(BM_FrameworkABlock)->ArgNames({"threads"})->Arg(0)->Arg(1)->Arg(3)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
