// One waveform scope of 1000 x 300 pixels fed 48,000 new samples a second at 60 frames a second
// (800 new samples a frame), one frame per iteration, in each way the scope draws: the envelope
// scrolling on (long windows), the envelope with the gated second bitmap, the trace scrolling on
// (four or fewer samples a column), the short window redrawn whole over its fading picture, and
// a full redraw of a long window (after a zoom or a size change).

#include "gui/displays/ScopeRenderer.h"
#include "gui/host/ImageSurface.h"
#include "params/PlotSource.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int32_t kWidth = 1000;
constexpr int32_t kHeight = 300;
constexpr int32_t kNewPerFrame = 800;

struct ScopeFrames {
    explicit ScopeFrames(int32_t windowSamples, bool gated, bool shortWindow, bool fullRedraw)
        : count(windowSamples), gatedChannel(gated), isShort(shortWindow), full(fullRedraw),
          bitmapA(static_cast<size_t>((kWidth + 5) * (kHeight + 1))), bitmapB(bitmapA.size()),
          samples(static_cast<size_t>(windowSamples)), gates(static_cast<size_t>(windowSamples) + 1),
          canvas(static_cast<size_t>(kWidth * kHeight))
    {
        for (int32_t i = 0; i < count; ++i)
            samples[static_cast<size_t>(i)] = sampleAt(i);
    }

    float sampleAt(int64_t i) const
    {
        return 20000.0f * static_cast<float>(std::sin(0.13 * static_cast<double>(i)));
    }

    // The window moves on by a frame's new samples; the first redrawn sample follows as the plot
    // source works it out.
    void frame()
    {
        time += kNewPerFrame;
        for (int32_t i = 0; i < count - kNewPerFrame; ++i)
            samples[static_cast<size_t>(i)] = samples[static_cast<size_t>(i + kNewPerFrame)];
        for (int32_t i = count - kNewPerFrame; i < count; ++i)
            samples[static_cast<size_t>(i)] = sampleAt(time + i);
        // The gates move with the samples: stretches of 300 gated and 300 open samples.
        for (int32_t i = 0; i < count - kNewPerFrame; ++i)
            gates[static_cast<size_t>(i)] = gates[static_cast<size_t>(i + kNewPerFrame)];
        for (int32_t i = count - kNewPerFrame; i <= count; ++i)
            gates[static_cast<size_t>(i)] = ((time + i) / 300) % 2 == 0 ? 1.0f : 0.0f;
        PlotSource source;
        source.sampleCount = count;
        source.newSampleCount = full ? -1 : kNewPerFrame;
        ScopeFrame f;
        f.width = kWidth;
        f.height = kHeight;
        f.bitmapA = bitmapA.data();
        f.bitmapB = bitmapB.data();
        f.samples = samples.data();
        f.gate = gates.data();
        f.sampleCount = count;
        f.secondChannel = gatedChannel;
        f.shortWindow = isShort;
        f.startSample = isShort ? 0 : source.firstVisibleIndex(kWidth);
        f.marginArgument = static_cast<float>(kHeight) / 25.0f;
        f.background = 0xFF202020u;
        f.traceColour = 0xFF00D2FFu;
        f.canvas = canvas.data();
        f.scratch = &surface;
        ScopeRenderer::render(f);
    }

    int32_t count;
    bool gatedChannel;
    bool isShort;
    bool full;
    int64_t time = 0;
    std::vector<uint8_t> bitmapA;
    std::vector<uint8_t> bitmapB;
    std::vector<float> samples;
    std::vector<float> gates;
    std::vector<uint32_t> canvas;
    // The window's draw context: its drawing tables and span arrays.
    ImageSurface surface;
};

void runFrames(benchmark::State& state, ScopeFrames& scope)
{
    // The window's shift stands for the capture copy the layer makes; it is timed with the frame.
    for (auto _ : state) {
        scope.frame();
        benchmark::DoNotOptimize(scope.canvas.data());
    }
    state.counters["us/frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// 0.5 s at 48 kHz: 24 samples a column, 800 new samples scroll the picture by about 33 columns.
void BM_ScopeEnvelopeScrolling(benchmark::State& state)
{
    ScopeFrames scope(24000, false, false, false);
    runFrames(state, scope);
}
BENCHMARK(BM_ScopeEnvelopeScrolling)->Unit(benchmark::kMicrosecond);

void BM_ScopeEnvelopeGatedScrolling(benchmark::State& state)
{
    ScopeFrames scope(24000, true, false, false);
    runFrames(state, scope);
}
BENCHMARK(BM_ScopeEnvelopeGatedScrolling)->Unit(benchmark::kMicrosecond);

// 10 s (the longest window) redrawn whole: 480,000 samples.
void BM_ScopeEnvelopeFullRedraw10s(benchmark::State& state)
{
    ScopeFrames scope(480000, true, false, true);
    runFrames(state, scope);
}
BENCHMARK(BM_ScopeEnvelopeFullRedraw10s)->Unit(benchmark::kMicrosecond);

// 80 ms: 3,840 samples, just under four a column: the trace, scrolling on.
void BM_ScopeTraceScrolling(benchmark::State& state)
{
    ScopeFrames scope(3840, false, false, false);
    runFrames(state, scope);
}
BENCHMARK(BM_ScopeTraceScrolling)->Unit(benchmark::kMicrosecond);

void BM_ScopeTraceGatedFullRedraw(benchmark::State& state)
{
    ScopeFrames scope(3840, true, false, true);
    runFrames(state, scope);
}
BENCHMARK(BM_ScopeTraceGatedFullRedraw)->Unit(benchmark::kMicrosecond);

// 50 ms: 2,400 samples redrawn whole every frame over the fading picture.
void BM_ScopeShortWindowPersistence(benchmark::State& state)
{
    ScopeFrames scope(2400, false, true, true);
    runFrames(state, scope);
}
BENCHMARK(BM_ScopeShortWindowPersistence)->Unit(benchmark::kMicrosecond);

// The gated split alone over a 10 s window (480,000 samples) in quarters of 120 samples, one
// gate for every 8 samples: the gates all closed (0), in stretches of 300 closed and 300 open
// samples (1), and all open (2). The closed groups are what the split passes over.
void BM_ScopeGatedExtremes(benchmark::State& state)
{
    constexpr int32_t kSamples = 480000;
    constexpr int32_t kShift = 3;
    constexpr int32_t kQuarter = 120;
    std::vector<float> samples(static_cast<size_t>(kSamples));
    std::vector<float> gates(static_cast<size_t>(kSamples >> kShift) + 1);
    for (int32_t i = 0; i < kSamples; ++i)
        samples[static_cast<size_t>(i)] = 20000.0f * static_cast<float>(std::sin(0.13 * static_cast<double>(i)));
    for (size_t j = 0; j < gates.size(); ++j) {
        const bool open = state.range(0) == 2 || (state.range(0) == 1 && ((j << kShift) / 300) % 2 == 1);
        gates[j] = open ? 1.0f : 0.0f;
    }
    ScopeFrame f;
    f.samples = samples.data();
    f.gate = gates.data();
    f.sampleCount = kSamples;
    f.gateShift = kShift;
    f.secondChannel = true;
    for (auto _ : state) {
        float sum = 0.0f;
        for (int32_t first = 0; first < kSamples; first += kQuarter) {
            const ScopeRenderer::GatedSpans g = ScopeRenderer::gatedExtremes(f, first, first + kQuarter - 1);
            sum += g.negativeSpan.low + g.nonNegativeSpan.high;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ScopeGatedExtremes)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
