#include "engine/instance/CaptureLevels.h"

#include "core/CaptureRing.h"

#include <algorithm>
#include <cmath>

namespace {

inline float peakLevelBody(CaptureRing& ring, const PeakScan& scan);

// The build changes the instructions only: the scan compares and multiplies the same values in
// both.
__attribute__((flatten)) float peakLevelBaseline(CaptureRing& ring, const PeakScan& scan)
{
    return peakLevelBody(ring, scan);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"), flatten)) float peakLevelWide(CaptureRing& ring, const PeakScan& scan)
{
    return peakLevelBody(ring, scan);
}
#else
// No wide build on this processor family: the baseline stands in.
float peakLevelWide(CaptureRing& ring, const PeakScan& scan)
{
    return peakLevelBaseline(ring, scan);
}
#endif

}  // namespace

float peakLevel(CaptureRing& ring, const PeakScan& scan)
{
    return peakLevelAs(ProcessorBuild::current(), ring, scan);
}

float peakLevelAs(ProcessorBuild::Build build, CaptureRing& ring, const PeakScan& scan)
{
    return build == ProcessorBuild::Build::Wide ? peakLevelWide(ring, scan) : peakLevelBaseline(ring, scan);
}

namespace {

inline float peakLevelBody(CaptureRing& ring, const PeakScan& scan)
{
    if (scan.frames <= 0)
        return 0.0f;
    // Marked as an access before the ring is read: a release (frozen) waits for it, and one under
    // way gives 0. A growth that copies the ring frees nothing, so the scan reads on then.
    CaptureRing::AccessMark mark(ring);
    CaptureStorage* storage = ring.storage.load(std::memory_order_acquire);
    const int32_t length = ring.ringLength.load(std::memory_order_relaxed);
    if (ring.frozen.load() || storage == nullptr || length <= 0)
        return 0.0f;
    const int32_t channels = std::max(scan.channels, 1);
    const int64_t step = static_cast<int64_t>(ring.ringRate() / std::max(1.0f, scan.rate) + 0.5f);
    int64_t p = int64_t{ring.publishedPosition.load(std::memory_order_acquire)} - step * scan.frames
        - 256 * int64_t{channels};
    p &= ~int64_t{channels - 1};
    p %= length;
    if (p < 0)
        p += length;
    int64_t d = (int64_t{ring.writePosition.load(std::memory_order_relaxed)} - p) % length;
    if (d < 0)
        d += length;
    const bool clamp = !scan.skipClamp && d / channels <= scan.samplesSinceOverload && channels != 1;

    float peak = 0.0f;
    const float* samples = storage->samples;
    for (int32_t i = 0; i < scan.frames; ++i) {
        peak = std::max(peak, std::fabs(samples[p]));
        p += channels;
        if (p >= length)
            p -= length;
    }
    float result = static_cast<float>(channels) * peak;
    if (clamp)
        result = std::clamp(result, -32768.0f, 32767.0f);
    return result;
}

}  // namespace
