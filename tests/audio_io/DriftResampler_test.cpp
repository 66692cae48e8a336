#include "audio_io/DriftResampler.h"
#include "platform/AlignedAlloc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

struct DeleteResampler {
    void operator()(DriftResampler* r) const { delete_aligned(r); }
};
using ResamplerPtr = std::unique_ptr<DriftResampler, DeleteResampler>;

ResamplerPtr makeResampler()
{
    return ResamplerPtr(new_aligned<DriftResampler>());
}

} // namespace

TEST(DriftControlBlock, StartsAtTheDriftDefaults)
{
    const DriftControlBlock block;
    EXPECT_EQ(block.mode, 0);
    EXPECT_EQ(block.step, 0.005f);
    EXPECT_EQ(block.kernelLength, 16);
    EXPECT_EQ(block.ratio, 1.0f);
    EXPECT_EQ(block.measureSmoothing, 0.1f);
    EXPECT_EQ(block.ratioSmoothing, 0.01f);
    EXPECT_EQ(block.deadBand, 0.001f);
    EXPECT_EQ(block.fillOffset, 0.0f);
    for (float value : block.reported)
        EXPECT_EQ(value, 1.0f);
    EXPECT_FALSE(block.active);
}

TEST(DriftResampler, ANewResamplerWaitsForItsFirstKernel)
{
    ResamplerPtr r = makeResampler();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->rebuildKernel, 1);
    EXPECT_EQ(r->ring.writeIndex, 0);
    EXPECT_EQ(r->ring.readPosition, 0.0);
    EXPECT_EQ(r->ring.halfLength, 0);
    EXPECT_EQ(r->window[0], 0.0f);
    EXPECT_EQ(r->window[1023], 0.0f);
    EXPECT_EQ(r->sincTable[0], -1.0f);
    EXPECT_EQ(r->sincTable[264191], -1.0f);
    EXPECT_EQ(r->sincTable[264192], 0.0f);
    EXPECT_EQ(r->sincTable[DriftResampler::kKernelEntries - 1], 0.0f);
}

// A new resampler: its control block at the defaults, the ring empty and reading the resampler's
// own tables (the sinc table right after the window), the statistics at their start values.
TEST(DriftResampler, ANewResamplerHoldsItsStartValues)
{
    ResamplerPtr r = makeResampler();
    ASSERT_NE(r, nullptr);
    const ResamplerControl& c = r->control;
    EXPECT_EQ(c.mode.load(), 0);
    EXPECT_EQ(c.active.load(), 0);
    EXPECT_EQ(c.kernelLength.load(), 16);
    for (float readOut : {c.ratioEstimate.load(), c.correction.load(), c.inputRatio.load(), c.appliedToCorrection.load()})
        EXPECT_EQ(readOut, 1.0f);
    EXPECT_EQ(c.appliedRatio.load(), 0.0f);

    EXPECT_EQ(r->ring.kernelTables, r->window);
    EXPECT_EQ(r->ring.kernelTables + DriftResampler::kKernelStart, r->sincTable);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(r->window) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(r->ring.frames) % 64, 0u);
    EXPECT_EQ(r->ring.cutoffScale, 0.0f);
    EXPECT_EQ(r->ring.step, 0.0f);
    EXPECT_EQ(r->ring.frames[0][0], 0.0f);
    EXPECT_EQ(r->ring.frames[DriftResampler::kRingFrames - 1][1], 0.0f);

    EXPECT_EQ(r->lastUpdateTime, 0);
    EXPECT_EQ(r->settleLevel, 0.0f);
    EXPECT_EQ(r->settleCount, 0);
    EXPECT_EQ(r->bestDeviation, 2.0f);
    EXPECT_EQ(r->lastFillOffset, 0.0f);
    EXPECT_EQ(r->historyFull, 0);
    EXPECT_EQ(r->firstPass, 1);
    EXPECT_EQ(r->historyIndex, 0);
    for (int i : {0, DriftResampler::kHistoryEntries - 1}) {
        EXPECT_EQ(r->ratioHistory[i], 0.0f);
        EXPECT_EQ(r->sortedHistory[0][i], 0.0f);
        EXPECT_EQ(r->sortedHistory[1][i], 0.0f);
    }
    EXPECT_EQ(r->currentSorted, 0);
    EXPECT_EQ(r->lastKernelLength, 0);
    EXPECT_EQ(r->useMean, 0);
    EXPECT_EQ(r->lastRate, 0.0f);

}

TEST(DriftResampler, SetRatioBuildsTheKernelAndKeepsTheRatioInRange)
{
    const struct {
        float asked, kept;
    } cases[] = {{1.0f, 1.0f}, {0.4f, 1.0f}, {2.5f, 1.0f}, {NAN, 1.0f}, {1.01f, 1.01f}};
    for (const auto& c : cases) {
        ResamplerPtr r = makeResampler();
        r->ring.writeIndex = 100;
        r->setRatio(256.0f, 0.5f, 2.0f, c.asked);
        EXPECT_EQ(r->rebuildKernel, 0);
        EXPECT_EQ(r->ring.halfLength, 16);
        EXPECT_EQ(r->ring.writeIndex, 0); // a rebuild starts the ring afresh
        EXPECT_FLOAT_EQ(r->ring.step, c.kept);
        EXPECT_FLOAT_EQ(r->control.ratioEstimate.load(), c.kept);
        EXPECT_FLOAT_EQ(r->lastRate, 256.0f);
    }
}

// The ratio moves towards its target by the smoothing share per set-up, never at once, and the
// fill of the ring pulls the target by up to the step: a full ring reads faster, an empty one
// slower, one within the dead band around the middle not at all.
TEST(DriftResampler, TheRatioFollowsItsTargetGraduallyAndTheFillBendsIt)
{
    const struct {
        float fill;
        float correction;
    } cases[] = {{0.5f, 0.0f}, {0.5004f, 0.0f}, {1.0f, 0.005f}, {0.0f, -0.005f}, {0.502f, 0.00002f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fill);
        ResamplerPtr r = makeResampler();
        r->setRatio(256.0f, 0.5f, 2.0f, 1.0f);
        ASSERT_FLOAT_EQ(r->ring.step, 1.0f) << "the kernel is built at the asked ratio";
        r->setRatio(256.0f, c.fill, 2.0f, 1.1f);
        EXPECT_NEAR(r->ring.step, 1.0f + 0.01f * (1.1f * (1.0f + r->control.appliedToCorrection.load()) - 1.0f), 1e-6f)
            << "a hundredth of the way";
        for (int i = 0; i < 3000; ++i)
            r->setRatio(256.0f, c.fill, 2.0f, 1.1f);
        EXPECT_NEAR(r->control.appliedToCorrection.load(), c.correction, 1e-6f);
        EXPECT_NEAR(r->ring.step, 1.1f * (1.0f + c.correction), 1e-5f);
        EXPECT_EQ(r->control.ratioEstimate.load(), r->ring.step);
        EXPECT_NEAR(r->control.correction.load(), c.fill, 1e-5f) << "the smoothed fill";
    }
}

// The kernel's half-length follows the setting within 2 .. 511 taps per side; a setting outside
// that range is built once, not again at every set-up (a rebuild starts the ring afresh).
TEST(DriftResampler, TheKernelLengthStaysWithinItsBounds)
{
    const struct {
        int32_t setting, halfTaps;
    } cases[] = {{-5, 2}, {0, 2}, {1, 2}, {2, 2}, {3, 3}, {16, 16}, {510, 510}, {511, 511}, {512, 511}, {100000, 511}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        ResamplerPtr r = makeResampler();
        r->control.kernelLength.store(c.setting);
        r->setRatio(256.0f, 0.5f, 1.0f, 1.0f);
        EXPECT_EQ(r->ring.halfLength, c.halfTaps);
        r->ring.writeIndex = 100;
        r->setRatio(256.0f, 0.5f, 1.0f, 1.0f);
        EXPECT_EQ(r->ring.writeIndex, 100) << "rebuilt again with an unchanged setting";
    }
}

// The window is a Hann window over the 2 x halfTaps + 1 taps, 0 at both ends and 1 in the middle;
// the entries after the last tap are 0.
TEST(DriftResampler, TheKernelWindowIsAHannWindowOverItsTaps)
{
    const struct {
        int32_t halfTaps;
        std::vector<float> window;
    } cases[] = {
        {2, {0.0f, 0.5f, 1.0f, 0.5f, 0.0f, 0.0f}},
        {3, {0.0f, 0.25f, 0.75f, 1.0f, 0.75f, 0.25f, 0.0f, 0.0f}},
        {4, {0.0f, 0.1464466f, 0.5f, 0.8535534f, 1.0f, 0.8535534f, 0.5f, 0.1464466f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.halfTaps);
        ResamplerPtr r = makeResampler();
        r->control.kernelLength.store(c.halfTaps);
        r->setRatio(256.0f, 0.5f, 1.0f, 1.0f);
        for (std::size_t t = 0; t < c.window.size(); ++t)
            EXPECT_NEAR(r->window[t], c.window[t], 1e-6f) << "tap " << t;
    }
    ResamplerPtr r = makeResampler();
    r->control.kernelLength.store(511);
    r->setRatio(256.0f, 0.5f, 1.0f, 1.0f);
    EXPECT_NEAR(r->window[0], 0.0f, 1e-6f);
    EXPECT_NEAR(r->window[511], 1.0f, 1e-6f);
    EXPECT_NEAR(r->window[1022], 0.0f, 1e-6f);
    EXPECT_NEAR(r->window[255], 0.5f - 0.5f * float(std::cos(3.14159265358979 * 255.0 / 511.0)), 1e-6f);
    EXPECT_EQ(r->window[1023], 0.0f);
}

TEST(DriftResampler, FramesToTakeCountTheBacklog)
{
    ResamplerPtr r = makeResampler();
    r->ring.halfLength = 16;
    r->ring.step = 1.0f;
    r->ring.writeIndex = 20000;
    r->ring.readPosition = 19980.5;
    EXPECT_EQ(r->framesToTake(256), 254); // z = 3.5: 256 - 3.5 + 1.5
    r->ring.writeIndex = 10;
    r->ring.readPosition = 32700.0;
    EXPECT_EQ(r->framesToTake(256), 256 - 62 + 1); // z = -32706 wraps to 62
}

TEST(DriftResampler, AppendWrapsAtTheRingEnd)
{
    ResamplerPtr r = makeResampler();
    r->ring.writeIndex = 32760;
    std::vector<float> frames(2 * 20);
    for (int f = 0; f < 20; ++f)
        frames[std::size_t(2 * f)] = float(f);
    r->append(frames.data(), 20);
    EXPECT_EQ(r->ring.writeIndex, 12);
    EXPECT_EQ(r->ring.frames[32767][0], 7.0f);
    EXPECT_EQ(r->ring.frames[0][0], 8.0f);
}

TEST(DriftResampler, NeverProducesFramesThatWereNotWritten)
{
    ResamplerPtr r = makeResampler();
    r->setRatio(256.0f, 0.5f, 1.0f, 1.0f);
    // A reader that overtook the writer, and one whose backlog is within the taps: nothing.
    r->ring.writeIndex = 10;
    r->ring.readPosition = 20.0;
    std::vector<float> out(2 * 64, 5.0f);
    EXPECT_EQ(r->deliverable(), 0);
    EXPECT_EQ(r->produce(out.data(), 64), 0);
    r->ring.readPosition = 0.0;
    r->ring.writeIndex = 16;
    EXPECT_EQ(r->produce(out.data(), 64), 0);
    // With 40 frames written, 40 - 16 - 1 frames have their taps fed.
    r->ring.writeIndex = 40;
    EXPECT_EQ(r->deliverable(), 23);
    EXPECT_EQ(r->produce(out.data(), 64), 24);
    EXPECT_EQ(r->backlog(), 16);
}

// Whatever a delivery's block length (up to 25088 frames), a fresh resampler gives all but the
// taps' frames at once, and every later block of the same length gives as many frames as it holds.
TEST(DriftResampler, EveryBlockLengthAfterAFreshStartIsDeliveredWhole)
{
    std::vector<float> left(25088, 0.25f);
    std::vector<float> out(2 * 128);
    for (int frames : {1000, 16000, 16400, 20000, 25088}) {
        ResamplerPtr r = makeResampler();
        r->setRatio(256.0f, 0.5f, 1.0f, 1.0f);
        const int h = r->ring.halfLength;
        for (int call = 0; call < 4; ++call) {
            r->appendPlanar(left.data(), nullptr, frames);
            const int count = r->deliverable();
            EXPECT_EQ(count, call == 0 ? frames - h - 1 : frames) << frames << " frames, call " << call;
            int produced = 0;
            while (produced < count) {
                const int n = std::min(128, count - produced);
                ASSERT_EQ(r->produce(out.data(), n), n) << frames << " frames, call " << call;
                produced += n;
            }
        }
    }
}

TEST(DriftResampler, ConvertsAToneWithoutChangingItsLevel)
{
    ResamplerPtr r = makeResampler();
    r->setRatio(256.0f, 0.5f, 1.0f, 1.001f);
    const double w = 2.0 * 3.14159265358979 * 1000.0 / 48000.0;
    std::vector<float> in(2 * 4096);
    for (int f = 0; f < 4096; ++f)
        in[std::size_t(2 * f)] = in[std::size_t(2 * f + 1)] = float(10000.0 * std::sin(w * f));
    r->append(in.data(), 4096);
    std::vector<float> out(2 * 4096);
    const int produced = r->produce(out.data(), 4096);
    ASSERT_GT(produced, 4000);
    double peak = 0.0;
    for (int f = 200; f < produced; ++f)
        peak = std::max(peak, double(std::fabs(out[std::size_t(2 * f)])));
    EXPECT_NEAR(peak, 10000.0, 100.0);
}
