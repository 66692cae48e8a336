// The FFT layer next to a plain call of the FFT library it is built on, so that the layer's own
// cost (plan choice, alignment check, scaling of the inverse) shows.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <vector>

#include "platform/RealFft.h"

namespace {

void fillSignal(float* data, int n)
{
    for (int i = 0; i < n; ++i)
        data[i] = std::sin(0.01f * static_cast<float>(i)) + 0.25f * std::cos(0.37f * static_cast<float>(i));
}

void BM_RealFftLayer_ForwardInverse(benchmark::State& state)
{
    const int order = static_cast<int>(state.range(0));
    RealFft::acquireTables();
    const RealFft* fft = RealFft::forOrder(order);
    if (fft == nullptr) {
        state.SkipWithError("no set-up");
        RealFft::releaseTables();
        return;
    }
    const int n = fft->size();
    float* data = fftwf_alloc_real(static_cast<size_t>(n + 2));
    fillSignal(data, n);
    for (auto _ : state) {
        fft->forward(data);
        fft->inverse(data);
        benchmark::DoNotOptimize(data);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    fftwf_free(data);
    RealFft::releaseTables();
}

void BM_PlainFftw_ForwardInverse(benchmark::State& state)
{
    const int order = static_cast<int>(state.range(0));
    const int n = 1 << order;
    float* data = fftwf_alloc_real(static_cast<size_t>(n + 2));
    fftwf_plan forward = fftwf_plan_dft_r2c_1d(n, data, reinterpret_cast<fftwf_complex*>(data), FFTW_ESTIMATE);
    fftwf_plan inverse = fftwf_plan_dft_c2r_1d(n, reinterpret_cast<fftwf_complex*>(data), data, FFTW_ESTIMATE);
    fillSignal(data, n);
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
    fftwf_free(data);
}

}  // namespace

BENCHMARK(BM_RealFftLayer_ForwardInverse)->Arg(12)->Arg(13);
BENCHMARK(BM_PlainFftw_ForwardInverse)->Arg(12)->Arg(13);
