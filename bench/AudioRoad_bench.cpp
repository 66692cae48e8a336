// The whole audio road for one hour of audio at 48 kHz: a sound card in memory whose input and
// output callbacks the benchmark drives, the engine's overseer and hand-over threads, the
// runner's block ring and processing thread, the block driver, framework B with its chain and
// collect threads, the I/O hub's delivery and the output ring. The card's periods go in as fast as
// the road takes them, at most kLead periods ahead of the block driver (a card's buffers are no
// deeper), and its output is played after each one, so the figure is the road's own throughput.
// A period whose frames never reached the driver counts as lost; the largest block time is the
// longest the driver went without finishing a period.
#include <benchmark/benchmark.h>

#include "app/AudioRoad.h"
#include "app/InstanceRunner.h"
#include "audio_io/AsioIO.h"
#include "audio_io/SoundCardEngine.h"
#include "engine/instance/InstanceProcessor.h"
#include "engine/instance/InstanceStartInfo.h"
#include "platform/PerfCounter.h"
#include "settings/PageLiveValues.h"
#include "tests/audio_io/FakeAsio.h"
#include "tests/audio_io/FakePortAudio.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

constexpr int kPeriod = 1024;
constexpr int kRate = 48000;
constexpr int64_t kLead = 16;

void BM_AudioRoadOneHour(benchmark::State& state)
{
    const int64_t periods = state.range(0) * kRate / kPeriod;
    FakePortAudio api;
    const int card = api.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    FakeAsioRegistry registry;
    AsioIO asio{registry};
    SoundCardEngine engine{api, asio};
    InstanceRunner runner;
    InstanceProcessor processor;
    processor.settings.inputSampleRate = kRate;
    processor.settings.normalOutputEnabled = true;
    processor.commitSettings();
    // The runner's start creates the instance: here the benchmark's own processor.
    runner.setInstanceCreation([&processor](const InstanceStartInfo*, int32_t, InstanceRunner&) { return &processor; });
    AudioRoad road(runner, engine);
    if (!road.prepareEngine(false) || !road.start()) {
        state.SkipWithError("the road did not start");
        return;
    }
    PageLiveValues live;
    live.processor.sampleRate = kRate;
    live.processor.normalOutputEnabled = true;
    live.processor.normalOutputBuffer = 0.2f;
    live.io.input1Device = card;
    live.io.normalOutputDevice = card;
    road.applySettings(live);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!api.running() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!api.running()) {
        state.SkipWithError("the card's streams did not start");
        return;
    }

    std::vector<float> tone(2 * kPeriod);
    std::vector<float> out(2 * kPeriod);
    for (int f = 0; f < kPeriod; ++f)
        tone[2 * f] = tone[2 * f + 1] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * f / kRate));
    const BlockDriver& driver = road.driver();
    const double tickSeconds = 1.0 / static_cast<double>(perfFrequency());
    int64_t lost = 0;
    double largest = 0.0;
    double total = 0.0;
    // Warm-up: the engine's first service steps realign the input and may drop what came before.
    for (int i = 0; i < 64; ++i) {
        api.runInput(tone.data(), kPeriod);
        api.runOutput(out.data(), kPeriod);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (int64_t before = -1; before != driver.framesSubmitted();) {
        before = driver.framesSubmitted();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (auto _ : state) {
        const int64_t start = driver.framesSubmitted();
        const int64_t t0 = perfCounter();
        int64_t lastDone = 0;
        int64_t lastTick = t0;
        for (int64_t p = 0; p < periods; ++p) {
            // Wait while the road is kLead periods behind (at most a second).
            const int64_t giveUp = perfCounter() + perfFrequency();
            for (;;) {
                const int64_t done = (driver.framesSubmitted() - start) / kPeriod;
                const int64_t now = perfCounter();
                if (done != lastDone) {
                    largest = std::max(largest, static_cast<double>(now - lastTick) * tickSeconds);
                    lastDone = done;
                    lastTick = now;
                }
                if (p - done < kLead || now > giveUp)
                    break;
                std::this_thread::yield();
            }
            api.runInput(tone.data(), kPeriod);
            api.runOutput(out.data(), kPeriod);
        }
        // The last periods drain (at most a second).
        const int64_t drain = perfCounter() + perfFrequency();
        while (driver.framesSubmitted() - start < periods * kPeriod && perfCounter() < drain)
            std::this_thread::yield();
        total = static_cast<double>(perfCounter() - t0) * tickSeconds;
        lost = periods - (driver.framesSubmitted() - start) / kPeriod;
    }
    const double audioSeconds = static_cast<double>(periods) * kPeriod / kRate;
    state.counters["rt_factor"] = audioSeconds / std::max(total, 1e-9);
    state.counters["lost_blocks"] = static_cast<double>(std::max<int64_t>(lost, 0));
    state.counters["largest_block_us"] = largest * 1e6;
    state.counters["mean_period_us"] = total / static_cast<double>(periods) * 1e6;
    road.stop();
    engine.shutdown();
}

} // namespace

// One hour of audio (3,600 s).
BENCHMARK(BM_AudioRoadOneHour)->Arg(3600)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
