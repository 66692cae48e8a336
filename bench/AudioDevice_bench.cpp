// The device side of the audio road for one device period of 1024 frames at 48 kHz: the input
// callback, the engine's processing pass (device step, service step, hand-over of the block to a
// runner that takes it at once), the delivery of a processed block into the Normal output's ring
// and the output callback. The devices are driven by hand as fast as they return.
//
// BM_OutputDeliveryBuild: the delivery of one 1024-frame block alone, into a marked ring with a
// provisional tail and a drift-corrected ring, in each build of the delivery (build 0 baseline,
// 1 wide: AVX2 and FMA only).
#include <benchmark/benchmark.h>

#include "audio_io/AsioIO.h"
#include "audio_io/EngineLayout.h"
#include "audio_io/EngineTargetList.h"
#include "audio_io/InputBlockSink.h"
#include "audio_io/OutputDelivery.h"
#include "audio_io/SoundCardEngine.h"
#include "tests/audio_io/FakeLinks.h"
#include "tests/audio_io/FakePortAudio.h"
#include "tests/audio_io/TestDevice.h"

#include <vector>

namespace {

constexpr int kFrames = 1024;
constexpr int kRate = 48000;

// A runner whose ring always has room and whose processing takes every block at once.
class TakingSink : public FakeSink {
public:
    bool writeBlock(int frames, int, const float*, const float*, bool) override
    {
        framesTaken += frames;
        return true;
    }
    long long framesTaken = 0;
};

void BM_DeviceRoadPeriod(benchmark::State& state)
{
    FakePortAudio api;
    api.initialize();
    const int card = api.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    EmptyAsioDriverRegistry registry;
    AsioIO asio(registry);
    SoundCardEngine engine(api, asio);
    engine.createHandles();
    engine.createAsioDevice();
    FakeRunnerOf<FakeAttach, TakingSink> runner;
    TakingSink& sink = runner;
    FakeProcessor& processor = runner;
    processor.drift[0].mode = int(state.range(0)); // 1: the input is drift-corrected
    FakeAttach& attach = runner;
    attach.slotsB = 0;
    engine.attachRunner(&runner, false);
    IoSettings settings;
    for (int kind : {kKindInput, kKindNormalOutput}) {
        IoConfig& io = settings.io[kind];
        io.enabled = true;
        io.device = card;
        io.sampleRate = kRate;
        io.framesPerBuffer = kFrames;
        io.bufferSeconds = 0.1f;
    }
    engine.applyIoSettings(settings);
    for (int i = 0; i < 3; ++i) {
        engine.processingPass();
        engine.overseerPass(10);
    }
    std::vector<float> input(2 * kFrames, 0.25f);
    std::vector<float> output(2 * kFrames);
    std::vector<float> block(2 * OutputDelivery::kChannelStride, 8192.0f);
    const float gains[2] = {1.0f, 1.0f};
    api.runOutput(output.data(), kFrames);
    engine.processingPass();

    for (auto _ : state) {
        api.runInput(input.data(), kFrames);
        engine.processingPass();
        if (engine.lockEngine(1000)) {
            engine.deliverToTargets(engine.instanceNumber(), slotIndexForKind(kKindNormalOutput), 2, block.data(), kFrames,
                                    kFrames, gains, 0, 0);
            engine.unlockEngine();
        }
        api.runOutput(output.data(), kFrames);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    // Seconds of audio moved per second: how many times faster than real time the device side runs.
    state.counters["audio_seconds"] = benchmark::Counter(double(kFrames) / kRate,
                                                      benchmark::Counter::kIsIterationInvariantRate);
    state.counters["frames_taken"] = double(sink.framesTaken);
}

} // namespace

void BM_OutputDeliveryBuild(benchmark::State& state)
{
    const auto build = static_cast<OutputDelivery::Build>(state.range(0));
    if (build == OutputDelivery::Build::Wide && OutputDelivery::processorBuild() != OutputDelivery::Build::Wide) {
        state.SkipWithError("no AVX2 and FMA on this processor");
        return;
    }
    TestDevice device;
    EngineTargetList list {2};
    list.buildRecords();
    for (int i = 0; i < 2; ++i) {
        EngineTargetRecord& target = list.target(i);
        target.deviceSlot.device = &device;
        target.deviceSlot.open = true;
        OutputRing& ring = target.streams[0];
        ring.size = 8192;
        for (int c = 0; c < 2; ++c) {
            ring.samples[c].prepare(8192);
            ring.marks[c].prepare(8192);
        }
        ring.marksEnabled = i == 0;
        target.streamSelector = 0;
    }
    device.setUpResampling(0, slotIndexForKind(kKindNormalOutput), 1, 1.0f, 1.0f, 0.0f, 1.001);
    std::vector<float> block(2 * OutputDelivery::kChannelStride);
    for (std::size_t f = 0; f < block.size(); ++f)
        block[f] = static_cast<float>(f % 20011) - 10000.0f;
    const float gains[2] = {0.8f, 0.9f};
    for (auto _ : state) {
        OutputDelivery::deliverToTargetsAs(build, list, 0, slotIndexForKind(kKindNormalOutput), 2, block.data(), kFrames,
                                           kFrames + 512, gains, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

BENCHMARK(BM_OutputDeliveryBuild)->ArgName("build")->Arg(0)->Arg(1);

BENCHMARK(BM_DeviceRoadPeriod)->Arg(2)->Arg(1)->ArgName("drift_mode");
