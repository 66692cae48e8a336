#include "audio_io/DriftResampler.h"
#include "platform/AlignedAlloc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
    EXPECT_TRUE(r->rebuildPending());
    EXPECT_EQ(r->writeIndex, 0);
    EXPECT_EQ(r->readPosition, 0.0);
    EXPECT_EQ(r->halfTaps, 0);
    EXPECT_EQ(r->table[0], 0.0f);
    EXPECT_EQ(r->table[1023], 0.0f);
    EXPECT_EQ(r->table[1024], -1.0f);
    EXPECT_EQ(r->table[265215], -1.0f);
    EXPECT_EQ(r->table[265216], 0.0f);
    EXPECT_EQ(r->table[DriftResampler::kTableEntries - 1], 0.0f);
}

TEST(DriftResampler, SetRatioBuildsTheKernelAndKeepsTheRatioInRange)
{
    const struct {
        float asked, kept;
    } cases[] = {{1.0f, 1.0f}, {0.4f, 1.0f}, {2.5f, 1.0f}, {NAN, 1.0f}, {1.01f, 1.01f}};
    for (const auto& c : cases) {
        ResamplerPtr r = makeResampler();
        r->writeIndex = 100;
        r->setRatio(256.0f, 0.5f, 2.0f, c.asked);
        EXPECT_FALSE(r->rebuildPending());
        EXPECT_EQ(r->halfTaps, 16);
        EXPECT_EQ(r->writeIndex, 0); // a rebuild starts the ring afresh
        EXPECT_FLOAT_EQ(r->ratio, c.kept);
        EXPECT_FLOAT_EQ(r->control.reported[0], c.kept);
        EXPECT_FLOAT_EQ(r->blockLength(), 256.0f);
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
        ASSERT_FLOAT_EQ(r->ratio, 1.0f) << "the kernel is built at the asked ratio";
        r->setRatio(256.0f, c.fill, 2.0f, 1.1f);
        EXPECT_NEAR(r->ratio, 1.0f + 0.01f * (1.1f * (1.0f + r->control.reported[3]) - 1.0f), 1e-6f)
            << "a hundredth of the way";
        for (int i = 0; i < 3000; ++i)
            r->setRatio(256.0f, c.fill, 2.0f, 1.1f);
        EXPECT_NEAR(r->control.reported[3], c.correction, 1e-6f);
        EXPECT_NEAR(r->ratio, 1.1f * (1.0f + c.correction), 1e-5f);
        EXPECT_EQ(r->control.reported[0], r->ratio);
        EXPECT_NEAR(r->control.reported[1], c.fill, 1e-5f) << "the smoothed fill";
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
        r->control.kernelLength = c.setting;
        r->setRatio(256.0f, 0.5f, 1.0f, 1.0f);
        EXPECT_EQ(r->halfTaps, c.halfTaps);
        r->writeIndex = 100;
        r->setRatio(256.0f, 0.5f, 1.0f, 1.0f);
        EXPECT_EQ(r->writeIndex, 100) << "rebuilt again with an unchanged setting";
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
        r->control.kernelLength = c.halfTaps;
        r->setRatio(256.0f, 0.5f, 1.0f, 1.0f);
        for (std::size_t t = 0; t < c.window.size(); ++t)
            EXPECT_NEAR(r->table[t], c.window[t], 1e-6f) << "tap " << t;
    }
    ResamplerPtr r = makeResampler();
    r->control.kernelLength = 511;
    r->setRatio(256.0f, 0.5f, 1.0f, 1.0f);
    EXPECT_NEAR(r->table[0], 0.0f, 1e-6f);
    EXPECT_NEAR(r->table[511], 1.0f, 1e-6f);
    EXPECT_NEAR(r->table[1022], 0.0f, 1e-6f);
    EXPECT_NEAR(r->table[255], 0.5f - 0.5f * float(std::cos(3.14159265358979 * 255.0 / 511.0)), 1e-6f);
    EXPECT_EQ(r->table[1023], 0.0f);
}

TEST(DriftResampler, FramesToTakeCountTheBacklog)
{
    ResamplerPtr r = makeResampler();
    r->halfTaps = 16;
    r->ratio = 1.0f;
    r->writeIndex = 20000;
    r->readPosition = 19980.5;
    EXPECT_EQ(r->framesToTake(256), 254); // z = 3.5: 256 - 3.5 + 1.5
    r->writeIndex = 10;
    r->readPosition = 32700.0;
    EXPECT_EQ(r->framesToTake(256), 256 - 62 + 1); // z = -32706 wraps to 62
}

TEST(DriftResampler, AppendWrapsAtTheRingEnd)
{
    ResamplerPtr r = makeResampler();
    r->writeIndex = 32760;
    std::vector<float> frames(2 * 20);
    for (int f = 0; f < 20; ++f)
        frames[std::size_t(2 * f)] = float(f);
    r->append(frames.data(), 20);
    EXPECT_EQ(r->writeIndex, 12);
    EXPECT_EQ(r->ring[32767][0], 7.0f);
    EXPECT_EQ(r->ring[0][0], 8.0f);
}

TEST(DriftResampler, NeverProducesFramesThatWereNotWritten)
{
    ResamplerPtr r = makeResampler();
    r->setRatio(256.0f, 0.5f, 1.0f, 1.0f);
    // A reader that overtook the writer, and one whose backlog is within the taps: nothing.
    r->writeIndex = 10;
    r->readPosition = 20.0;
    std::vector<float> out(2 * 64, 5.0f);
    EXPECT_EQ(r->deliverable(), 0);
    EXPECT_EQ(r->produce(out.data(), 64), 0);
    r->readPosition = 0.0;
    r->writeIndex = 16;
    EXPECT_EQ(r->produce(out.data(), 64), 0);
    // With 40 frames written, 40 - 16 - 1 frames have their taps fed.
    r->writeIndex = 40;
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
        const int h = r->halfTaps;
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
