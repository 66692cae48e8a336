// The FFT layer next to plain calls of the FFT library it is built on, forward + inverse at
// orders 10 to 14, with measured plans (what the program runs once its wisdom is saved) and with
// estimated ones (what it ran before measuring). The bare calls use the layer's planner flags
// (measuring or estimating, no execute-time buffers): in place, as a caller of the library would
// write the round trip, and out of place between the same two arrays the layer uses, which runs
// the very plans of the layer (measured once, then taken from the wisdom). The layer's own cost
// is its copy back into the caller's array and the scaling of the inverse.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <memory>

#include "platform/RealFft.h"

namespace {

void fillSignal(float* data, int n)
{
    for (int i = 0; i < n; ++i)
        data[i] = std::sin(0.01f * static_cast<float>(i)) + 0.25f * std::cos(0.37f * static_cast<float>(i));
}

struct Arrays {
    explicit Arrays(int n)
        : data(fftwf_alloc_real(static_cast<size_t>(n + 2))), work(fftwf_alloc_real(static_cast<size_t>(n + 2)))
    {
        fillSignal(data, n);
    }
    ~Arrays()
    {
        fftwf_free(data);
        fftwf_free(work);
    }
    Arrays(const Arrays&) = delete;
    Arrays& operator=(const Arrays&) = delete;
    float* data;
    float* work;
};

// The planner flags of the layer's aligned plans.
unsigned layerFlags(bool measured)
{
    return (measured ? FFTW_MEASURE : FFTW_ESTIMATE) | FFTW_NO_BUFFERING;
}

// state.range(0): the order; state.range(1): 1 for measured plans, 0 for estimated ones.
void BM_Layer_InPlaceWithWork(benchmark::State& state)
{
    const int order = static_cast<int>(state.range(0));
    const bool measured = state.range(1) != 0;
    const std::unique_ptr<RealFft> fft =
        RealFft::create(order, measured ? Dft::Planning::Measure : Dft::Planning::Estimate);
    if (!fft || fft->measured() != measured) {
        state.SkipWithError("no set-up");
        return;
    }
    const int n = fft->size();
    Arrays a(n);
    for (auto _ : state) {
        fft->forward(a.data, a.work);
        fft->inverse(a.data, a.work);
        benchmark::DoNotOptimize(a.data);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Runs a bare forward + inverse pair of plans, scaling the samples as the layer does, and frees
// the plans.
void runBarePlans(benchmark::State& state, int n, float* data, fftwf_plan forward, fftwf_plan inverse)
{
    const float scale = 1.0f / static_cast<float>(n);
    for (auto _ : state) {
        fftwf_execute(forward);
        fftwf_execute(inverse);
        for (int i = 0; i < n; ++i)
            data[i] *= scale;
        benchmark::DoNotOptimize(data);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    fftwf_destroy_plan(forward);
    fftwf_destroy_plan(inverse);
}

// The round trip in place, with the layer's planner flags.
void BM_BareFftw_InPlace(benchmark::State& state)
{
    const int n = 1 << state.range(0);
    Arrays a(n);
    const unsigned flags = layerFlags(state.range(1) != 0);
    fftwf_plan forward = fftwf_plan_dft_r2c_1d(n, a.data, reinterpret_cast<fftwf_complex*>(a.data), flags);
    fftwf_plan inverse = fftwf_plan_dft_c2r_1d(n, reinterpret_cast<fftwf_complex*>(a.data), a.data, flags);
    fillSignal(a.data, n);
    runBarePlans(state, n, a.data, forward, inverse);
}

// The layer's own plans: out of place into the work array and back.
void BM_BareFftw_LayersPlans(benchmark::State& state)
{
    const int n = 1 << state.range(0);
    Arrays a(n);
    const unsigned flags = layerFlags(state.range(1) != 0);
    fftwf_plan forward = fftwf_plan_dft_r2c_1d(n, a.data, reinterpret_cast<fftwf_complex*>(a.work), flags);
    fftwf_plan inverse = fftwf_plan_dft_c2r_1d(n, reinterpret_cast<fftwf_complex*>(a.work), a.data, flags);
    fillSignal(a.data, n);
    runBarePlans(state, n, a.data, forward, inverse);
}

// The plans the layer used before: estimated, in place, buffers allowed.
void BM_BareFftw_InPlaceEstimatedWithBuffers(benchmark::State& state)
{
    const int n = 1 << state.range(0);
    Arrays a(n);
    fftwf_plan forward = fftwf_plan_dft_r2c_1d(n, a.data, reinterpret_cast<fftwf_complex*>(a.data), FFTW_ESTIMATE);
    fftwf_plan inverse = fftwf_plan_dft_c2r_1d(n, reinterpret_cast<fftwf_complex*>(a.data), a.data, FFTW_ESTIMATE);
    fillSignal(a.data, n);
    runBarePlans(state, n, a.data, forward, inverse);
}

void ordersAndPlanning(benchmark::internal::Benchmark* b)
{
    for (int measured : {1, 0})
        for (int order = 10; order <= 14; ++order)
            b->Args({order, measured});
    b->ArgNames({"order", "measured"});
}

}  // namespace

BENCHMARK(BM_Layer_InPlaceWithWork)->Apply(ordersAndPlanning);
BENCHMARK(BM_BareFftw_LayersPlans)->Apply(ordersAndPlanning);
BENCHMARK(BM_BareFftw_InPlace)->Apply(ordersAndPlanning);
BENCHMARK(BM_BareFftw_InPlaceEstimatedWithBuffers)->DenseRange(10, 14)->ArgName("order");
