// One block of the rurez stage: band-pass detector, tone synthesis and sender step, for the
// default geometry of 4096 frames with hop 2048 at 48 kHz, on one core. The FFT plans of order 12
// are measured first, as the program has them once its wisdom is saved.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "dsp/chain/BlockDescriptor.h"
#include "dsp/chain/FftContext.h"
#include "dsp/chain/SharedRurezSettings.h"
#include "dsp/chain/VazurAzeRovede.h"
#include "platform/RealFft.h"

namespace {

void BM_RurezProcessBlock(benchmark::State& state)
{
    RealFft::acquireTables();
    RealFft::measureTables(12, 12);
    const int frames = 4096;
    auto* block = static_cast<float*>(std::aligned_alloc(64, sizeof(float) * 2 * kBlockChannelStride));
    auto* work = static_cast<float*>(std::aligned_alloc(64, maxFftWorkBytes));
    std::vector<float> window(frames);
    for (int j = 0; j < frames; ++j)
        window[static_cast<size_t>(j)] = std::sin(3.14159265f * (static_cast<float>(j) + 0.5f) / frames);
    BlockDescriptor desc;
    desc.frames = frames;
    desc.order = 12;
    desc.hop = 2048;
    desc.overlap = 2048;
    desc.sampleRate = 48000.0f;
    const BlockWindowSet windows{window.data(), nullptr};
    desc.windowSet = &windows;
    FftContext context{nullptr, work};

    auto settings = std::make_unique<SharedRurezSettings>();
    // Datagrams are counted, not put on the network.
    VazurAzeRovede::NetworkHooks hooks;
    hooks.send = [](UdpSocket&, const void*, size_t size, const Ipv4SocketAddress&) { return static_cast<long>(size); };
    auto sender = std::make_unique<VazurAzeRovede>(*settings, std::move(hooks));

    std::vector<float> input(frames);
    for (int j = 0; j < frames; ++j)
        input[static_cast<size_t>(j)] = 12000.0f * std::sin(0.1309f * static_cast<float>(j)) + 3000.0f * std::sin(0.9f * static_cast<float>(j));
    for (auto _ : state) {
        std::memcpy(block, input.data(), sizeof(float) * frames);
        sender->processBlock(context, desc, block);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * frames);
    // Seconds of new audio handled per second of processing: each block brings hop / rate
    // seconds (42.7 ms here); the rate shown is how many times faster than real time the stage runs.
    state.counters["audio_seconds"] = benchmark::Counter(static_cast<double>(desc.hop) / desc.sampleRate,
                                                      benchmark::Counter::kIsIterationInvariantRate);
    sender.reset();
    std::free(block);
    std::free(work);
    RealFft::releaseTables();
}

}  // namespace

BENCHMARK(BM_RurezProcessBlock);
