#include "dsp/spectral/MpxBandShaper.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/RealFft.h"

namespace {

constexpr float kPi = 3.1415927f;

}  // namespace

float MpxBandShaper::pointFrequency(int32_t i)
{
    return i >= 0 && i < MpxBandSettings::kPoints - 1 ? kBandPointHz[i] : 192000.0f;
}

MpxBandShaper::MpxBandShaper(const FftContext& context, const MpxBandSettings* shaperSettings)
    : settings(shaperSettings)
{
    hopShift = 0;
    attachContext(context);
}

void MpxBandShaper::reset()
{
    FftFrameBlock::reset();
    tonePhase = 0.0;
    toneAttenuation = 0.0f;
}

void MpxBandShaper::process(int32_t order, float rate, const float* src, float* dst)
{
    processAs(ProcessorBuild::current(), order, rate, src, dst);
}

void MpxBandShaper::processAs(ProcessorBuild::Build build, int32_t order, float rate, const float* src, float* dst)
{
    if (build == ProcessorBuild::Build::Wide)
        processWide(order, rate, src, dst);
    else
        processBaseline(order, rate, src, dst);
}

// The build changes the instructions only: the transforms are the real-FFT library's in both and
// contraction stays off here as everywhere, so the two shape to the same frame.
__attribute__((flatten)) void MpxBandShaper::processBaseline(int32_t order, float rate, const float* src, float* dst)
{
    processBody(order, rate, src, dst);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"), flatten)) void MpxBandShaper::processWide(int32_t order, float rate,
                                                                             const float* src, float* dst)
{
    processBody(order, rate, src, dst);
}
#else
// No wide build on this processor family: the baseline stands in.
void MpxBandShaper::processWide(int32_t order, float rate, const float* src, float* dst)
{
    processBaseline(order, rate, src, dst);
}
#endif

inline void MpxBandShaper::processBody(int32_t order, float rate, const float* src, float* dst)
{
    const RealFft* fft = RealFft::forOrder(order);
    // Mends a division by zero: a rate of 0 or less (or NaN) makes every band edge f x N / rate
    // infinite or NaN, which indexes past the spectrum; so does shaping without a transform or
    // settings. Such a frame comes out silent and the stored order and rate stay the last frame's.
    if (fft == nullptr || !(rate > 0.0f) || settings == nullptr) {
        if (order >= RealFft::kMinOrder && order <= RealFft::kMaxOrder)
            std::memset(dst, 0, sizeof(float) * static_cast<size_t>((1 << order) + 2));
        return;
    }
    if (order != frameOrder) {
        frameOrder = order;
        frameLength = 1 << order;
        frameMask = frameLength - 1;
        halfLength = frameLength >> 1;
        halfMask = halfLength - 1;
    }
    sampleRate = rate;
    fft->forward(src, dst, transformWork);

    float G[MpxBandSettings::kPoints];
    float P[MpxBandSettings::kPoints];
    for (int32_t k = 1; k <= 19; ++k) {
        G[k] = settings->gain[k];
        P[k] = settings->phase[k];
    }
    G[0] = G[1];
    G[20] = G[19];
    P[0] = P[1];
    P[20] = P[19];
    const int32_t mode = settings->testMode;
    const int32_t band = settings->testBand;
    if (mode == 3) {
        // Pilot a further 45 degrees late; the subcarrier region in phase.
        P[11] += 0.25f;
        P[14] = P[15] = P[16] = P[17] = 0.0f;
    } else if (mode == 4 || (mode == -1 && band == -2)) {
        // Lower sideband of the 38 kHz subcarrier only, at double gain.
        G[12] *= 2.0f;
        G[13] *= 2.0f;
        G[14] *= 2.0f;
        G[16] = G[17] = G[18] = 0.0f;
    } else if (mode == 5 || (mode == -1 && band == -3)) {
        G[16] *= 2.0f;
        G[17] *= 2.0f;
        G[18] *= 2.0f;
        G[12] = G[13] = G[14] = 0.0f;
    }

    const int32_t N = frameLength;
    const float binScale = static_cast<float>(N) / rate;
    const float half = static_cast<float>(N / 2);
    auto edge = [&](float f) { return static_cast<int32_t>(std::trunc(std::min(half, f * binScale))); };
    for (int32_t k = 0; k < 20; ++k) {
        const int32_t lo = edge(kBandPointHz[k]);
        const int32_t hi = edge(kBandPointHz[k + 1]);
        if (lo >= hi)
            continue;
        const float r = 1.0f / static_cast<float>(hi - lo);
        for (int32_t j = 0; j < hi - lo; ++j) {
            const float t = static_cast<float>(j) * r;
            const float g = G[k] * (1.0f - t) + G[k + 1] * t;
            const float theta = kPi * (P[k] * (1.0f - t) + P[k + 1] * t);
            const float c = std::cos(theta);
            const float s = std::sin(theta);
            float* bin = dst + 2 * (lo + j);
            const float re = bin[0];
            const float im = bin[1];
            bin[0] = g * (re * c + im * s);
            bin[1] = g * (im * c - re * s);
        }
    }
    dst[N] = 0.0f;
    dst[N + 1] = 0.0f;
    fft->inverse(dst, transformWork);
}
