// The composite spectral block at its default geometry: chain frames of 4096 samples at 48 kHz
// (half overlap, hop 2048) converted to the composite output at four times the rate (16384
// samples at 192 kHz), with and without the band shaper and emphasis; and the input conversion
// of a 96 kHz frame into the chain. Each block brings hop / rate seconds of audio (42.7 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "dsp/chain/FftContext.h"
#include "dsp/spectral/BigFloatSource.h"
#include "dsp/spectral/DftBlock.h"
#include "dsp/spectral/EmphasisCurve.h"
#include "dsp/spectral/MpxBandShaper.h"
#include "dsp/spectral/SpectralBigfBlock.h"
#include "dsp/spectral/StftGeometry.h"
#include "platform/AlignedAlloc.h"
#include "platform/RealFft.h"

namespace {

// Three scratch buffers for the window set-ups.
class Scratch : public BigFloatSource {
public:
    Scratch() : data_(3 * static_cast<size_t>(kFloats)) {}
    float* claimbigf(int32_t b) override { return data_.data() + static_cast<size_t>(b) * kFloats; }
    void releasebigf(int32_t) override {}

private:
    std::vector<float> data_;
};

struct AlignedBuffer {
    explicit AlignedBuffer(size_t floats) : data(static_cast<float*>(malloc_aligned(floats * sizeof(float))))
    {
        std::memset(data, 0, floats * sizeof(float));
    }
    ~AlignedBuffer() { free_aligned(data); }
    float* data;
};

// A frame format with its window set.
struct Format {
    Format(int32_t N, int32_t order, float rate, BigFloatSource& pool) : windows(N)
    {
        geometry.frameLength = N;
        geometry.overlapLength = N / 2;
        geometry.tailLength = N / 2;
        geometry.fftOrder = order;
        geometry.sampleRate = rate;
        geometry.pool = &pool;
        geometry.block = &windows;
        geometry.apply();
    }
    SpectralBigfBlock windows;
    StftGeometry geometry;
};

// One chain slot's surroundings at the default geometry.
struct Slot {
    Slot()
    {
        RealFft::acquireTables();
        block.bind(context);
        for (int32_t k = 0; k < 2; ++k)
            for (int32_t i = 0; i < 4096; ++i)
                chainFrames.data[k * DftBlock::kChainStride + i] =
                    10000.0f * std::sin(0.0613f * static_cast<float>(i)) + 3000.0f * std::sin(0.9f * static_cast<float>(i + k));
        emphasisA->timeConstant = 50.0f;
        shaping.gain[12] = 0.9f;
        shaping.phase[11] = 0.1f;
    }
    ~Slot() { RealFft::releaseTables(); }

    OutputConversion composite(bool filters)
    {
        OutputConversion job;
        job.chain = &chain.geometry;
        job.middle = &chain.geometry;
        job.scaledChain = &scaled.geometry;
        job.output = &scaled.geometry;
        job.input = chainFrames.data;
        job.work = work.data;
        job.filtered = filtered.data;
        job.composite = true;
        job.channels = 2;
        job.bandShape = filters;
        job.bandShaper = &shaper;
        job.emphasis = filters;
        job.emphasisA = emphasisA.get();
        job.emphasisB = emphasisB.get();
        return job;
    }

    Scratch pool;
    AlignedBuffer scratchArea{FftContext::kScratchBytes / sizeof(float)};
    AlignedBuffer transformWork{maxFftWorkBytes / sizeof(float)};
    FftContext context{reinterpret_cast<uint8_t*>(scratchArea.data), transformWork.data};
    Format chain{4096, 12, 48000.0f, pool};
    Format scaled{16384, 14, 192000.0f, pool};
    Format input{8192, 13, 96000.0f, pool};
    AlignedBuffer frames{2 * DftBlock::kFrameStride};
    AlignedBuffer chainFrames{2 * DftBlock::kChainStride};
    AlignedBuffer work{2 * DftBlock::kFrameStride};
    AlignedBuffer filtered{2 * DftBlock::kFrameStride};
    MpxBandSettings shaping;
    MpxBandShaper shaper{context, &shaping};
    EmphasisSettings emphasisSettings;
    // Heap storage: each block carries its tables (over half a megabyte).
    std::unique_ptr<EmphasisCurve> emphasisA = std::make_unique<EmphasisCurve>(&emphasisSettings);
    std::unique_ptr<EmphasisCurve> emphasisB = std::make_unique<EmphasisCurve>(&emphasisSettings);
    DftBlock block;
};

// Blocks per second are the iterations' rate; audio_seconds per second is the real-time factor.
void reportRealTime(benchmark::State& state)
{
    state.counters["frames"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["audio_seconds"] =
        benchmark::Counter(2048.0 / 48000.0, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_CompositeSpectralBlock(benchmark::State& state)
{
    Slot slot;
    const OutputConversion job = slot.composite(state.range(0) != 0);
    for (auto _ : state) {
        slot.block.transformOutput(job);
        benchmark::ClobberMemory();
    }
    reportRealTime(state);
}
// 0: composite conversion only; 1: with the band shaper and a 50 us emphasis.
BENCHMARK(BM_CompositeSpectralBlock)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_InputConversion(benchmark::State& state)
{
    Slot slot;
    for (auto _ : state) {
        for (int32_t k = 0; k < 2; ++k)
            for (int32_t i = 0; i < 8192; ++i)
                slot.frames.data[k * DftBlock::kFrameStride + i] = static_cast<float>((i * 37 + k) % 1000);
        slot.block.transformFrames(slot.input.geometry, slot.chain.geometry, slot.chain.geometry, slot.frames.data, 2,
                                   slot.chainFrames.data);
        benchmark::ClobberMemory();
    }
    reportRealTime(state);
}
BENCHMARK(BM_InputConversion)->Unit(benchmark::kMicrosecond);

}  // namespace
