#include "dsp/chain/PairRingWriter.h"

#include <algorithm>

#include "dsp/chain/FftLowpass.h"
#include "dsp/chain/StereoFft.h"

bool PairRingWriter::write(const float* bins, float* tail, int32_t unused, int32_t shift) const
{
    return writeAs(ProcessorBuild::current(), bins, tail, unused, shift);
}

bool PairRingWriter::writeAs(ProcessorBuild::Build build, const float* bins, float* tail, int32_t /*unused*/,
                             int32_t shift) const
{
    return build == ProcessorBuild::Build::Wide ? writeWide(bins, tail, shift) : writeBaseline(bins, tail, shift);
}

// The build changes the instructions only: the transform is the real-FFT library's in both and
// contraction stays off here as everywhere, so the taper, the means and the overlap-add form the
// same values in the same order in both.
__attribute__((flatten)) bool PairRingWriter::writeBaseline(const float* bins, float* tail, int32_t shift) const
{
    return writeBody(bins, tail, shift);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"), flatten)) bool PairRingWriter::writeWide(const float* bins, float* tail,
                                                                           int32_t shift) const
{
    return writeBody(bins, tail, shift);
}
#else
// No wide build on this processor family: the baseline stands in.
bool PairRingWriter::writeWide(const float* bins, float* tail, int32_t shift) const
{
    return writeBaseline(bins, tail, shift);
}
#endif

inline bool PairRingWriter::writeBody(const float* bins, float* tail, int32_t shift) const
{
    FftLowpass& b = block_;
    if (!b.ownStepFits(shift))
        return false;
    const int32_t n = b.frameLength;
    const int32_t overlap = b.hopLength;
    const int32_t f = int32_t{1} << shift;
    float* frame = b.frameScratch();
    const float* w = b.fadeWindow;

    if (!StereoFft(b).inverse(bins, b.frameOrder - shift, frame))
        return false;

    // The taper lies where the fades are zero, so it changes nothing of a passed signal.
    const auto taper = static_cast<int32_t>(static_cast<float>(overlap) * (b.fadeShapeFlag != 0 ? 0.25f : 0.085f));
    if (taper > 0) {
        const float step = 1.0f / static_cast<float>(taper);
        for (int32_t k = 0; k < taper; k += f) {
            const float g = static_cast<float>(k + 1) * step;
            float* head = frame + 2 * (k >> shift);
            float* end = frame + 2 * ((n - 1 - k) >> shift);
            head[0] *= g;
            head[1] *= g;
            end[0] *= g;
            end[1] *= g;
        }
    }

    if (!(b.meanLeft == 0.0f && b.meanRight == 0.0f)) {
        const float mean[2] = {b.meanLeft, b.meanRight};
        for (int32_t k = 0; k < overlap; k += f) {
            float* head = frame + 2 * (k >> shift);
            float* end = frame + 2 * ((n - overlap + k) >> shift);
            for (int32_t c = 0; c < 2; ++c) {
                head[c] += mean[c] * w[k];
                end[c] += mean[c] * (1.0f - w[k]);
            }
        }
        for (int32_t t = 0; t < n - 2 * overlap; t += f) {
            float* p = frame + 2 * ((overlap + t) >> shift);
            p[0] += mean[0];
            p[1] += mean[1];
        }
        b.meanLeft = 0.0f;
        b.meanRight = 0.0f;
    }

    const float c = 1.0f / static_cast<float>(f);
    int32_t index = b.historyWriteIndex;
    const int32_t ringLength = b.historyRingLength;
    float* ring = b.historyRing;
    auto put = [&](float v) {
        ring[index] = v;
        if (++index == ringLength)
            index = 0;
    };
    if (b.ringFraming()) {
        // The hop is spliced onto what the ring holds: its first pairs fade from the ring's values
        // there into the frame's.
        const int32_t fadePairs = std::min(FftLowpass::kRingCrossFadePairs, n - overlap);
        const float step = fadePairs > 0 ? 1.0f / static_cast<float>(fadePairs) : 0.0f;
        for (int32_t j = 0; j < n - overlap; ++j) {
            const float* p = frame + 2 * (j >> shift);
            for (int32_t ch = 0; ch < 2; ++ch) {
                float v = p[ch] * c;
                if (j < fadePairs) {
                    const float x = (static_cast<float>(j) + 0.5f) * step;
                    v = ring[index] * (1.0f - x) + v * x;
                }
                put(v);
            }
        }
    } else {
        for (int32_t k = 0; k < overlap; ++k) {
            const float* s = tail + 2 * (k >> shift);
            const float* p = frame + 2 * (k >> shift);
            put((s[0] + p[0]) * c);
            put((s[1] + p[1]) * c);
        }
        for (int32_t t = 0; t < n - 2 * overlap; ++t) {
            const float* p = frame + 2 * ((overlap + t) >> shift);
            put(p[0] * c);
            put(p[1] * c);
        }
    }
    b.historyWriteIndex = index;

    for (int32_t k = 0; k < overlap; ++k) {
        const float* p = frame + 2 * ((n - overlap + k) >> shift);
        tail[2 * (k >> shift)] = p[0];
        tail[2 * (k >> shift) + 1] = p[1];
    }
    return true;
}
