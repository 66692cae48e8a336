// The DC-wave, composite-signal and goniometer renderers at 1000 x 300 pixels, one frame per
// iteration (the item's frame step, the renderer's prepare and a draw), fed at 48,000 new samples
// a second at 60 frames a second (800 per frame); the composite-signal display takes its 8192
// sample window of a 192 kHz composite signal (3200 new samples a frame) up to 96 kHz.

#include "gui/displays/DcWaveRenderer.h"
#include "gui/displays/GoniometerRenderer.h"
#include "gui/displays/MpxRenderer.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/ImageSurface.h"
#include "gui/toolkit/PlotBufferPool.h"
#include "params/DcWaveItem.h"
#include "params/GoniometerScopeItem.h"
#include "params/MpxItem.h"
#include "params/WidgetKind.h"
#include "tests/params/FakeItemHost.h"
#include "tests/params/TestCaptureRing.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int32_t kWidth = 1000;
constexpr int32_t kHeight = 300;
constexpr int32_t kPerFrame = 800;
constexpr double kPi = 3.14159265358979323846;

struct Stage {
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    ColourTheme theme;
    PlotBufferPool pool;
    ImageSurface surface;
    Stage() { surface.resize(Size {kWidth, kHeight}); }
};

void BM_DcWaveFrame(benchmark::State& state)
{
    Stage stage;
    const bool markers = state.range(0) != 0;
    constexpr int32_t kSeries = 4096;
    std::vector<float> levels(kSeries), samples(kSeries), flags(kSeries), markerA(kSeries), markerB(kSeries);
    int32_t length = kSeries;
    DcWaveItem item(&stage.host, stage.data.get(), 1, markers, false);
    item.setSeries(levels.data(), samples.data(), flags.data(), markerA.data(), markerB.data(), &length);
    DcWaveRenderer plot(&stage.theme, &item, &stage.pool);
    plot.resize(Size {kWidth, kHeight});
    int64_t t = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The producer's series moves on by a frame's worth of samples.
        for (int32_t i = 0; i < kSeries; ++i) {
            const double x = static_cast<double>(t + i) / 48000.0;
            samples[static_cast<size_t>(i)] = static_cast<float>(30000.0 * std::sin(2 * kPi * 50.0 * x));
            flags[static_cast<size_t>(i)] = ((t + i) / 200) % 3 == 0 ? 1.0f : 0.0f;
            levels[static_cast<size_t>(i)] = samples[static_cast<size_t>(i)];
            markerA[static_cast<size_t>(i)] = 12000.0f;
            markerB[static_cast<size_t>(i)] = -12000.0f;
        }
        t += kPerFrame;
        state.ResumeTiming();
        item.tick(0.0f);
        plot.invalidate();
        plot.drawAt(stage.surface, Point {0, 0}, 0);
        benchmark::DoNotOptimize(plot.canvas()[0]);
    }
}
BENCHMARK(BM_DcWaveFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_MpxFrame(benchmark::State& state)
{
    Stage stage;
    const bool persistent = state.range(0) != 0;
    constexpr int32_t kRing = 65536;
    TestCaptureRing capture(std::vector<float>(kRing, 0.0f), 192000.0f);
    float* ring = capture.storage.load()->samples;
    int32_t written = 0;
    MpxItem item(&stage.host, stage.data.get(), 1, 8192, 96000, persistent, &capture);
    MpxRenderer plot(&stage.theme, &item, &stage.pool);
    plot.resize(Size {kWidth, kHeight});
    int64_t t = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A composite signal: 19 kHz pilot, stereo sidebands around 38 kHz, RDS at 57 kHz.
        for (int32_t i = 0; i < 3200; ++i, ++t) {
            const double x = static_cast<double>(t) / 192000.0;
            ring[static_cast<size_t>((written + i) % kRing)] = static_cast<float>(
                12000.0 * std::sin(2 * kPi * 1000.0 * x) + 2000.0 * std::sin(2 * kPi * 19000.0 * x)
                + 6000.0 * std::sin(2 * kPi * 1000.0 * x) * std::sin(2 * kPi * 38000.0 * x)
                + 900.0 * std::sin(2 * kPi * 57000.0 * x));
        }
        written = (written + 3200) % kRing;
        capture.viewAt(written);
        state.ResumeTiming();
        item.tick(0.0f);
        plot.invalidate();
        plot.drawAt(stage.surface, Point {0, 0}, 0);
        benchmark::DoNotOptimize(plot.canvas()[0]);
    }
}
BENCHMARK(BM_MpxFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

class BenchPairItem : public GoniometerScopeItem {
public:
    BenchPairItem(ItemHost* host, ItemData* data, int32_t window, bool shortWindow)
        : GoniometerScopeItem(host, data, 1, {.window = 0.2f}), short_(shortWindow)
    {
        source_.sampleCount = window;
        source_.newSampleCount = kPerFrame;
    }
    PlotSource& pairSource(int) override { return source_; }
    bool isShortWindow() const override { return short_; }
    void readSamplePairs(int, float* a, float* b, int32_t count, int32_t start) override
    {
        for (int32_t j = std::max(start - 1, 0); j < count; ++j) {
            const double x = static_cast<double>(t_ - count + j) / 48000.0;
            a[j] = static_cast<float>(20000.0 * std::sin(2 * kPi * 440.0 * x));
            b[j] = static_cast<float>(15000.0 * std::sin(2 * kPi * 660.0 * x + 0.3));
        }
    }
    void advance() { t_ += kPerFrame; }

private:
    bool short_;
    int64_t t_ = 48000;
    PlotSource source_;
};

void BM_GoniometerFrame(benchmark::State& state)
{
    Stage stage;
    const bool shortWindow = state.range(0) != 0;
    // A short window: 0.05 s (2400 pairs), all drawn every frame; a long one: 1 s, the new pairs.
    BenchPairItem item(&stage.host, stage.data.get(), shortWindow ? 2400 : 48000, shortWindow);
    GoniometerRenderer plot(&stage.theme, nullptr, &item, &stage.pool);
    plot.resize(Size {kWidth, kHeight});
    for (auto _ : state) {
        item.advance();
        plot.invalidate();
        plot.drawAt(stage.surface, Point {0, 0}, 0);
        benchmark::DoNotOptimize(plot.canvas()[0]);
    }
}
BENCHMARK(BM_GoniometerFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
