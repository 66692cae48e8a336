#include "dsp/chain/FftLowpass.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "dsp/chain/BlockDescriptor.h"
#include "dsp/chain/PairRingWriter.h"
#include "dsp/chain/PairRunningSum.h"
#include "dsp/chain/SampleMath.h"
#include "platform/AlignedAlloc.h"
#include "platform/RealFft.h"

namespace {

// Bytes of slack behind every buffer.
constexpr size_t kSlack = 32;
// Bin indices computed from settings are held within this magnitude before they are used, so
// that no setting can make them overflow or reach outside a spectrum.
constexpr int32_t kIndexLimit = 1 << 24;
constexpr float kPi = 3.14159265358979f;
// The largest order whose frame geometry fits the block's int32 fields (spans of 2^30 floats).
constexpr int32_t kLargestLaidOutOrder = 29;

}  // namespace

FftLowpass::FftLowpass(int32_t order, int32_t extraCount, int32_t frameCount, int32_t, int32_t)
{
    // Mend of a fault: an order outside the transform tables, or more frame buffers than the
    // block has room for, would have the block index past them; the construction refuses both.
    if (order < -kMaxOrder || order > kMaxOrder)
        throw std::invalid_argument("FftLowpass: order outside -16..16");
    if (frameCount < 0 || frameCount > kMaxFrameBuffers)
        throw std::invalid_argument("FftLowpass: frame buffer count outside 0..3");
    extraBufferCount = extraCount;
    frameBufferCount = frameCount;
    ownsSettings = true;
    settings = new LowpassSettings();
    compactMode = 0;
    hopShift = 0;

    const int32_t magnitude = order < 0 ? -order : order;
    const size_t s = size_t{1} << magnitude;
    if (order > 0)
        spectrum = allocateBuffer(16 * s + kSlack);
    if (order != 0) {
        for (int32_t i = 0; i < frameCount; ++i)
            frameBuffers[i] = allocateBuffer(16 * s + kSlack);
        if (extraCount >= 1)
            extraBuffer = allocateBuffer(16 * s + kSlack);
    }
    if (order > 0) {
        capacityPairs_ = static_cast<int32_t>(s);
        inputHalf = allocateBuffer(8 * (s / 2) + kSlack);
        output = allocateBuffer(8 * s + kSlack);
        inputPairs_ = allocateBuffer(8 * s + kSlack);
        historySource = inputPairs_;
        historyRing = allocateBuffer(8 * s + kSlack);
        auxBufferA = allocateBuffer(16 * s + kSlack);
        fadeWindow = allocateBuffer(4 * (s / 2) + kSlack);
        auxBufferB = allocateBuffer(8 * s + kSlack);
        auxBufferC = allocateBuffer(8 * (s / 2) + kSlack);
    }

    // The geometry of order 11 until a user sets its own; rate and run counters are not touched.
    // The window filled for its hop of 1024 points is the block's raised-cosine fade, as the
    // block's own construction gives it (the same ramp each later set-up rebuilds for its hop),
    // which the shorter accounts of the constructor call a Hann window of 1024 points.
    applyFrameGeometry(11, 0.0f, compactMode != 0);
    if (inputHalf != nullptr)
        buildFadeWindow();
}

FftLowpass::~FftLowpass()
{
    float** owned[] = {&spectrum,     &frameBuffers[0], &frameBuffers[1], &frameBuffers[2],
                       &extraBuffer,  &inputHalf,       &output,          &inputPairs_,
                       &historyRing,  &auxBufferA,      &fadeWindow,      &auxBufferB,
                       &auxBufferC,   &spareBuffer};
    for (float** p : owned) {
        free_aligned(*p);
        *p = nullptr;
    }
    historySource = nullptr;
    fadeLength = 0;
    if (ownsSettings)
        delete settings;
    settings = nullptr;
}

float* FftLowpass::allocateBuffer(size_t bytes)
{
    void* p = malloc_aligned(bytes, kAlign64);
    if (p == nullptr)
        return nullptr;
    std::memset(p, 0, bytes);
    allocatedBytes_ += bytes;
    return static_cast<float*>(p);
}

void FftLowpass::reset()
{
    FftFrameBlock::reset();
    forwardShift = 0;
    inverseShift = 0;
}

void FftLowpass::recordHistory()
{
    processOwnFrame();
}

void FftLowpass::buildFadeWindow()
{
    if (fadeWindow == nullptr)
        return;
    // The window holds half the largest frame; a hop longer than that keeps the ramp within it.
    const int32_t count = std::min(hopLength, capacityPairs_ / 2);
    const float hop = static_cast<float>(hopLength);
    const float start = (fadeShapeFlag != 0 ? 0.25f : 0.1f) * hop;
    // The rise's reciprocal, taken once and multiplied into every entry, so every entry has the
    // ramp's value to the last bit (a division by the rise gives some entries another last bit).
    const float inverse = 1.0f / (hop * (fadeShapeFlag != 0 ? 0.5f : 0.8f));
    for (int32_t i = 0; i < count; ++i) {
        const float t = std::min(1.0f, std::max(0.0f, (static_cast<float>(i) - start) * inverse));
        fadeWindow[i] = 0.5f - 0.5f * std::cos(kPi * t);
    }
    fadeLength = count;
}

void FftLowpass::prepareForBlock(const BlockDescriptor& desc)
{
    // The frame size must always be 2 to the block's order, so an order is taken with its whole
    // geometry or not at all: any order whose spans (twice the frame) an int32 holds is laid out,
    // 0 and those beyond the transforms included (the passes then leave the channels alone); for
    // the others the shift is undefined and the block stays as it was.
    if (desc.order < 0 || desc.order > kLargestLaidOutOrder)
        return;
    applyFrameGeometry(desc.order, 0.0f, compactMode != 0);
    sampleRate = desc.sampleRate;
    runValueA = 0;
    runValueB = 8;
    // Only a block that owns a frame buffer follows the new hop with its ramp; every other block
    // keeps the ramp it has (a block of a positive order without frame buffers keeps the one
    // its constructor built), and the set-up writes its geometry and counters only. That is how
    // the set-up itself is laid down; the shorter account of the order step, which asks only for
    // a fade window, restates it. A block of frame buffers only (a negative order) has no window
    // to write, and a hop of 0 leaves the ramp alone.
    if (frameBuffers[0] != nullptr && hopLength > 0 && fadeWindow != nullptr)
        buildFadeWindow();
}

void FftLowpass::shapeSpectrum(float* bins, int32_t binStride, bool ownStep)
{
    const LowpassSettings& set = *settings;
    const int32_t n = frameLength;
    const float nf = static_cast<float>(n);
    const float r = 1.0f / sampleRate;
    const int32_t half = halfLength;

    if (set.highpassOn) {
        const float m = std::min(0.5f, 102.4f / static_cast<float>(hopLength));
        int32_t t;
        float g;
        if (!set.highpassHalfBin || ownStep) {
            // Corner measured from bin edges: g is the part of bin t above the corner.
            const float o = set.highpassHz * nf * r;
            // The bin at or below the corner, also for a negative corner (-0.5 lies in bin -1).
            // The own step's account takes the corner's bin truncated toward zero instead, so
            // there a corner just below 0 Hz weights bin 0 as a corner at 0 Hz does.
            t = clampedTrunc(ownStep ? std::trunc(o) : std::floor(o), -kIndexLimit, kIndexLimit, -1);
            g = 1.0f - o + static_cast<float>(t);
            if (!set.highpassExactEdge) {
                g = std::min(g, 0.7f);
                if (g < 0.25f) {
                    t = t + 1;
                    g = std::min(1.0f, std::max(0.75f, 4.0f * g));
                }
            } else if (set.highpassEdgeDown) {
                t = t - 1;
            }
            t = std::min(t, half);
        } else {
            // Corner measured from bin centres.
            const float o = std::max(0.0f, set.highpassHz * nf * r - 0.5f);
            t = clampedTrunc(o, 0, kIndexLimit, 0);
            g = std::min(1.0f, 1.1f - (1.0f - m) * (o - static_cast<float>(t)));
            t = std::min(t, n / 2);
        }
        float factor = g;
        for (int32_t bin = t; bin >= 0; --bin) {
            scaleBin(bins, binStride, bin, factor);
            factor *= m;
        }
    }

    // Low-pass: t is the cutoff bin, u the ramp start. A negative cutoff is held at bin 0, so the
    // ramp ends there: the bins are cleared from bin 0 and the frame means scaled to about 0.
    // Left below 0, its bin would put the ramp's line through bin 0 far below zero: the means and
    // bin 0 would come out inverted and amplified (about -4.6 times at -1000 Hz), and the
    // clearing would start before the spectrum.
    // A NaN cutoff or ramp start counts as lying above the spectrum.
    const int32_t t = clampedTrunc((nf * r) * set.cutoffHz, 0, kIndexLimit, kIndexLimit);
    int32_t u;
    if (set.rampStartHz >= 0.0f) {
        u = clampedTrunc(set.rampStartHz * nf * r, -kIndexLimit, kIndexLimit, kIndexLimit);
    } else {
        // The automatic start is truncated toward zero, as the low-pass's own steps give it
        // ("conversions to integer truncating toward zero"); the chain body's shorter account
        // writes it as a floor, which differs by one bin for corners low enough to make it
        // negative (below some 215 Hz at 4096 points and 48 kHz).
        const int32_t k = std::max(2, (10 * n) / 2048);
        u = clampedTrunc((nf * set.cutoffHz - static_cast<float>(k) * 44100.0f) * r, -kIndexLimit,
                         kIndexLimit, kIndexLimit);
    }
    if (set.brickWall)
        u = t;
    const auto w = static_cast<float>(1.0 / (static_cast<double>(t - u) + 0.00001));
    float s = 1.0f;
    if (ownStep && u <= 0) {
        // The frame means bypass the transform: they take the ramp's value at bin 0.
        const float atZero = 1.0f - static_cast<float>(-u) * w;
        meanLeft *= atZero;
        meanRight *= atZero;
    }
    if (u < 0) {
        s = 1.0f + static_cast<float>(u) * w;
        u = 0;
    }
    const int32_t e = std::min(t, half);
    for (int32_t bin = u; bin < e; ++bin)
        scaleBin(bins, binStride, bin, s - static_cast<float>(bin - u) * w);
    // A block pass clears up to and including the Nyquist bin; the own step keeps it.
    const int32_t clearEnd = ownStep ? half - 1 : half;
    for (int32_t bin = e; bin <= clearEnd; ++bin)
        clearBin(bins, binStride, bin);
}

int32_t FftLowpass::processFrames(const FftContext& context, float* channels, int32_t channelCount,
                                  bool* dirFlag)
{
    processFramesAs(ProcessorBuild::current(), context, channels, channelCount, dirFlag);
    return 0;
}

void FftLowpass::processFramesAs(ProcessorBuild::Build build, const FftContext& context, float* channels,
                                 int32_t channelCount, bool* dirFlag)
{
    if (build == ProcessorBuild::Build::Wide)
        processFramesWide(context, channels, channelCount, dirFlag);
    else
        processFramesBaseline(context, channels, channelCount, dirFlag);
}

bool FftLowpass::processOwnFrame()
{
    return processOwnFrameAs(ProcessorBuild::current());
}

bool FftLowpass::processOwnFrameAs(ProcessorBuild::Build build)
{
    return build == ProcessorBuild::Build::Wide ? processOwnFrameWide() : processOwnFrameBaseline();
}

// The build changes the instructions only: the transforms are the real-FFT library's in both and
// contraction stays off here as everywhere, so the shaping, the fades, the means and the overlap-
// add form the same values in the same order in both.
__attribute__((flatten)) void FftLowpass::processFramesBaseline(const FftContext& context, float* channels,
                                                                int32_t channelCount, bool* dirFlag)
{
    processFramesBody(context, channels, channelCount, dirFlag);
}

__attribute__((flatten)) bool FftLowpass::processOwnFrameBaseline()
{
    return processOwnFrameBody(ProcessorBuild::Build::Baseline);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"), flatten)) void FftLowpass::processFramesWide(const FftContext& context,
                                                                                float* channels,
                                                                                int32_t channelCount, bool* dirFlag)
{
    processFramesBody(context, channels, channelCount, dirFlag);
}

__attribute__((target("avx2,fma"), flatten)) bool FftLowpass::processOwnFrameWide()
{
    return processOwnFrameBody(ProcessorBuild::Build::Wide);
}
#else
// No wide build on this processor family: the baseline stands in.
void FftLowpass::processFramesWide(const FftContext& context, float* channels, int32_t channelCount, bool* dirFlag)
{
    processFramesBaseline(context, channels, channelCount, dirFlag);
}

bool FftLowpass::processOwnFrameWide()
{
    return processOwnFrameBaseline();
}
#endif

inline void FftLowpass::processFramesBody(const FftContext& context, float* channels, int32_t channelCount,
                                          bool* dirFlag)
{
    attachContext(context);
    const bool downward = *dirFlag;
    *dirFlag = !downward;
    const RealFft* fft = RealFft::forOrder(frameOrder);
    if (fft == nullptr || fft->packedSize() > kBlockChannelStride || channelCount <= 0)
        return;
    for (int32_t i = 0; i < channelCount; ++i) {
        const int32_t c = downward ? channelCount - 1 - i : i;
        float* data = channels + static_cast<ptrdiff_t>(c) * kBlockChannelStride;
        fft->forward(data, transformWork);
        shapeSpectrum(data, 2, false);
        fft->inverse(data, transformWork);
    }
}

bool FftLowpass::ownStepFits(int32_t shift) const
{
    if (inputHalf == nullptr || frameScratch() == nullptr || workAreaA == nullptr || workAreaB == nullptr)
        return false;
    if (frameLength > capacityPairs_ || frameLength > kFrameScratchPairs || frameLength < 2 || hopLength < 0
        || hopLength > frameLength / 2)
        return false;
    if (shift < 0 || frameOrder - shift < RealFft::kMinOrder || frameOrder - shift > RealFft::kMaxOrder)
        return false;
    if ((int32_t{1} << frameOrder) != frameLength || halfLength != frameLength / 2)
        return false;
    if (historyRingLength < 1 || historyRingLength > 2 * capacityPairs_)
        return false;
    return historyWriteIndex >= 0 && historyWriteIndex < historyRingLength;
}

inline bool FftLowpass::processOwnFrameBody(ProcessorBuild::Build build)
{
    if (!PairRunningSum(*this).updateAs(build, inputHalf, spectrum, forwardShift))
        return false;
    shapeSpectrum(spectrum, 4, true);
    return PairRingWriter(*this).writeAs(build, spectrum, output, 1, inverseShift);
}
