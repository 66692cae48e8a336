#pragma once

#include <cstdint>

#include "dsp/chain/FftFrameBlock.h"
#include "platform/ProcessorBuild.h"

// A streaming brick-wall band filter by fast convolution: frames of 8192 samples overlapping by
// half, a sine window on analysis and on synthesis, every bin outside lowEdge..highEdge cleared.
// Samples go in and come out one at a time, exactly 8192 samples later. The FM analyser runs
// three per analysed signal: the pilot (18000..20000 Hz), the sum and the difference (0..16600 Hz).
//
// Threads: one thread pushes (the processing thread); the edges and bandSampleRate are written by
// that thread between pushes or by the creator before the first. processSample allocates nothing
// and takes no lock; the work of a whole frame falls on every 4096th call.
//
// This class is the plain frame block of the family, the one built as the instance's band
// filters, the FM analysers' filters and the composite path's audio filters: its constructor is
// the plain block's construction, on the frame-block base. It is a class of its own because in
// C++ a base's members are part of every object derived from it: the band filter's record of
// about 148 KB, laid after the base, would otherwise be carried by every other block of the
// family (the capture rings, the tilt filters, the power meters, the DFT and low-pass blocks),
// which keep their own fields in that place instead.
//
// The filter's own frame length and hop (frameLength, hopLength) hide the base's members of the
// same names: the base keeps its own geometry (order 13, hop 1024) and sample rate, which the
// filter does not use.
class FftBandpass : public FftFrameBlock {
public:
    // Transform order of the filter and its frame length N; the hop is N / 2.
    static constexpr int32_t kOrder = 13;
    static constexpr int32_t kFrameLength = 1 << kOrder;
    static constexpr int32_t kHop = kFrameLength / 2;
    // Floats of a frame buffer: the frame, the packed spectrum's two extra values, and room up to
    // a whole number of cache lines.
    static constexpr int32_t kFrameFloats = kFrameLength + 32;

    // A filter bound to context (a copy of the pair), whose transform work buffer the transforms
    // use (the scratch base may be null), with its order, frame and hop, its window built, zero
    // buffers and no band (bandSampleRate -1, edges 0: everything is cleared until the caller
    // sets them). Every caller asks for order kOrder, and the filter's configuration is that of
    // order kOrder whatever is asked: the block is one allocation whose buffers are sized for
    // that order, so another order could only give frames the buffers do not hold.
    FftBandpass(FftContext context, int32_t order);

    // Hands out the sample that the last completed frame produced for this position, then stores x.
    // This is the FM analyser's one-sample filter push, the operation also named
    // TiltAnalyser::pushSample: there is no analyser class of that name, the push belongs to this
    // band filter, and its sample-rate value and length in samples are bandSampleRate and
    // frameLength below.
    // A rate or edge that places a band limit outside the spectrum clears at most the
    // whole spectrum; without a rate (0, negative or NaN) every frame comes out silent. Without the
    // process-wide real FFT of order 13 the frame is left silent as well.
    // The filter exists in the two builds of ProcessorBuild, the push and its frame step compiled
    // into each; the call takes this processor's build every time.
    float processSample(float x);
    // processSample in a given build (tests compare them). Wide must only be asked for where
    // ProcessorBuild::wideRuns().
    float processSampleAs(ProcessorBuild::Build build, float x);

    // The bins a frame keeps, low..high (none when high < low): (int)(N x edge / rate + 0.5) in
    // single precision, held to -1..N/2 + 1. Both builds divide: a product with the rate's
    // reciprocal (fused or not) can round a cut-off on a half bin to its neighbour.
    struct BandBins {
        int32_t low;
        int32_t high;
    };
    static BandBins keptBins(float rate, float low, float high);

    // The band filter's record, in its order. Upper and lower edge of the pass band, Hz; a change
    // applies from the next frame.
    // The constructor gives every member its start value (in its own order of steps).
    float highEdge;  // 0.0
    float lowEdge;   // 0.0
    // Sample rate of the pushed samples, Hz; -1 until the caller sets it.
    float bandSampleRate;
    // The filter's transform order and frame length (the fixed kOrder and kFrameLength).
    int32_t fftOrder;
    int32_t frameLength;
    // Position of the next sample in the current half (0..kHop - 1), and the input half being
    // filled (0 or 1); both 0.
    int32_t writePos;
    int32_t currentHalf;
    // The filter's hop, half a frame.
    int32_t hopLength;
    // The input double buffer: the last two halves of input (cleared).
    alignas(64) float inputHalves[2][kHop];
    // The output block being handed out: the overlap-added output of the last completed frame
    // (cleared).
    alignas(64) float outputBlock[kHop];
    // Two frame buffers, used in turn for the current and the previous frame; each holds a
    // windowed frame, then its spectrum in place (cleared).
    alignas(64) float spectrumBuffers[2][kFrameFloats];
    // The window, as long as a frame buffer (8224 floats, as the processor's band filters lay
    // out their window): entries 0..kFrameLength - 1 over one frame, the rest 0 (the frame step
    // reads only the frame's entries). The band-pass form's own field list counts only the 8192
    // entries the step reads; the 32 beyond them are the zero tail, and no output changes.
    alignas(64) float window[kFrameFloats];

private:
    float processSampleBaseline(float x);
    float processSampleWide(float x);
    // The push and the frame step, compiled into each build.
    float processSampleBody(float x);
    void completeFrame();
};
