#pragma once

// The timing loop the block-framework benchmarks share: warms the framework up, times the
// benchmark's iterations of one hop each and reports the blocks launched, blocks per second, the
// real-time factor and the processor time of every thread of the process per block.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>

// feedHop queues one hop of hop frames at rate Hz; warmUps hops run before the timing starts.
template <class Framework, class FeedHop>
void runBlocks(benchmark::State& state, Framework& framework, int warmUps, FeedHop feedHop, int32_t hop, double rate)
{
    for (int i = 0; i < warmUps; ++i)
        feedHop();
    const int64_t before = framework.launches();
    const std::clock_t cpuBefore = std::clock();
    for (auto _ : state)
        feedHop();
    const std::clock_t cpuAfter = std::clock();
    const int64_t blocks = framework.launches() - before;
    framework.stop();

    state.SetItemsProcessed(blocks);
    state.counters["blocks_per_s"] = benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kIsRate);
    // Seconds of audio per second of processing: each block brings one hop; the figure is how many
    // times faster than real time the framework runs.
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(hop) / rate, benchmark::Counter::kIsIterationInvariantRate);
    // What the machine spends on a block whatever the waits between the threads cost in wall time.
    if (blocks > 0)
        state.counters["cpu_us_per_block"] = 1e6 * static_cast<double>(cpuAfter - cpuBefore)
            / static_cast<double>(CLOCKS_PER_SEC) / static_cast<double>(blocks);
}
