// The DSP blocks of the chain bodies, each on one block of the default geometry (4096 frames,
// hop 2048, 48 kHz, stereo) or, for the per-sample blocks, on 4096 samples. "audio_seconds" is the
// audio a call handles per second of processing (a block's hop of 42.7 ms; the sample blocks'
// 4096 samples of 85.3 ms), so it reads as times faster than real time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "dsp/chain/BlockDescriptor.h"
#include "dsp/chain/CaptureBlock.h"
#include "dsp/chain/EqResponseCurve.h"
#include "dsp/chain/FftBandpass.h"
#include "dsp/chain/FftLowpass.h"
#include "dsp/chain/SimdKernelFlags.h"
#include "dsp/chain/StereoFft.h"
#include "dsp/chain/StereoFrameLayout.h"
#include "dsp/chain/TiltFilter.h"
#include "platform/AlignedAlloc.h"
#include "platform/CpuInfo.h"
#include "platform/RealFft.h"

namespace {

constexpr int kFrames = 4096;
constexpr int kHop = 2048;
constexpr double kRate = 48000.0;

// The process-wide tables, one chain slot's context and a stereo block of programme-like audio.
struct Slot {
    Slot()
    {
        RealFft::acquireTables();
        detectProcessor();
        setKernelPermissions(true, true);
        update_simd_kernel_flags();
        context.scratchArea = static_cast<uint8_t*>(malloc_aligned(FftContext::kScratchBytes));
        std::memset(context.scratchArea, 0, FftContext::kScratchBytes);
        context.transformWork = static_cast<float*>(malloc_aligned(maxFftWorkBytes));
        block = static_cast<float*>(malloc_aligned(sizeof(float) * 2 * kBlockChannelStride));
        input.resize(2 * kBlockChannelStride);
        for (int c = 0; c < 2; ++c)
            for (int j = 0; j < kFrames; ++j)
                input[static_cast<size_t>(c * kBlockChannelStride + j)] =
                    static_cast<float>(9000.0 * std::sin(0.0131 * j + c) + 4000.0 * std::sin(1.7 * j));
        desc.frames = kFrames;
        desc.order = 12;
        desc.hop = kHop;
        desc.overlap = kHop;
        desc.sampleRate = static_cast<float>(kRate);
    }
    ~Slot()
    {
        free_aligned(context.scratchArea);
        free_aligned(context.transformWork);
        free_aligned(block);
        RealFft::releaseTables();
    }
    void refill() { std::memcpy(block, input.data(), sizeof(float) * input.size()); }

    FftContext context;
    float* block;
    std::vector<float> input;
    BlockDescriptor desc;
};

void countAudio(benchmark::State& state, double secondsPerCall)
{
    state.counters["audio_seconds"] = benchmark::Counter(secondsPerCall, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_FftLowpassPass(benchmark::State& state)
{
    Slot slot;
    auto lowpass = std::make_unique<FftLowpass>(0, 0, 0);
    bool dir = false;
    for (auto _ : state) {
        slot.refill();
        lowpass->prepareForBlock(slot.desc);
        lowpass->settings->cutoffHz = 16000.0f;
        lowpass->settings->highpassOn = true;
        lowpass->processFrames(slot.context, slot.block, 2, &dir);
        benchmark::ClobberMemory();
    }
    countAudio(state, kHop / kRate);
}
BENCHMARK(BM_FftLowpassPass);

void BM_FftLowpassOwnStep(benchmark::State& state)
{
    Slot slot;
    auto lowpass = std::make_unique<FftLowpass>(14, 0, 0);
    lowpass->attachContext(slot.context);
    lowpass->sampleRate = static_cast<float>(kRate);
    lowpass->settings->cutoffHz = 16000.0f;
    std::memcpy(lowpass->inputPairs(), slot.input.data(), sizeof(float) * 2048);
    for (auto _ : state) {
        lowpass->processOwnFrame();
        benchmark::ClobberMemory();
    }
    countAudio(state, 1024 / kRate);
}
BENCHMARK(BM_FftLowpassOwnStep);

void BM_StereoFftRoundTrip(benchmark::State& state)
{
    Slot slot;
    FftFrameBlock owner;
    owner.attachContext(slot.context);
    const int order = static_cast<int>(state.range(0));
    const int n = 1 << order;
    std::vector<float> frames(slot.input.begin(), slot.input.begin() + 2 * n);
    auto* spectrum = static_cast<float*>(malloc_aligned(sizeof(float) * (2 * static_cast<size_t>(n) + 16)));
    for (auto _ : state) {
        StereoFft(owner).forward(spectrum, order, frames.data());
        StereoFft(owner).inverse(spectrum, order, frames.data());
        benchmark::ClobberMemory();
    }
    free_aligned(spectrum);
    countAudio(state, n / kRate);
}
BENCHMARK(BM_StereoFftRoundTrip)->Arg(11)->Arg(12);

void BM_JoinAndSplitStereoFrames(benchmark::State& state)
{
    Slot slot;
    std::vector<float> interleaved(2 * kFrames);
    for (auto _ : state) {
        join_stereo_frames(slot.input.data(), interleaved.data(), 2, 2, kFrames);
        split_stereo_frames(interleaved.data(), slot.block, 2, 2, kFrames);
        benchmark::ClobberMemory();
    }
    countAudio(state, kFrames / kRate);
}
BENCHMARK(BM_JoinAndSplitStereoFrames);

void BM_CaptureBlockWrite(benchmark::State& state)
{
    Slot slot;
    auto ring = std::make_unique<CaptureBlock>(FftContext{}, 192000, 1, false);
    std::vector<float> window(kFrames, 0.5f);
    const BlockWindowSet windows{nullptr, window.data()};
    slot.desc.windowSet = &windows;
    for (auto _ : state) {
        ring->write(slot.desc, slot.input.data(), 0);
        benchmark::ClobberMemory();
    }
    countAudio(state, kHop / kRate);
}
BENCHMARK(BM_CaptureBlockWrite);

void BM_TiltFilterSamples(benchmark::State& state)
{
    Slot slot;
    auto filter = std::make_unique<TiltFilter>();
    filter->setRc(0.1f);
    filter->setRc2SameAsRc(false);
    filter->setRc2(0.3f);
    filter->setFadeSpeed(state.range(0) != 0 ? 1.0f : 0.5f);
    filter->sampleRate = static_cast<float>(kRate);
    filter->updateCoefficients();
    for (auto _ : state) {
        float sum = 0.0f;
        for (int j = 0; j < kFrames; ++j)
            sum += filter->processSample(slot.input[static_cast<size_t>(j)], 0);
        benchmark::DoNotOptimize(sum);
    }
    countAudio(state, kFrames / kRate);
}
BENCHMARK(BM_TiltFilterSamples)->Arg(0)->Arg(1);

void BM_FftBandpassSamples(benchmark::State& state)
{
    Slot slot;
    auto filter = std::make_unique<FftBandpass>(slot.context, FftBandpass::kOrder);
    filter->bandSampleRate = 192000.0f;
    filter->lowEdge = 18000.0f;
    filter->highEdge = 20000.0f;
    for (auto _ : state) {
        float sum = 0.0f;
        for (int j = 0; j < kFrames; ++j)
            sum += filter->processSample(slot.input[static_cast<size_t>(j)]);
        benchmark::DoNotOptimize(sum);
    }
    countAudio(state, kFrames / 192000.0);
}
BENCHMARK(BM_FftBandpassSamples);

void BM_EqResponseCurveRemap(benchmark::State& state)
{
    auto curve = std::make_unique<EqResponseCurve>();
    curve->ownBands.on = 1;
    curve->ownBands.gainDb[2] = 4.0f;
    curve->ownBands.frequencyHz[2] = 3000.0f;
    std::vector<float> out(kFrames / 2 + 1);
    float rate = 48000.0f;
    for (auto _ : state) {
        rate = rate == 48000.0f ? 44100.0f : 48000.0f;  // a new key: the slot maps again
        curve->update(rate, kFrames, out, false, 155, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EqResponseCurveRemap);

}  // namespace
