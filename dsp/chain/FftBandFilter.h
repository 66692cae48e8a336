#pragma once

#include <cstdint>

#include "dsp/chain/FftFrameBlock.h"

// A streaming brick-wall band filter by fast convolution: frames of 8192 samples overlapping by
// half, a sine window on analysis and on synthesis, every bin outside lowEdge..highEdge cleared.
// Samples go in and come out one at a time, exactly 8192 samples later. The FM analyser runs
// three per analysed signal: the pilot (18000..20000 Hz), the sum and the difference (0..16600 Hz).
//
// Threads: one thread pushes (the processing thread); the edges and sampleRate are written by
// that thread between pushes or by the creator before the first. filterSample allocates nothing
// and takes no lock; the work of a whole frame falls on every 4096th call.
//
// The filter's own frame configuration (sampleRate, frameLength, hopLength) hides the base's
// members of the same names: the base keeps its own geometry (hop 1024), which the filter does
// not use.
class FftBandFilter : public FftFrameBlock {
public:
    // Transform order of the filter and its frame length N; the hop is N / 2.
    static constexpr int32_t kOrder = 13;
    static constexpr int32_t kFrameLength = 1 << kOrder;
    static constexpr int32_t kHop = kFrameLength / 2;
    // Floats of a frame buffer and of the window: the frame, the packed spectrum's two extra
    // values, and room up to a whole number of cache lines.
    static constexpr int32_t kFrameFloats = kFrameLength + 32;

    // A filter with zero buffers, its window built, no band (edges 0, sampleRate -1: everything
    // is cleared until the caller sets them) and bound to context, whose transform work buffer the
    // transforms use (the scratch base may be null). Every caller asks for order kOrder, the only
    // order the filter has: the argument is not read.
    FftBandFilter(const FftContext& context, int32_t order);

    // Hands out the sample that the last completed frame produced for this position, then stores x.
    // A sampleRate or edge that places a band limit outside the spectrum clears at most the
    // whole spectrum; without a rate (0, negative or NaN) every frame comes out silent. Without the
    // process-wide real FFT of order 13 the frame is left silent as well.
    float filterSample(float x);

    // The bins a frame keeps, low..high (none when high < low): the edges times N / rate, rounded
    // half up, held to -1..N/2 + 1.
    struct BandBins {
        int32_t low;
        int32_t high;
    };
    static BandBins keptBins(float rate, float lowEdge, float highEdge);
    // The window, kFrameFloats values: entries 0..kFrameLength - 1 as built, the rest 0.
    const float* window() const { return window_; }

    // Upper and lower edge of the pass band, Hz; a change applies from the next frame.
    float upperEdgeHz = 0.0f;
    float lowerEdgeHz = 0.0f;
    // Sample rate of the pushed samples, Hz; -1 until the caller sets it.
    float sampleRate = -1.0f;
    // The filter's transform order and frame length (the fixed kOrder and kFrameLength).
    int32_t fftOrder = kOrder;
    int32_t frameLength = kFrameLength;
    // Samples already taken into the current hop (0..kHop - 1), and the input hop buffer that
    // receives them (0 or 1).
    int32_t hopPosition = 0;
    int32_t activeHalf = 0;
    // The filter's hop, half a frame.
    int32_t hopLength = kHop;

private:
    void completeFrame();

    alignas(64) float inputHops_[2][kHop] = {};
    alignas(64) float outputHop_[kHop] = {};
    // Two frame buffers, used in turn for the current and the previous frame.
    alignas(64) float frames_[2][kFrameFloats] = {};
    alignas(64) float window_[kFrameFloats] = {};
};
