#include "dsp/spectral/WindowTables.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159274f;
constexpr float kCrossfadePower = 1.71f;

// Half-fade of the plain crossfade window: F / 2 with F kept within 0 .. N / 2.
int32_t clampedFade(int32_t N, int32_t F)
{
    return std::clamp(F, 0, std::max(N, 0) / 2);
}

// The powered raised cosine of the crossfade edge at index k, period 4t, half-sample positions.
float crossfadeTerm(int32_t k, int32_t t)
{
    const float theta = static_cast<float>(2 * k + 1) * kPi / static_cast<float>(4 * t);
    const float x = 0.5f - 0.5f * std::cos(theta);
    const float g = std::pow(x, kCrossfadePower);
    return g > kWindowFloor ? g : kWindowFloor;
}

// The rising Hann edge of F values at index i.
float hannEdge(int32_t i, int32_t F)
{
    const float theta = static_cast<float>(2 * i + 1) * kPi / static_cast<float>(2 * F);
    return std::max(0.5f - 0.5f * std::cos(theta), kWindowFloor);
}

inline void crossfadeWindowBody(float* window, int32_t N, int32_t F, bool squared)
{
    if (N <= 0)
        return;
    if (squared) {
        for (int32_t i = 0; i < N; ++i) {
            float v = 0.5f - 0.5f * std::cos(static_cast<float>(2 * i + 1) * kPi / static_cast<float>(N));
            v = std::max(v, kWindowFloor);
            window[i] = v * v;
        }
        return;
    }
    const int32_t t = clampedFade(N, F) / 2;
    if (t <= 0) {
        std::fill(window, window + N, 1.0f);
        return;
    }
    // With this scale the two halves of an edge join without a step.
    const float scale = 1.0f / (crossfadeTerm(t - 1, t) + crossfadeTerm(t, t));
    for (int32_t i = 0; i < t; ++i)
        window[i] = crossfadeTerm(i, t) * scale;
    for (int32_t j = 0; j < t; ++j)
        window[N - t + j] = crossfadeTerm(3 * t + j, t) * scale;
    // The inner quarters complement the outer ones, which makes the overlap-add exact.
    for (int32_t i = 0; i < t; ++i) {
        window[2 * t - 1 - i] = 1.0f - window[N - 1 - i];
        window[N - 2 * t + i] = 1.0f - window[i];
    }
    for (int32_t i = 2 * t; i < N - 2 * t; ++i)
        window[i] = 1.0f;
}

inline void hannWindowBody(float* window, int32_t N, int32_t F)
{
    if (N <= 0)
        return;
    F = clampedFade(N, F);
    for (int32_t i = 0; i < F; ++i)
        window[i] = hannEdge(i, F);
    for (int32_t i = F; i < N - F; ++i)
        window[i] = 1.0f;
    // The falling edge is computed afresh rather than copied.
    for (int32_t j = 0; j < F; ++j)
        window[N - F + j] = hannEdge(F - 1 - j, F);
}

// The two builds of each builder, with the body compiled into each. The build changes the
// instructions only: contraction stays off here as everywhere and the cosines and powers are the
// library's in both, so the two write the same tables.
__attribute__((flatten)) void crossfadeWindowBaseline(float* window, int32_t N, int32_t F, bool squared)
{
    crossfadeWindowBody(window, N, F, squared);
}

__attribute__((flatten)) void hannWindowBaseline(float* window, int32_t N, int32_t F)
{
    hannWindowBody(window, N, F);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"), flatten)) void crossfadeWindowWide(float* window, int32_t N, int32_t F,
                                                                      bool squared)
{
    crossfadeWindowBody(window, N, F, squared);
}

__attribute__((target("avx2,fma"), flatten)) void hannWindowWide(float* window, int32_t N, int32_t F)
{
    hannWindowBody(window, N, F);
}
#else
// No wide build on this processor family: the baseline stands in.
void crossfadeWindowWide(float* window, int32_t N, int32_t F, bool squared)
{
    crossfadeWindowBaseline(window, N, F, squared);
}

void hannWindowWide(float* window, int32_t N, int32_t F)
{
    hannWindowBaseline(window, N, F);
}
#endif

}  // namespace

void build_crossfade_window(float* window, int32_t N, int32_t F, bool squared)
{
    build_crossfade_window_as(ProcessorBuild::current(), window, N, F, squared);
}

void build_crossfade_window_as(ProcessorBuild::Build build, float* window, int32_t N, int32_t F, bool squared)
{
    if (build == ProcessorBuild::Build::Wide)
        crossfadeWindowWide(window, N, F, squared);
    else
        crossfadeWindowBaseline(window, N, F, squared);
}

void build_hann_window(float* window, int32_t N, int32_t F)
{
    build_hann_window_as(ProcessorBuild::current(), window, N, F);
}

void build_hann_window_as(ProcessorBuild::Build build, float* window, int32_t N, int32_t F)
{
    if (build == ProcessorBuild::Build::Wide)
        hannWindowWide(window, N, F);
    else
        hannWindowBaseline(window, N, F);
}

void apply_overlap_add_gain(float* combined, float* shape, float* gain, int32_t N, int32_t hop)
{
    // All sums read the window before any of it is scaled.
    for (int32_t i = 0; i < N; ++i) {
        float sum = 0.0f;
        for (int32_t k = -3; k <= 3; ++k) {
            const int64_t j = static_cast<int64_t>(i) + static_cast<int64_t>(k) * hop;
            if (j >= 0 && j < N)
                sum += combined[j];
        }
        gain[i] = 1.5f / sum;
    }
    for (int32_t i = 0; i < N; ++i) {
        shape[i] = std::sqrt(gain[i]) * shape[i];
        combined[i] = combined[i] * gain[i];
    }
}
