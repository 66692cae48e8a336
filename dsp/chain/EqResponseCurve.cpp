#include "dsp/chain/EqResponseCurve.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/chain/SampleMath.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// Curve bins per natural-log unit of frequency.
constexpr float kBinsPerLn = 32.89125f;
// Samples of the curve taken per output point stay well below this; the bound only keeps a
// degenerate rate from looping for ever.
constexpr int kMaxSamplesPerPoint = 64;

// ln(max(10, f) / 24000), the logarithm taken in double precision.
float logPosition(float f)
{
    return static_cast<float>(std::log(static_cast<double>(std::max(10.0f, f) * (1.0f / 24000.0f))));
}

}  // namespace

EqResponseCurve::EqResponseCurve()
{
    reset();
}

void EqResponseCurve::reset()
{
    std::fill(std::begin(curveDb), std::end(curveDb), 0.0f);
    revision = 1;
    ownerStamp = 0;
    ownerValue = 12;
    ownerFlag = false;
    binCount = kCurveBins;
    floorDb = 0.0f;
    combineMode = -1;
    // The change-test copy starts "on" with everything else 0, so the first update sees a change.
    lastBands_ = LastBands {};
    std::fill(std::begin(slotSize_), std::end(slotSize_), -1);
    std::fill(std::begin(slotSampleRate_), std::end(slotSampleRate_), -1.0f);
    std::fill(std::begin(slotRevision_), std::end(slotRevision_), -1);
    std::fill(std::begin(slotObject_), std::end(slotObject_), nullptr);
    std::fill(std::begin(slotOwnerStamp_), std::end(slotOwnerStamp_), 0);
    ownBands = EqBandSet{};
    bands = &ownBands;
}

float EqResponseCurve::filterShapeDb(float g, float x)
{
    const float a = std::pow(10.0f, -std::fabs(g) * 0.05f);
    const float m = std::min(0.5f, a);
    const float k1 = (1.0f - m) / ((0.70710677f - m) * 1.4142135f);
    const float y = std::fabs(x) * k1;
    const float z = y >= 0.000001f ? -1.6632f * y / std::sqrt(3.0f + 5.78404f / (y * y)) : 0.0f;
    const float v = a + (1.0f - a) * std::pow(10.0f, 0.301f * z);
    const float sign = g < 0.0f ? -1.0f : 1.0f;
    return g + sign * 8.685889f * std::log(v);
}

bool EqResponseCurve::bandsChanged(const EqBandSet& b) const
{
    if (b.on != lastBands_.on)
        return true;
    if (b.on == 0)
        return false;
    if (revision != lastBands_.revision || b.legacy != lastBands_.legacy || b.lfSlope != lastBands_.lfSlope)
        return true;
    for (int i = 0; i < EqBandSet::kBands; ++i) {
        if (b.gainDb[i] != lastBands_.gainDb[i] || b.frequencyHz[i] != lastBands_.frequencyHz[i] || b.q[i] != lastBands_.q[i])
            return true;
    }
    return false;
}

void EqResponseCurve::keepBands(const EqBandSet& b)
{
    lastBands_.on = b.on;
    std::copy(std::begin(b.gainDb), std::end(b.gainDb), lastBands_.gainDb);
    std::copy(std::begin(b.frequencyHz), std::end(b.frequencyHz), lastBands_.frequencyHz);
    std::copy(std::begin(b.q), std::end(b.q), lastBands_.q);
    lastBands_.lfSlope = b.lfSlope;
    lastBands_.legacy = b.legacy;
}

void EqResponseCurve::computeCurve(const EqBandSet& b)
{
    float sum[kCurveBins] = {};
    for (int i = 0; i < EqBandSet::kBands; ++i) {
        const float g = b.gainDb[i];
        if (!(g < -0.015f || g > 0.015f))
            continue;
        if (b.legacy && i == 12)
            continue;
        const float f = b.frequencyHz[i];
        const float c = i == 12 ? b.lfSlope * 0.16666667f : b.q[i];
        const float pos = 256.0f + kBinsPerLn * logPosition(f);
        const bool lowShelf = i == 10 || (i == 12 && !b.legacy);
        const bool highShelf = i == 11;
        auto onFlatSide = [&](float j) { return (lowShelf && j < pos) || (highShelf && j > pos); };

        if (!b.legacy) {
            const float w = (std::sqrt(4.0f * c * c + 1.0f) + 1.0f) / (2.0f * c);
            const float lo = logPosition(f / w);
            const float hi = logPosition(f * w);
            const float s = 2.0f / ((hi - lo) * kBinsPerLn);
            for (int j = 0; j < kCurveBins; ++j) {
                const auto jf = static_cast<float>(j);
                const float d = onFlatSide(jf) ? 0.0f : std::fabs(jf - pos);
                sum[j] += filterShapeDb(g, d * s);
            }
        } else {
            // A raised-cosine bump of height g whose half-width is |g| / k bins.
            const float k = 3.0f / std::max(0.1f, 22.79848f / (0.3194684f * std::max(0.00001f, c)));
            for (int j = 0; j < kCurveBins; ++j) {
                const auto jf = static_cast<float>(j);
                const float d = onFlatSide(jf) ? 1.0f : std::fabs(jf - pos);
                const float t = std::max(0.0f, std::fabs(g) - d * k) / g;
                const float t4 = (t * t) * (t * t);
                sum[j] += g * (0.5f - 0.5f * std::cos(kPi * t4));
            }
        }
    }
    std::copy(std::begin(sum), std::end(sum), std::begin(curveDb));
}

void EqResponseCurve::mapToSlot(float sampleRate, int32_t size, float* out, bool clampToFloor)
{
    const int32_t n = std::max(1, size / 2);
    const float step = sampleRate * 0.5f / static_cast<float>(n);
    const int32_t bins = std::clamp(binCount, 2, kCurveBins);
    const float topPosition = static_cast<float>(bins) - 1.01f;
    const float perLn = static_cast<float>(bins) * 0.12848146f;

    for (int32_t i = 0; i < n; ++i) {
        const float fi = static_cast<float>(i) * step;
        const float fPrev = static_cast<float>(std::max(i - 1, 0)) * step;
        const float fNext = i == n - 1 ? sampleRate * 0.5f : static_cast<float>(i + 1) * step;
        const float half = std::max(fi - fPrev, fNext - fi);
        const float sub = 0.099989995f * half;
        float weightSum = 0.0f;
        float weighted = 0.0f;
        float centre = 0.0f;
        if (fNext > fPrev) {
            float f = fPrev;
            for (int taken = 0; f < fNext && taken < kMaxSamplesPerPoint; ++taken, f += sub) {
                const float fc = std::max(10.0f, std::min(24000.0f, f));
                const float p = std::min(topPosition, (std::log(fc) - 2.3025851f) * perLn);
                const int32_t k = clampedTrunc(p, 0, bins - 2, 0);
                const float frac = p - static_cast<float>(k);
                const float v = (1.0f - frac) * curveDb[k] + frac * curveDb[k + 1];
                const float weight = 0.5f * std::cos((fc - fi) * kPi / half) + 0.5f;
                weightSum += weight;
                weighted += weight * v;
                if (f <= fi)
                    centre = v;
            }
        }
        const float average = weightSum == 0.0f ? curveDb[0] : weighted / weightSum;
        if (combineMode == -1)
            out[i] = std::min(centre, average);
        else if (combineMode == 1)
            out[i] = std::max(centre, average);
        else
            out[i] = average;
    }

    if (clampToFloor) {
        for (int32_t i = 0; i < n; ++i)
            out[i] = std::max(floorDb, out[i]);
    } else {
        const float limit = 2.0f * (1.0f + 0.125f * (4096.0f / static_cast<float>(size) - 1.0f));
        for (int32_t k = n - 2; k >= 0; --k)
            out[k] = std::max(out[k + 1] - limit, std::min(out[k], out[k + 1] + limit));
        for (int32_t k = 1; k < n; ++k)
            out[k] = std::max(out[k - 1] - limit, std::min(out[k], out[k - 1] + limit));
    }
    out[n] = out[n - 1];
}

bool EqResponseCurve::update(float sampleRate, int32_t size, std::span<float> out, bool clampToFloor,
                             int32_t callerSlot, int32_t /*callerWord*/)
{
    return updateAs(ProcessorBuild::current(), sampleRate, size, out, clampToFloor, callerSlot);
}

bool EqResponseCurve::updateAs(ProcessorBuild::Build build, float sampleRate, int32_t size, std::span<float> out,
                               bool clampToFloor, int32_t callerSlot)
{
    if (build == ProcessorBuild::Build::Wide)
        return updateWide(sampleRate, size, out, clampToFloor, callerSlot);
    return updateBaseline(sampleRate, size, out, clampToFloor, callerSlot);
}

// The build changes the instructions only: the logarithms and powers are the library's in both and
// contraction stays off here as everywhere, so the two give the same curve.
__attribute__((flatten)) bool EqResponseCurve::updateBaseline(float sampleRate, int32_t size, std::span<float> out,
                                                              bool clampToFloor, int32_t callerSlot)
{
    return updateBody(sampleRate, size, out, clampToFloor, callerSlot);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"), flatten)) bool EqResponseCurve::updateWide(float sampleRate, int32_t size,
                                                                              std::span<float> out, bool clampToFloor,
                                                                              int32_t callerSlot)
{
    return updateBody(sampleRate, size, out, clampToFloor, callerSlot);
}
#else
// No wide build on this processor family: the baseline stands in.
bool EqResponseCurve::updateWide(float sampleRate, int32_t size, std::span<float> out, bool clampToFloor,
                                 int32_t callerSlot)
{
    return updateBaseline(sampleRate, size, out, clampToFloor, callerSlot);
}
#endif

inline bool EqResponseCurve::updateBody(float sampleRate, int32_t size, std::span<float> out, bool clampToFloor,
                                        int32_t callerSlot)
{
    // Mend of a fault: callers are to pass a slot in 0..235 and an array of n + 1 floats, and an
    // update that trusted them would write past the slot tables or the caller's array on a
    // wrong call. Such a call writes nothing and answers false, as an unchanged slot does.
    if (callerSlot < 0 || callerSlot >= kCallerSlots)
        return false;
    const int32_t n = std::max(1, size / 2);
    if (out.size() < static_cast<size_t>(n) + 1)
        return false;

    const EqBandSet& b = *bands;
    const auto s = static_cast<std::size_t>(callerSlot);
    if (bandsChanged(b)) {
        // Every change maps the caller's slot again, without the slot test, also one that left
        // the curve as it was (a set switched off, which keeps the revision): that caller hears
        // of the change through a true result. The slot test is for calls without a change only;
        // after a change the slot's key may still match (the same size, rate, revision, object
        // and stamp) while the caller's points were made before the change.
        keepBands(b);
        lastBands_.revision = revision;
        if (b.on != 0) {
            computeCurve(b);
            ++revision;
            lastBands_.revision = revision;
        }
    } else if (slotSize_[s] == size && slotSampleRate_[s] == sampleRate && slotRevision_[s] == revision
               && slotObject_[s] == this && slotOwnerStamp_[s] == ownerStamp) {
        return false;
    }
    slotSize_[s] = size;
    slotSampleRate_[s] = sampleRate;
    slotRevision_[s] = revision;
    slotObject_[s] = this;
    slotOwnerStamp_[s] = ownerStamp;
    mapToSlot(sampleRate, size, out.data(), clampToFloor);
    return true;
}
