#include "dsp/chain/FftBandpass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/chain/SampleMath.h"
#include "platform/RealFft.h"

// Every caller asks for order kOrder, and the block is laid out for that order alone (see the
// header), so the order argument selects nothing.
FftBandpass::FftBandpass(FftContext context, int32_t /*order*/) : FftFrameBlock(context)
{
    // The base part is laid out for order 13 (frame 8192, half 4096, quarter 1024) and bound by
    // the base's context constructor; then, in this order: the filter's own order, frame and hop,
    // the window, the cleared buffers and last the band, so that the block has no band until its
    // caller gives it one.
    fftOrder = kOrder;
    frameLength = kFrameLength;
    writePos = 0;
    currentHalf = 0;
    hopLength = kFrameLength / 2;
    // The square root of a Hann window at half-sample offsets, in single precision: applied
    // twice with a hop of N/2 the frames add up to unit gain.
    constexpr float kTwoPi = 6.2831855f;
    for (int32_t i = 0; i < kFrameLength; ++i) {
        const float phase = (static_cast<float>(i) + 0.5f) * kTwoPi / static_cast<float>(kFrameLength);
        window[i] = std::sqrt(0.5f - 0.5f * std::cos(phase));
    }
    std::fill(window + kFrameLength, window + kFrameFloats, 0.0f);
    // The frame buffers whole (the frame and the packed spectrum's room beyond it), then the
    // output half and both input halves.
    for (float* frame : spectrumBuffers)
        std::fill(frame, frame + kFrameFloats, 0.0f);
    std::fill(outputBlock, outputBlock + kHop, 0.0f);
    for (float* half : inputHalves)
        std::fill(half, half + kHop, 0.0f);
    bandSampleRate = -1.0f;
    highEdge = 0.0f;
    lowEdge = 0.0f;
}

float FftBandpass::processSample(float x)
{
    return processSampleAs(ProcessorBuild::current(), x);
}

float FftBandpass::processSampleAs(ProcessorBuild::Build build, float x)
{
    return build == ProcessorBuild::Build::Wide ? processSampleWide(x) : processSampleBaseline(x);
}

// The build changes the instructions and the bin rule only: contraction stays off here as
// everywhere, so the windowing and the overlap-add give the same values in both.
__attribute__((flatten)) float FftBandpass::processSampleBaseline(float x)
{
    return processSampleBody(x);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"), flatten)) float FftBandpass::processSampleWide(float x)
{
    return processSampleBody(x);
}
#else
// No wide build on this processor family: the baseline stands in.
float FftBandpass::processSampleWide(float x)
{
    return processSampleBaseline(x);
}
#endif

inline float FftBandpass::processSampleBody(float x)
{
    const float y = outputBlock[writePos];
    inputHalves[currentHalf][writePos] = x;
    if (++writePos < kHop)
        return y;
    completeFrame();
    return y;
}

FftBandpass::BandBins FftBandpass::keptBins(float rate, float low, float high)
{
    const auto n = static_cast<float>(kFrameLength);
    // Both indices are held inside the spectrum, so an edge or rate out of range clears at most
    // all of it.
    const int32_t limit = kFrameLength / 2 + 1;
    return {clampedTrunc(n * low / rate + 0.5f, 0, limit, limit),
            clampedTrunc(n * high / rate + 0.5f, -1, limit, -1)};
}

inline void FftBandpass::completeFrame()
{
    const int32_t filled = currentHalf;
    const int32_t older = 1 - filled;
    currentHalf = older;
    writePos = 0;
    float* frame = spectrumBuffers[older];
    const float* previous = spectrumBuffers[filled];

    for (int32_t i = 0; i < kHop; ++i) {
        frame[i] = inputHalves[older][i] * window[i];
        frame[kHop + i] = inputHalves[filled][i] * window[kHop + i];
    }

    const RealFft* fft = RealFft::forOrder(kOrder);
    if (fft == nullptr || !(bandSampleRate > 0.0f)) {
        std::memset(frame, 0, sizeof(float) * kFrameLength);
    } else {
        fft->forward(frame, transformWork);
        // Bins above kHigh go, with the real part of the Nyquist bin, and bins below kLow.
        // Both builds divide by the rate, so a cut-off on a half bin keeps the same bins in each.
        const BandBins band = keptBins(bandSampleRate, lowEdge, highEdge);
        const int32_t iHigh = 2 * band.high + 2;
        if (iHigh <= kFrameLength)
            std::fill(frame + iHigh, frame + kFrameLength + 1, 0.0f);
        const int32_t count = std::min(2 * band.low, kFrameLength + 2);
        if (count > 0)
            std::fill(frame, frame + count, 0.0f);
        fft->inverse(frame, transformWork);
    }

    for (int32_t i = 0; i < kHop; ++i)
        outputBlock[i] = frame[i] * window[i] + previous[kHop + i] * window[kHop + i];
}
