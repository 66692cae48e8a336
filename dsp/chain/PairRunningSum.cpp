#include "dsp/chain/PairRunningSum.h"

#include "dsp/chain/FftLowpass.h"
#include "dsp/chain/SampleMath.h"
#include "dsp/chain/StereoFft.h"

bool PairRunningSum::update(float* history, float* bins, int32_t shift) const
{
    return updateAs(ProcessorBuild::current(), history, bins, shift);
}

bool PairRunningSum::updateAs(ProcessorBuild::Build build, float* history, float* bins, int32_t shift) const
{
    return build == ProcessorBuild::Build::Wide ? updateWide(history, bins, shift)
                                                : updateBaseline(history, bins, shift);
}

// The build changes the instructions only: the transform is the real-FFT library's in both and
// contraction stays off here as everywhere, so the means and the fades form the same values in the
// same order in both.
__attribute__((flatten)) bool PairRunningSum::updateBaseline(float* history, float* bins, int32_t shift) const
{
    return updateBody(history, bins, shift);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"), flatten)) bool PairRunningSum::updateWide(float* history, float* bins,
                                                                            int32_t shift) const
{
    return updateBody(history, bins, shift);
}
#else
// No wide build on this processor family: the baseline stands in.
bool PairRunningSum::updateWide(float* history, float* bins, int32_t shift) const
{
    return updateBaseline(history, bins, shift);
}
#endif

inline bool PairRunningSum::updateBody(float* history, float* bins, int32_t shift) const
{
    FftLowpass& b = block_;
    if (!b.ownStepFits(shift))
        return false;
    if (b.ringFraming())
        return updateFromRing(history, bins, shift);
    const int32_t n = b.frameLength;
    const int32_t overlap = b.hopLength;
    const int32_t f = int32_t{1} << shift;
    const float* hop = b.historySource;
    // The frame lives in the bound context's frame buffer, not in the block: it does not outlive
    // the step, and the blocks bound to one context run one after the other on its chain slot.
    float* frame = b.frameScratch();
    const float* w = b.fadeWindow;

    // Frame means, summed in time order around the overlap.
    float sumL = 0.0f;
    float sumR = 0.0f;
    for (int32_t k = 0; k < overlap; ++k) {
        const float* h = hop + 2 * (n - 2 * overlap + k);
        sumL += h[0];
        sumR += h[1];
        sumL += history[2 * k];
        sumR += history[2 * k + 1];
    }
    for (int32_t t = 0; t < n - 2 * overlap; ++t) {
        sumL += hop[2 * t];
        sumR += hop[2 * t + 1];
    }
    const float inverseN = 1.0f / static_cast<float>(n);
    b.meanLeft = sumL * inverseN;
    b.meanRight = sumR * inverseN;
    const float mean[2] = {b.meanLeft, b.meanRight};

    for (int32_t k = 0; k < overlap; k += f) {
        const float* h = hop + 2 * (n - 2 * overlap + k);
        float* head = frame + 2 * (k >> shift);
        float* tail = frame + 2 * ((n - overlap + k) >> shift);
        for (int32_t c = 0; c < 2; ++c) {
            head[c] = (history[2 * k + c] - mean[c]) * w[k];
            tail[c] = (h[c] - mean[c]) * (1.0f - w[k]);
            history[2 * k + c] = h[c];
        }
    }
    for (int32_t t = 0; t < n - 2 * overlap; t += f) {
        float* p = frame + 2 * ((overlap + t) >> shift);
        p[0] = hop[2 * t] - mean[0];
        p[1] = hop[2 * t + 1] - mean[1];
    }

    return transformFrame(bins, shift);
}

bool PairRunningSum::updateFromRing(float* history, float* bins, int32_t shift) const
{
    FftLowpass& b = block_;
    const int32_t n = b.frameLength;
    const int32_t overlap = b.hopLength;
    const int32_t f = int32_t{1} << shift;
    const float* ring = b.historySource;
    float* frame = b.frameScratch();
    const float* w = b.fadeWindow;
    // The frame length is a power of two (the block's own-step check), and the ring is as long as
    // a frame.
    const int32_t mask = n - 1;
    const int32_t start = b.framePosition & mask;
    auto at = [&](int32_t k) { return ring + 2 * ((start + k) & mask); };

    float sumL = 0.0f;
    float sumR = 0.0f;
    for (int32_t k = 0; k < n; ++k) {
        sumL += at(k)[0];
        sumR += at(k)[1];
    }
    const float inverseN = 1.0f / static_cast<float>(n);
    b.meanLeft = sumL * inverseN;
    b.meanRight = sumR * inverseN;
    const float mean[2] = {b.meanLeft, b.meanRight};

    for (int32_t k = 0; k < overlap; k += f) {
        const float* first = at(k);
        const float* last = at(n - overlap + k);
        float* head = frame + 2 * (k >> shift);
        float* tail = frame + 2 * ((n - overlap + k) >> shift);
        for (int32_t c = 0; c < 2; ++c) {
            head[c] = (first[c] - mean[c]) * w[k];
            tail[c] = (last[c] - mean[c]) * (1.0f - w[k]);
            history[2 * k + c] = last[c];
        }
    }
    for (int32_t t = 0; t < n - 2 * overlap; t += f) {
        const float* q = at(overlap + t);
        float* p = frame + 2 * ((overlap + t) >> shift);
        p[0] = q[0] - mean[0];
        p[1] = q[1] - mean[1];
    }
    b.framePosition = (start + n - overlap) & mask;
    return transformFrame(bins, shift);
}

bool PairRunningSum::transformFrame(float* bins, int32_t shift) const
{
    const FftLowpass& b = block_;
    const int32_t f = int32_t{1} << shift;
    if (!StereoFft(b).forward(bins, b.frameOrder - shift, b.frameScratch()))
        return false;
    const int32_t kept = b.halfLength >> shift;
    const auto gain = static_cast<float>(f);
    if (shift > 0) {
        for (int32_t bin = 0; bin < kept; ++bin)
            scaleBin(bins, 4, bin, gain);
        for (int32_t bin = kept; bin < b.halfLength; ++bin)
            clearBin(bins, 4, bin);
    }
    return true;
}
