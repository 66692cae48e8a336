#include "audio_io/DriftResampler.h"
#include "platform/AlignedAlloc.h"
#include "tests/support/HeapCallCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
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
    EXPECT_EQ(block.correctionGain, 0.005f);
    EXPECT_EQ(block.kernelLength, 16);
    EXPECT_EQ(block.adaptState, 1.0f);
    EXPECT_EQ(block.startupGain, 0.1f);
    EXPECT_EQ(block.maxDeviation, 0.01f);
    EXPECT_EQ(block.ratioMargin, 0.001f);
    EXPECT_EQ(block.fillOffset, 0.0f);
    for (float value : block.reported)
        EXPECT_EQ(value, 1.0f);
    EXPECT_FALSE(block.active);
}

// The block ends with its active flag: a slot record's drift and the blocks the service step
// exchanges hold nothing after it (the float after it in a resampler is the resampler's).
TEST(DriftControlBlock, EndsWithItsActiveFlag)
{
    constexpr std::size_t align = alignof(DriftControlBlock);
    constexpr std::size_t end = offsetof(DriftControlBlock, active) + sizeof(bool);
    EXPECT_EQ(sizeof(DriftControlBlock), (end + align - 1) / align * align);
    EXPECT_EQ(offsetof(DriftControlBlock, active), offsetof(DriftControlBlock, reported) + 4 * sizeof(float));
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

    EXPECT_EQ(r->enabled, 0);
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

// The ring lies directly behind the sinc table and the statistics behind the ring; the front
// end's switch and the chunk area come after the last statistics value.
TEST(DriftResampler, TheMembersLieInTheResamplersOrder)
{
    ResamplerPtr r = makeResampler();
    ASSERT_NE(r, nullptr);
    const auto at = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p); };
    const std::uintptr_t order[] = {at(&r->control),     at(r->window),          at(r->sincTable),
                                    at(&r->ring),        at(&r->lastUpdateTime), at(r->ratioHistory),
                                    at(&r->useMean),     at(&r->lastRate),       at(&r->enabled),
                                    at(r->scratch)};
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(order[i - 1], order[i]) << "member " << i;
    EXPECT_LT(at(&r->ring) - at(r->sincTable + DriftResampler::kKernelEntries), alignof(ResamplerRing))
        << "nothing but padding between the sinc table and the ring";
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
        EXPECT_FLOAT_EQ(r->ring.step, c.kept) << "a fill on target applies the measured ratio";
        EXPECT_FLOAT_EQ(r->control.inputRatio.load(), c.kept);
        EXPECT_FLOAT_EQ(r->control.appliedRatio.load(), c.kept);
        EXPECT_FLOAT_EQ(r->lastRate, 256.0f);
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

// A call longer than the ring keeps its last 32,768 frames, each at the index that writing every
// frame modulo the ring gives it, and writes nothing past the ring (the members after the frames
// keep their values); a call of no frames or fewer writes nothing.
TEST(DriftResampler, AnAppendLongerThanTheRingStaysInTheRing)
{
    ResamplerPtr r = makeResampler();
    r->ring.halfLength = 16;
    r->ring.cutoffScale = 0.75f;
    r->ring.step = 1.25f;
    const struct {
        int32_t start, count, end;
    } cases[] = {
        {32760, 32780, 32772 & 0x7fff}, {5, 40000, (5 + 40000) & 0x7fff}, {32760, 0, 32760}, {32760, -3, 32760},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start << ", " << c.count << " frames");
        r->ring.writeIndex = c.start;
        const int n = std::max(c.count, 0);
        std::vector<float> frames(2 * std::size_t(n) + 2);
        for (int f = 0; f < n; ++f) {
            frames[2 * std::size_t(f)] = float(f);
            frames[2 * std::size_t(f) + 1] = -float(f);
        }
        r->append(frames.data(), c.count);
        EXPECT_EQ(r->ring.writeIndex, c.end);
        EXPECT_EQ(r->ring.halfLength, 16);
        EXPECT_EQ(r->ring.cutoffScale, 0.75f);
        EXPECT_EQ(r->ring.step, 1.25f);
        for (int f = std::max(0, n - 32768); f < n; ++f) {
            const int at = (c.start + f) & 0x7fff;
            ASSERT_EQ(r->ring.frames[at][0], float(f)) << f;
            ASSERT_EQ(r->ring.frames[at][1], -float(f)) << f;
        }
    }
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

namespace {

// One output frame as the taps give it with the first tap at kernel argument x around whole
// frame p: the window and sinc tables read as the ring reads them, left channel.
float tapsAt(const DriftResampler& r, int p, float x)
{
    const int h = r.ring.halfLength;
    float sum = 0.0f;
    float acc = 0.0f;
    for (int t = 0; t <= 2 * h; ++t) {
        const float y = 256.0f * x + 264192.0f;
        const int j = int(y);
        const float f = y - float(j);
        const float w = ((1.0f - f) * r.sincTable[j] + f * r.sincTable[j + 1]) * r.window[t];
        acc = acc + w * r.ring.frames[(p - h + t) & 0x7fff][0];
        sum = sum + w;
        x = x + r.ring.cutoffScale;
    }
    return acc * (1.0f / sum);
}

} // namespace

// Just below a power of two (here 32768) the two ways of forming the first tap's argument round
// apart: the output delivery takes the fraction of the read position first, the block front end
// the half taps less the position and then the whole frame back. Each read-out keeps its own.
TEST(DriftResampler, TheDeliveryAndTheFrontEndFormTheFirstTapEachInItsOwnOrder)
{
    struct Case {
        const char* name;
        bool delivery;
    };
    for (const Case c : {Case{"output delivery", true}, Case{"block front end", false}}) {
        ResamplerPtr r = makeResampler();
        r->setRatio(256.0f, 0.5f, 1.0f, 1.0f);
        ASSERT_EQ(r->ring.halfLength, 16);
        const double position = 32752.771;
        const int p = 32752;
        // A ramp of 1000 per frame around the read position: the output tells where the taps lie.
        for (int d = -40; d < 60; ++d)
            r->ring.frames[(p + d) & 0x7fff][0] = 1000.0f * float(d);
        r->ring.writeIndex = (p + 60) & 0x7fff;
        r->ring.readPosition = position;
        const float h = float(r->ring.halfLength);
        const float step = r->ring.cutoffScale;
        const float fractionFirst = tapsAt(*r, p, (-h - (float(position) - float(p))) * step);
        const float wholeFrameLast = tapsAt(*r, p, ((-h - float(position)) + float(p)) * step);
        ASSERT_GT(std::fabs(fractionFirst - wholeFrameLast), 0.5f) << "the two orders must differ here";
        float out = 0.0f;
        if (c.delivery) {
            ASSERT_EQ(r->produceIntoScratch(1), 1);
            out = r->scratch[0][0];
        } else {
            float right = 0.0f;
            r->produceFrame(out, right);
        }
        EXPECT_FLOAT_EQ(out, c.delivery ? fractionFirst : wholeFrameLast) << c.name;
    }
}

// A one-channel append writes the left side of its frames and leaves their right side alone.
TEST(DriftResampler, AOneChannelAppendLeavesTheRightSideAsItWas)
{
    ResamplerPtr r = makeResampler();
    r->ring.writeIndex = 32766;
    for (int f = 0; f < 4; ++f)
        r->ring.frames[(32766 + f) & 0x7fff][1] = 7.0f;
    const float left[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    r->appendPlanar(left, nullptr, 4);
    EXPECT_EQ(r->ring.writeIndex, 2);
    for (int f = 0; f < 4; ++f) {
        const int at = (32766 + f) & 0x7fff;
        EXPECT_EQ(r->ring.frames[at][0], left[f]) << f;
        EXPECT_EQ(r->ring.frames[at][1], 7.0f) << f;
    }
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

// The first update finds no previous one (its time is 0), so it starts the statistics afresh
// wherever the history index stands, and records its sample there.
TEST(DriftResampler, TheFirstUpdateStartsTheStatisticsAfresh)
{
    ResamplerPtr r = makeResampler();
    r->historyIndex = 700;
    r->firstPass = 0;
    r->settleCount = 5;
    r->settleLevel = 30.0f;
    r->setRatio(256.0f, 0.5f, 1.0f, 1.0f);
    EXPECT_EQ(r->bestDeviation, 2.0f);
    EXPECT_EQ(r->control.adaptState.load(), 2.0f);
    EXPECT_EQ(r->firstPass, 1);
    EXPECT_EQ(r->settleCount, 0);
    EXPECT_EQ(r->settleLevel, 0.0f);
    EXPECT_EQ(r->historyIndex, 701);
    EXPECT_GT(r->lastUpdateTime, 0);
    for (int i : {0, 699, 700, 701, DriftResampler::kHistoryEntries - 1}) {
        EXPECT_EQ(r->ratioHistory[i], 1.0f) << i;
        EXPECT_EQ(r->sortedHistory[0][i], 1.0f) << i;
        EXPECT_EQ(r->sortedHistory[1][i], 1.0f) << i;
        EXPECT_EQ(r->fillHistory[i], 0.5f) << i;
    }
}

// A gap of 10 s or more since the previous update, or a clock that stepped back, starts the
// statistics again; a shorter gap adds to the settling time. A new fill offset only restarts the
// adaptation.
TEST(DriftResampler, AGapOrAClockStepBackStartsTheStatisticsAgain)
{
    const struct {
        int64_t gap;
        bool restarts;
    } cases[] = {{0, false}, {9, false}, {10, true}, {3600, true}, {-1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gap);
        ResamplerPtr r = makeResampler();
        r->setRatio(256.0f, 0.5f, 1.0f, 1.0f, 1000);
        r->setRatio(256.0f, 0.75f, 1.0f, 1.0f, 1000);
        r->bestDeviation = 1.25f;
        r->control.adaptState.store(1.5f);
        r->setRatio(256.0f, 0.5f, 1.0f, 1.0f, 1000 + c.gap);
        EXPECT_EQ(r->lastUpdateTime, 1000 + c.gap);
        EXPECT_EQ(r->ratioHistory[1], c.restarts ? 1.0f : 1.5f) << "the sample of the fill 0.75";
        EXPECT_EQ(r->bestDeviation, c.restarts ? 2.0f : 1.25f);
        EXPECT_EQ(r->control.adaptState.load(), c.restarts ? 2.0f : 1.5f);
        EXPECT_EQ(r->settleLevel, c.restarts ? 0.0f : float(c.gap));
    }

    ResamplerPtr r = makeResampler();
    r->setRatio(256.0f, 0.75f, 1.0f, 1.0f, 1000);
    r->bestDeviation = 1.25f;
    r->control.adaptState.store(1.5f);
    r->control.fillOffset.store(0.125f);
    r->setRatio(256.0f, 0.75f, 2.0f, 1.0f, 1001);
    EXPECT_EQ(r->bestDeviation, 2.0f);
    EXPECT_EQ(r->control.adaptState.load(), 2.0f);
    EXPECT_EQ(r->lastFillOffset, 0.125f);
    EXPECT_EQ(r->ratioHistory[0], 1.5f) << "the histories stay";
    EXPECT_EQ(r->ratioHistory[1], 1.0f) << "the target moved by the offset times the scale: 0.5 + 0.25";
    EXPECT_EQ(r->settleLevel, 1.0f);
}

// Each update records its fill and its ratio sample (1 + 2 x the fill's distance from the target,
// within 0 .. 2); the current sorted copy always holds the history in order, the copies taking
// turns.
TEST(DriftResampler, TheSortedCopyFollowsTheRatioHistory)
{
    ResamplerPtr r = makeResampler();
    uint32_t seed = 12345;
    std::vector<float> sorted;
    for (int update = 0; update < 3000; ++update) {
        seed = seed * 1664525u + 1013904223u;
        const float fill = float(seed >> 8) / float(1u << 24) * 1.4f - 0.2f; // -0.2 .. 1.2
        const int index = r->historyIndex;
        const int before = r->currentSorted;
        r->setRatio(256.0f, fill, 1.0f, 1.0f, 1000);
        ASSERT_EQ(r->fillHistory[index], fill);
        ASSERT_EQ(r->ratioHistory[index], std::clamp(1.0f + 2.0f * (fill - 0.5f), 0.0f, 2.0f));
        ASSERT_EQ(r->currentSorted, 1 - before);
        if (update % 499 == 0 || update == 2999) {
            sorted.assign(r->ratioHistory, r->ratioHistory + DriftResampler::kHistoryEntries);
            std::sort(sorted.begin(), sorted.end());
            for (int i = 0; i < DriftResampler::kHistoryEntries; ++i)
                ASSERT_EQ(r->sortedHistory[r->currentSorted][i], sorted[std::size_t(i)]) << update << " " << i;
        }
    }
    EXPECT_EQ(r->historyIndex, 3000 % DriftResampler::kHistoryEntries);
    EXPECT_EQ(r->firstPass, 0);
    EXPECT_EQ(r->historyFull, 1);
}

// With a whole history at one fill, the estimate is that fill's sample; the correction pulls the
// ratio by the gain times the estimate's distance from 1.0 within the deviation limit, and the
// applied ratio stays within the limit widened by the margin. The read-outs show the estimate,
// the correction, the measured ratio and the applied ratio over the correction.
TEST(DriftResampler, TheFillCorrectsTheMeasuredRatioWithinItsLimits)
{
    const struct {
        float fill, maxDeviation, ratio;
        float correction, applied;
    } cases[] = {
        {0.5f, 0.01f, 1.0f, 1.0f, 1.0f},
        {1.0f, 0.01f, 1.0f, 1.005f, 1.005f},         // estimate 2.0
        {0.0f, 0.01f, 1.0f, 0.995f, 0.995f},         // estimate 0.0
        {0.75f, 0.01f, 1.002f, 1.0025f, 1.002f * 1.0025f},
        {1.0f, 0.002f, 1.0f, 1.002f, 1.002f},        // the correction's limit
        {0.0f, 0.002f, 1.0f, 1.0f / 1.002f, 1.0f / 1.002f},
        {1.0f, 0.01f, 1.01f, 1.005f, 1.011f},        // the applied ratio's limit
        {0.0f, 0.01f, 0.5f, 0.995f, 1.0f / 1.011f},
        {0.5f, 0.01f, 3.0f, 1.0f, 1.0f},             // a ratio out of range counts as 1.0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fill << " " << c.maxDeviation << " " << c.ratio);
        ResamplerPtr r = makeResampler();
        r->control.startupGain.store(0.005f); // as the settings side sets it
        r->control.maxDeviation.store(c.maxDeviation);
        for (int i = 0; i < DriftResampler::kHistoryEntries; ++i)
            r->setRatio(256.0f, c.fill, 1.0f, c.ratio, 1000);
        const float estimate = std::clamp(1.0f + 2.0f * (c.fill - 0.5f), 0.0f, 2.0f);
        EXPECT_FLOAT_EQ(r->control.ratioEstimate.load(), estimate);
        EXPECT_NEAR(r->control.correction.load(), c.correction, 1e-6f);
        EXPECT_NEAR(r->control.appliedRatio.load(), c.applied, 1e-6f);
        EXPECT_EQ(r->ring.step, r->control.appliedRatio.load());
        EXPECT_FLOAT_EQ(r->control.inputRatio.load(), c.ratio == 3.0f ? 1.0f : c.ratio);
        EXPECT_FLOAT_EQ(r->control.appliedToCorrection.load(), r->control.appliedRatio.load() / r->control.correction.load());
        EXPECT_FLOAT_EQ(r->ring.cutoffScale, 0.95f * std::min(1.0f, 1.0f / c.applied));
    }
}

// After a restart the correction runs at the start-up gain; once the first pass over the history
// is done adaptState falls to the smallest deviation factor of the estimate, and 20 s after the
// restart it halves its distance to 1.0 after every full history of updates.
TEST(DriftResampler, TheStartUpGainGivesWayToTheSteadyGain)
{
    {
        SCOPED_TRACE("a fill on target");
        ResamplerPtr r = makeResampler();
        for (int i = 0; i < DriftResampler::kHistoryEntries; ++i)
            r->setRatio(256.0f, 0.5f, 1.0f, 1.0f, 1000);
        EXPECT_EQ(r->control.adaptState.load(), 2.0f) << "through the first pass";
        EXPECT_EQ(r->firstPass, 0);
        r->setRatio(256.0f, 0.5f, 1.0f, 1.0f, 1000);
        EXPECT_EQ(r->bestDeviation, 1.0f);
        EXPECT_EQ(r->control.adaptState.load(), 1.0f);
    }
    {
        SCOPED_TRACE("a fill above target");
        ResamplerPtr r = makeResampler();
        // Start-up gain 0.1, steady 0.005: 600 samples of 1.5 give the estimate 1.336, the gain
        // 0.1 a correction of 1.034, which the limit holds at 1.01.
        for (int i = 0; i < 600; ++i)
            r->setRatio(256.0f, 0.75f, 1.0f, 1.0f, 1000);
        EXPECT_NEAR(r->control.ratioEstimate.load(), (168.0f + 344.0f * 1.5f) / 512.0f, 1e-5f);
        EXPECT_FLOAT_EQ(r->control.correction.load(), 1.01f);
        for (int i = 600; i <= DriftResampler::kHistoryEntries; ++i)
            r->setRatio(256.0f, 0.75f, 1.0f, 1.0f, 1000);
        EXPECT_EQ(r->bestDeviation, 1.5f);
        EXPECT_EQ(r->control.adaptState.load(), 1.5f);
        // Gain 0.005 + 0.5 x 0.095 = 0.0525 on an estimate of 1.5: still at the limit.
        EXPECT_FLOAT_EQ(r->control.correction.load(), 1.01f);

        // 24 s in steps below the restart gap; counting starts with the update past 20 s.
        r->setRatio(256.0f, 0.75f, 1.0f, 1.0f, 1008);
        r->setRatio(256.0f, 0.75f, 1.0f, 1.0f, 1016);
        EXPECT_EQ(r->settleCount, 0);
        r->setRatio(256.0f, 0.75f, 1.0f, 1.0f, 1024);
        EXPECT_EQ(r->settleCount, 1);
        for (int i = 1; i < DriftResampler::kHistoryEntries - 1; ++i)
            r->setRatio(256.0f, 0.75f, 1.0f, 1.0f, 1024);
        EXPECT_EQ(r->control.adaptState.load(), 1.5f);
        r->setRatio(256.0f, 0.75f, 1.0f, 1.0f, 1024);
        EXPECT_EQ(r->control.adaptState.load(), 1.25f);
        EXPECT_EQ(r->settleCount, 0);
        // Gain 0.005 + 0.25 x 0.095 = 0.02875: a correction of 1.014, still limited.
        r->control.maxDeviation.store(0.1f);
        r->setRatio(256.0f, 0.75f, 1.0f, 1.0f, 1024);
        EXPECT_NEAR(r->control.correction.load(), 1.0f + 0.02875f * 0.5f, 1e-6f);
    }
}

// The steady update (no kernel rebuild, no restart) makes no heap call, on the system clock too.
TEST(DriftResampler, TheRatioUpdateMakesNoHeapCall)
{
    ResamplerPtr r = makeResampler();
    r->setRatio(256.0f, 0.5f, 2.0f, 1.0f);
    HeapCallCounter counter;
    for (int i = 0; i < 2000; ++i)
        r->setRatio(256.0f, 0.25f + float(i % 7) * 0.1f, 2.0f, 1.0005f);
    r->useMean = 1;
    r->setRatio(256.0f, 0.5f, 2.0f, 1.0f, r->lastUpdateTime + 20);
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
}

// The engine copies the settings values into a reader's resampler at every service step; the
// resampler's own adaptation state is not among them, so a restart's start-up blend survives.
TEST(DriftResampler, TheEngineSettingsLeaveTheAdaptationState)
{
    ResamplerPtr r = makeResampler();
    r->setRatio(256.0f, 0.5f, 1.0f, 1.0f, 1000);
    ASSERT_EQ(r->control.adaptState.load(), 2.0f);
    DriftControlBlock settings;
    settings.mode = DriftControlBlock::kModeOn;
    settings.correctionGain = 0.002f;
    settings.kernelLength = 24;
    settings.startupGain = 0.003f;
    settings.maxDeviation = 0.02f;
    settings.ratioMargin = 0.004f;
    settings.fillOffset = 0.25f;
    r->control.takeSettings(settings);
    EXPECT_EQ(r->control.adaptState.load(), 2.0f);
    DriftControlBlock back;
    r->control.readSettings(back);
    EXPECT_EQ(back.mode, settings.mode);
    EXPECT_EQ(back.correctionGain, settings.correctionGain);
    EXPECT_EQ(back.kernelLength, settings.kernelLength);
    EXPECT_EQ(back.startupGain, settings.startupGain);
    EXPECT_EQ(back.maxDeviation, settings.maxDeviation);
    EXPECT_EQ(back.ratioMargin, settings.ratioMargin);
    EXPECT_EQ(back.fillOffset, settings.fillOffset);
}
