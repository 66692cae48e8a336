#include "engine/instance/CaptureLevels.h"
#include "core/CaptureRing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr int32_t kLength = 4096;

// A ring of kLength entries, all `fill`, at 48,000 entries per second.
void prepare(CaptureRing& ring, float fill)
{
    CaptureStorage* storage = ring.storage.load();
    ASSERT_NE(storage, nullptr);
    for (int32_t i = 0; i < kLength; ++i)
        storage->samples[i] = fill;
    ring.ringLength.store(kLength);
    ring.setRingRate(48000.0f);
}

} // namespace

TEST(CaptureLevels, PeakScanAndItsClamp)
{
    CaptureRing ring(kLength);
    prepare(ring, 100.0f);
    ring.publishedPosition.store(2000);
    ring.writePosition.store(2100);
    CaptureStorage* storage = ring.storage.load();
    // The scan of 10 frames at one entry per frame starts 10 + 256 before the published position.
    storage->samples[2000 - 266 + 3] = -40000.0f;

    struct Case {
        int32_t frames;
        int32_t channels;
        int32_t sinceOverload;
        bool skipClamp;
        float expected;
    };
    const Case cases[] = {
        {0, 1, 0, false, 0.0f},                     // nothing to scan
        {10, 1, 0x7fffffff, false, 40000.0f},       // one channel: never clamped
    };
    for (const Case& c : cases) {
        PeakScan scan;
        scan.frames = c.frames;
        scan.rate = 48000.0f;
        scan.channels = c.channels;
        scan.samplesSinceOverload = c.sinceOverload;
        scan.skipClamp = c.skipClamp;
        EXPECT_FLOAT_EQ(peakLevel(ring, scan), c.expected) << c.frames << " " << c.channels;
    }

    // Four channels: the scan reads every fourth entry from an aligned start and multiplies by 4.
    prepare(ring, 1000.0f);
    PeakScan four;
    four.frames = 8;
    four.channels = 4;
    four.samplesSinceOverload = 0;
    EXPECT_FLOAT_EQ(peakLevel(ring, four), 4000.0f) << "an overload within the stretch: true peak";
    storage->samples[(2000 - 8 - 1024) & ~3] = 9000.0f;
    four.samplesSinceOverload = 0x7fffffff;
    EXPECT_FLOAT_EQ(peakLevel(ring, four), 32767.0f) << "no overload within the stretch: clamped";
    four.skipClamp = true;
    EXPECT_FLOAT_EQ(peakLevel(ring, four), 36000.0f);

    // A growth copying the ring frees nothing: the scan reads on. A release holding it: 0.
    ring.copying.store(true);
    EXPECT_FLOAT_EQ(peakLevel(ring, four), 36000.0f) << "while a growth copies the ring";
    ring.copying.store(false);
    ring.frozen.store(true);
    EXPECT_FLOAT_EQ(peakLevel(ring, four), 0.0f) << "while a release holds the ring";
    ring.frozen.store(false);
}

TEST(CaptureLevels, ARateBelowOneStepsTheWholeRingRatePerFrameAndStaysInTheRing)
{
    CaptureRing ring(kLength);
    prepare(ring, 5.0f);
    ring.setRingRate(192000.0f);
    ring.publishedPosition.store(10);
    PeakScan scan;
    scan.frames = 3;
    scan.rate = 0.0f;
    EXPECT_FLOAT_EQ(peakLevel(ring, scan), 5.0f);
}

// The two builds give the same level bit for bit, for one, two and four channels, with and
// without the clamp, a scan that crosses the ring's start and a NaN in the ring.
TEST(CaptureLevels, BothBuildsGiveTheSameLevel)
{
    if (!ProcessorBuild::wideRuns())
        GTEST_SKIP() << "no AVX2 and FMA here";
    using Build = ProcessorBuild::Build;
    CaptureRing ring(kLength);
    prepare(ring, 0.0f);
    CaptureStorage* storage = ring.storage.load();
    for (int32_t i = 0; i < kLength; ++i)
        storage->samples[i] = 40000.0f * std::sin(0.37f * static_cast<float>(i));
    storage->samples[77] = std::numeric_limits<float>::quiet_NaN();
    ring.publishedPosition.store(300);
    ring.writePosition.store(400);
    const struct {
        int32_t frames, channels, sinceOverload;
        bool skipClamp;
    } cases[] = {{500, 1, 0, false}, {200, 2, 0x7fffffff, false}, {200, 4, 0, true}, {900, 2, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames * 10 + c.channels);
        PeakScan scan;
        scan.frames = c.frames;
        scan.channels = c.channels;
        scan.samplesSinceOverload = c.sinceOverload;
        scan.skipClamp = c.skipClamp;
        const float levels[2] = {peakLevelAs(Build::Baseline, ring, scan), peakLevelAs(Build::Wide, ring, scan)};
        EXPECT_GT(levels[1], 0.0f);
        EXPECT_EQ(std::memcmp(&levels[0], &levels[1], sizeof(float)), 0);
    }
}
