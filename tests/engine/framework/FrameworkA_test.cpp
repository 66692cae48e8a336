#include "engine/framework/ChainBodyA.h"
#include "engine/framework/ChainContext.h"
#include "engine/framework/ChainStageControl.h"
#include "dsp/chain/FftLowpass.h"
#include "dsp/chain/SampleSetPool.h"
#include "dsp/spectral/DftBlock.h"
#include "dsp/spectral/SelfTestAnalyser.h"
#include "dsp/spectral/SelfTestSettings.h"
#include "engine/framework/ChainWorker.h"
#include "engine/framework/FrameGeometry.h"
#include "engine/framework/FrameworkA.h"
#include "engine/framework/LowLatencyOutput.h"
#include "engine/instance/InstanceProcessingSetupB.h"
#include "core/MessageChannel.h"
#include "tests/engine/framework/BlockToBlockCount.h"
#include "tests/engine/framework/FailingLaneContext.h"
#include "tests/engine/framework/FrameworkFixture.h"
#include "tests/support/BuiltDelayBank.h"
#include "tests/support/HeapCallCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kRing = 3072;
constexpr int32_t kPlane = 25088;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A ring whose frame f holds (f, -f), with a few frames set to given values.
std::vector<float> numberedRing()
{
    std::vector<float> ring(2 * kRing);
    for (int32_t f = 0; f < kRing; ++f) {
        ring[2 * f] = static_cast<float>(f);
        ring[2 * f + 1] = -static_cast<float>(f);
    }
    return ring;
}

// --- delivery block ---------------------------------------------------------------------------

TEST(LowLatencyOutput, HopFramesFollowTheRingAcrossItsEndAndTheTailContinuesThere)
{
    struct Case {
        const char* name;
        int32_t readPos, hop, total;
        float gain;
        // Ring frame expected at block position j (before gain and curve).
        int32_t (*ringFrame)(int32_t j);
    };
    const Case cases[] = {
        {"256 / 128 full block", 100, 128, 256, 2.0f, [](int32_t j) { return 100 + j; }},
        {"read position 3000, hop 128", 3000, 128, 128, 1.0f, [](int32_t j) { return (3000 + j) % kRing; }},
        {"wrap, tail from 56", 3000, 128, 256, 0.5f, [](int32_t j) { return (3000 + j) % kRing; }},
        {"hop 0, whole block is tail", 3070, 0, 8, 1.0f, [](int32_t j) { return (3070 + j) % kRing; }},
    };
    const std::vector<float> ring = numberedRing();
    std::vector<float> curve(256);
    for (int32_t j = 0; j < 256; ++j)
        curve[j] = 1.0f + static_cast<float>(j) / 1024.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> out(2 * kPlane, -1.0f);
        ASSERT_EQ(LowLatencyOutput::fill(ring.data(), kRing, c.readPos, c.hop, c.total, c.gain, curve.data(),
                                         out.data(), kPlane),
                  c.total);
        for (int32_t j = 0; j < c.total; ++j) {
            const float f = static_cast<float>(c.ringFrame(j));
            const float w = j < c.hop ? 1.0f : curve[j];
            ASSERT_EQ(out[j], f * c.gain * w) << "left " << j;
            ASSERT_EQ(out[kPlane + j], -f * c.gain * w) << "right " << j;
        }
        EXPECT_EQ(out[c.total], -1.0f) << "nothing written beyond the block";
    }
    // The tail of the wrapped case starts at ring frame 56.
    std::vector<float> out(2 * kPlane);
    LowLatencyOutput::fill(ring.data(), kRing, 3000, 128, 256, 1.0f, nullptr, out.data(), kPlane);
    EXPECT_EQ(out[127], 55.0f);
    EXPECT_EQ(out[128], 56.0f);
}

TEST(LowLatencyOutput, OnlyTheTailIsClampedAndANaNStaysANaN)
{
    struct Case {
        float sample;
        float hopValue;
        float tailValue;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {40000.0f, 40000.0f, 32768.0f},
        {-50000.0f, -50000.0f, -32768.0f},
        {32768.0f, 32768.0f, 32768.0f},
        {kNaN, kNaN, kNaN},
        {inf, inf, 32768.0f},
        {-inf, -inf, -32768.0f},
    };
    // EXPECT_EQ never holds for a NaN; a NaN expected is met by a NaN stored.
    const auto same = [](float stored, float expected) {
        return std::isnan(expected) ? std::isnan(stored) : stored == expected;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        std::vector<float> ring(2 * kRing, c.sample);
        std::vector<float> out(2 * kPlane);
        LowLatencyOutput::fill(ring.data(), kRing, 0, 4, 8, 1.0f, nullptr, out.data(), kPlane);
        EXPECT_PRED2(same, out[0], c.hopValue);
        EXPECT_PRED2(same, out[kPlane + 3], c.hopValue);
        EXPECT_PRED2(same, out[4], c.tailValue);
        EXPECT_PRED2(same, out[kPlane + 7], c.tailValue);
    }
}

TEST(LowLatencyOutput, RefusesABlockOutsideItsBuffers)
{
    const std::vector<float> ring = numberedRing();
    std::vector<float> out(2 * kPlane, -1.0f);
    EXPECT_EQ(LowLatencyOutput::fill(ring.data(), kRing, kRing, 4, 4, 1.0f, nullptr, out.data(), kPlane), 0);
    EXPECT_EQ(LowLatencyOutput::fill(ring.data(), kRing, 0, 8, 4, 1.0f, nullptr, out.data(), kPlane), 0);
    EXPECT_EQ(LowLatencyOutput::fill(ring.data(), kRing, 0, 4, kPlane + 1, 1.0f, nullptr, out.data(), kPlane), 0);
    EXPECT_EQ(out[0], -1.0f);
}

// The two builds give the same samples bit for bit: the gained hop, the tail under its curve and
// the clamp, across the ring's end, a NaN and an infinity among the samples. Neither allocates.
TEST(LowLatencyOutput, BothBuildsGiveTheSameSamples)
{
    if (!ProcessorBuild::wideRuns())
        GTEST_SKIP() << "no AVX2 and FMA here";
    using Build = ProcessorBuild::Build;
    std::vector<float> ring(2 * kRing);
    for (size_t i = 0; i < ring.size(); ++i)
        ring[i] = 45000.0f * std::sin(0.0021f * static_cast<float>(i));
    ring[2 * 3050] = kNaN;
    ring[2 * 10 + 1] = std::numeric_limits<float>::infinity();
    std::vector<float> curve(256);
    for (int32_t j = 0; j < 256; ++j)
        curve[j] = 1.0f - static_cast<float>(j) / 300.0f;
    std::vector<float> outs[2] = {std::vector<float>(2 * kPlane, -1.0f), std::vector<float>(2 * kPlane, -1.0f)};
    for (int b = 0; b < 2; ++b) {
        HeapCallCounter counter;
        ASSERT_EQ(LowLatencyOutput::fillAs(b == 0 ? Build::Baseline : Build::Wide, ring.data(), kRing, 3000, 100, 256,
                                           0.7f, curve.data(), outs[b].data(), kPlane),
                  256);
        const HeapCalls calls = counter.calls();
        EXPECT_EQ(calls.total(), 0) << calls;
    }
    EXPECT_NE(outs[1][200], -1.0f);
    EXPECT_EQ(std::memcmp(outs[0].data(), outs[1].data(), sizeof(float) * outs[0].size()), 0);
}

// --- geometry ---------------------------------------------------------------------------------

TEST(FrameworkAGeometry, OrderOverlapModeAndRateGiveTheBlockShape)
{
    struct Case {
        int32_t order, mode;
        float rate;
        int32_t n, u, g, hop, d;
        float factor, processingRate;
        bool aboveHalf;
    };
    const Case cases[] = {
        {5, 1, 48000.0f, 7, 128, 96, 32, 1, 1.5f, 48000.0f, true},
        {12, 1, 48000.0f, 8, 256, 192, 64, 1, 1.5f, 48000.0f, true},
        {8, 2, 48000.0f, 8, 256, 160, 96, 1, 1.25f, 48000.0f, true},
        {7, 0, 44100.0f, 7, 128, 64, 64, 1, 1.0f, 44100.0f, false},
        {8, 3, 48000.0f, 8, 256, 176, 80, 1, 1.375f, 48000.0f, true},
        {8, 0, 96000.0f, 8, 256, 128, 128, 2, 1.0f, 48000.0f, false},
        {8, 1, 64000.0f, 8, 256, 192, 64, 1, 1.5f, 64000.0f, true},
        {8, 1, 176400.0f, 8, 256, 192, 64, 4, 1.5f, 44100.0f, true},
        {8, 1, 384000.0f, 8, 256, 192, 64, 4, 1.5f, 96000.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "order " << c.order << " mode " << c.mode << " rate " << c.rate);
        const FrameworkA::Geometry g = FrameworkA::geometryFor(c.order, c.mode, c.rate);
        EXPECT_EQ(g.order, c.n);
        EXPECT_EQ(g.blockSize, c.u);
        EXPECT_EQ(g.overlap, c.g);
        EXPECT_EQ(g.hop, c.hop);
        EXPECT_EQ(g.rateDivisor, c.d);
        EXPECT_EQ(g.overlapFactor, c.factor);
        EXPECT_EQ(g.rate, c.processingRate);
        EXPECT_EQ(g.overlapAboveHalf, c.aboveHalf);
        const BlockConfiguration config = FrameworkA::configurationFor(g, c.rate);
        EXPECT_EQ(config.inputBlockFrames, c.u * c.d);
        EXPECT_EQ(config.inputOverlapFrames, c.g * c.d);
        EXPECT_EQ(config.inputHop(), c.hop * c.d) << "one launch per hop of input frames";
        EXPECT_EQ(config.blockFrames, c.u);
        EXPECT_EQ(config.outputOverlapFrames, c.g);
        EXPECT_EQ(config.decimation, c.d);
        EXPECT_EQ(config.outputFactor, 1);
        EXPECT_EQ(config.samplesPerFrame, 2);
        EXPECT_TRUE(config.fits(FrameworkA::kShape.ringFrames));
    }
}

TEST(FrameworkAGeometry, TheFiveStagesFollowTheShape)
{
    BlockConfiguration c;
    c.order = 7;
    c.inputBlockFrames = 256;
    c.inputOverlapFrames = 192;
    c.blockFrames = 128;
    c.overlapFrames = 96;
    c.outputBlockFrames = 128;
    c.outputOverlapFrames = 96;
    c.inputRate = 96000.0f;
    c.firstStageRate = c.secondStageRate = c.thirdStageRate = 48000.0f;
    c.decimation = 2;
    c.outputFactor = 1;
    FrameGeometry g[FrameGeometry::kPerSlot];
    FrameGeometry::fromConfiguration(c, g);
    FrameGeometry fresh[FrameGeometry::kPerSlot];
    EXPECT_TRUE(FrameGeometry::differ(fresh, g)) << "the first shape of a slot is a change";
    FrameGeometry::assign(fresh, g);
    struct Row {
        int32_t n, j, key, hop;
        float rate;
    };
    const Row rows[5] = {
        {128, 96, 7, 32, 48000.0f}, {128, 96, 7, 32, 48000.0f}, {256, 192, 8, 64, 96000.0f},
        {128, 96, 7, 32, 48000.0f}, {128, 96, 7, 32, 48000.0f},
    };
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(fresh[k].frameSize, rows[k].n);
        EXPECT_EQ(fresh[k].overlap, rows[k].j);
        EXPECT_EQ(fresh[k].overlap2, rows[k].j);
        EXPECT_EQ(fresh[k].order, rows[k].key);
        EXPECT_EQ(fresh[k].hop, rows[k].hop);
        EXPECT_EQ(fresh[k].rate, rows[k].rate);
        EXPECT_EQ(fresh[k].overlapFactor, 1.5f);
        EXPECT_TRUE(fresh[k].overlapAboveHalf);
    }
    // A factor other than 1, 2 or 4 gives the key one below the order.
    c.decimation = 3;
    FrameGeometry::fromConfiguration(c, g);
    EXPECT_EQ(g[2].order, 6);
    // The over-half flag halves toward zero.
    FrameGeometry half;
    half.frameSize = 129;
    half.overlap = 64;
    half.applyGeometry();
    EXPECT_FALSE(half.overlapAboveHalf);
    half.overlap = 65;
    half.applyGeometry();
    EXPECT_TRUE(half.overlapAboveHalf);
}

// --- output-ring assembly -----------------------------------------------------------------------

// A block into a ring of 8 frames that starts as (100 + f, -100 - f): the overlap adds, the rest
// stores, in ring order from the start frame, wrapping at the ring's end and, for a block longer
// than the ring, onto the block's own earlier frames.
TEST(OutputRingAssembly, OverlapAddsTheRestStoresAndTheBlockWrapsRoundTheRing)
{
    constexpr int32_t kSmall = 8;
    struct Case {
        int32_t start, frames, overlap;
        int32_t next;
        // Per ring frame: the block frame stored there last and whether the ring's value is kept
        // under it (added onto), or -1 for a ring frame the block leaves alone.
        std::vector<std::pair<int32_t, bool>> frame;
    };
    const Case cases[] = {
        // No overlap: every frame stored, the write position moves by the block.
        {2, 4, 0, 6, {{-1, false}, {-1, false}, {0, false}, {1, false}, {2, false}, {3, false}, {-1, false}, {-1, false}}},
        // Overlap over the whole block: only the adds, the write position stays.
        {6, 4, 4, 6, {{2, true}, {3, true}, {-1, false}, {-1, false}, {-1, false}, {-1, false}, {0, true}, {1, true}}},
        // Across the ring's end.
        {6, 4, 2, 0, {{2, false}, {3, false}, {-1, false}, {-1, false}, {-1, false}, {-1, false}, {0, true}, {1, true}}},
        // Longer than the ring: 12 frames from 6, the later frames overwrite the earlier ones.
        {6, 12, 2, 0, {{10, false}, {11, false}, {4, false}, {5, false}, {6, false}, {7, false}, {8, false}, {9, false}}},
        // An overlap beyond the block: all four leading frames are added, nothing is stored, and
        // the write position moves back by the difference, round the ring's end when it must.
        {5, 2, 4, 3, {{3, true}, {-1, false}, {-1, false}, {-1, false}, {-1, false}, {0, true}, {1, true}, {2, true}}},
        {1, 2, 4, 7, {{-1, false}, {0, true}, {1, true}, {2, true}, {3, true}, {-1, false}, {-1, false}, {-1, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " frames " << c.frames << " overlap " << c.overlap);
        std::vector<float> source(2 * kPlane, 0.0f);
        for (int32_t i = 0; i < std::max(c.frames, c.overlap); ++i) {
            source[static_cast<size_t>(i)] = static_cast<float>(1 + i);
            source[static_cast<size_t>(kPlane + i)] = -static_cast<float>(1 + i);
        }
        std::vector<float> ring(2 * kSmall);
        for (int32_t f = 0; f < kSmall; ++f) {
            ring[static_cast<size_t>(2 * f)] = 100.0f + static_cast<float>(f);
            ring[static_cast<size_t>(2 * f + 1)] = -100.0f - static_cast<float>(f);
        }
        EXPECT_EQ(Framework::assembleIntoRing(ring.data(), kSmall, c.start, source.data(), c.frames, c.overlap, 2),
                  c.next);
        for (int32_t f = 0; f < kSmall; ++f) {
            const auto [from, added] = c.frame[static_cast<size_t>(f)];
            const float base = from < 0 || added ? 100.0f + static_cast<float>(f) : 0.0f;
            const float value = from < 0 ? 0.0f : static_cast<float>(1 + from);
            EXPECT_EQ(ring[static_cast<size_t>(2 * f)], base + value) << "frame " << f;
            EXPECT_EQ(ring[static_cast<size_t>(2 * f + 1)], -(base + value)) << "frame " << f;
        }
    }
}

// The slot's channel count decides which floats of a ring frame a block changes, the adds and the
// stores alike: two channels both, one channel the first only, none (0 or less) neither. The write
// position moves on by the block's new frames whatever the count.
TEST(OutputRingAssembly, ChannelCountDecidesWhichFloatsOfAFrameChange)
{
    constexpr int32_t kSmall = 8;
    struct Case {
        int channels;
        bool first, second;
    };
    const Case cases[] = {{2, true, true}, {1, true, false}, {0, false, false}, {-1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "channels " << c.channels);
        std::vector<float> source(2 * kPlane, 0.0f);
        for (int32_t i = 0; i < 6; ++i) {
            source[static_cast<size_t>(i)] = static_cast<float>(1 + i);
            source[static_cast<size_t>(kPlane + i)] = -static_cast<float>(1 + i);
        }
        std::vector<float> ring(2 * kSmall, 0.25f);
        // Six frames from ring frame 5, two of them overlap: frames 5, 6 added, 7, 0, 1, 2 stored.
        EXPECT_EQ(Framework::assembleIntoRing(ring.data(), kSmall, 5, source.data(), 6, 2, c.channels), 1);
        const int32_t order[] = {5, 6, 7, 0, 1, 2};
        for (int32_t i = 0; i < 6; ++i) {
            const auto f = static_cast<size_t>(order[i]);
            const float base = i < 2 ? 0.25f : 0.0f;
            EXPECT_EQ(ring[2 * f], c.first ? base + static_cast<float>(1 + i) : 0.25f) << "frame " << order[i];
            EXPECT_EQ(ring[2 * f + 1], c.second ? base - static_cast<float>(1 + i) : 0.25f) << "frame " << order[i];
        }
        for (const size_t f : {size_t{3}, size_t{4}}) {
            EXPECT_EQ(ring[2 * f], 0.25f) << "frame " << f;
            EXPECT_EQ(ring[2 * f + 1], 0.25f) << "frame " << f;
        }
    }
}

// A self-test block replaces the ring's frames from the start frame on: its new frames of test
// signal, stored as they are, then `overlap` frames of silence, also when the overlap is longer
// than the block (the silence then starts at the start frame). One channel leaves the second
// float of each frame alone, none every float; frames outside the block keep their values.
TEST(OutputRingAssembly, ASelfTestBlockStoresItsTestFramesThenOverlapFramesOfSilence)
{
    constexpr int32_t kFrames = 175616;
    constexpr float kKept = 7.5f;
    struct Case {
        int32_t start, frameCount, overlap;
        int channels;
        // The ring frames of test frames 0, 1, ... and those of the silence (-1: none).
        int32_t testFrom, testCount, silenceFrom, silenceCount;
    };
    const Case cases[] = {
        {1000, 2560, 512, 2, 1000, 2048, 3048, 512},
        // Across the ring's end, and test frames that end exactly there.
        {175614, 6, 2, 2, 175614, 4, 2, 2},
        {175612, 6, 2, 2, 175612, 4, 0, 2},
        // No test frame: silence from the start frame, as long as the overlap.
        {20, 3, 3, 2, -1, 0, 20, 3},
        {10, 2, 5, 2, -1, 0, 10, 5},
        {175614, 2, 5, 2, -1, 0, 175614, 5},
        {40, 6, 0, 2, 40, 6, -1, 0},
        {175614, 6, 2, 1, 175614, 4, 2, 2},
        {100, 6, 2, 0, -1, 0, -1, 0},
    };
    std::vector<float> signal(2 * kPlane);
    for (int32_t i = 0; i < kPlane; ++i) {
        signal[static_cast<size_t>(i)] = static_cast<float>(1 + i);
        signal[static_cast<size_t>(kPlane + i)] = -static_cast<float>(1 + i);
    }
    std::vector<float> ring(2 * static_cast<size_t>(kFrames));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " frames " << c.frameCount << " overlap "
                                        << c.overlap << " channels " << c.channels);
        std::fill(ring.begin(), ring.end(), kKept);
        Framework::substituteIntoRing(ring.data(), kFrames, c.start, signal.data(), c.frameCount - c.overlap,
                                      c.overlap, c.channels);
        // Offset of ring frame f within a run of n frames from `from`, round the ring's end; -1
        // outside it.
        const auto within = [](int32_t f, int32_t from, int32_t n) {
            const int32_t d = from < 0 ? -1 : (f - from + kFrames) % kFrames;
            return d >= 0 && d < n ? d : -1;
        };
        int wrong = 0;
        for (int32_t f = 0; f < kFrames && wrong < 5; ++f) {
            float first = kKept;
            float second = kKept;
            if (const int32_t i = within(f, c.testFrom, c.testCount); i >= 0) {
                first = static_cast<float>(1 + i);
                second = -first;
            } else if (within(f, c.silenceFrom, c.silenceCount) >= 0) {
                first = second = 0.0f;
            }
            if (c.channels < 2)
                second = kKept;
            if (c.channels < 1)
                first = kKept;
            const auto at = 2 * static_cast<size_t>(f);
            if (ring[at] != first || ring[at + 1] != second) {
                ADD_FAILURE() << "frame " << f << ": " << ring[at] << ", " << ring[at + 1] << " instead of " << first
                              << ", " << second;
                ++wrong;
            }
        }
    }
}

// --- running framework A ------------------------------------------------------------------------

// Records the low latency output's hand-overs (I/O kind 1) into storage made up front.
class LowLatencyRecorder : public BlockDelivery {
public:
    void deliverBlock(int32_t kind, int32_t channels, float* block, int32_t commitFrames, int32_t blockFrames,
                      int32_t writeOffset, int32_t reserved, int32_t rateShift) override
    {
        if (kind != 1)
            otherKinds.fetch_add(1, std::memory_order_relaxed);
        lastChannels = channels;
        lastTotal = blockFrames;
        lastOffset = writeOffset;
        lastTail = reserved + rateShift;
        lastFirst = block[0];
        frames.fetch_add(commitFrames, std::memory_order_acq_rel);
        calls.fetch_add(1, std::memory_order_acq_rel);
        if (mark)
            mark();
    }
    std::atomic<int64_t> frames{0};
    std::atomic<int> calls{0};
    std::atomic<int> otherKinds{0};
    int32_t lastChannels = 0, lastTotal = 0, lastOffset = 0, lastTail = -1;
    float lastFirst = 0.0f;
    std::function<void()> mark;
};

struct RigA {
    explicit RigA(ChainBody* body = nullptr, std::unique_ptr<ChainContext> ownContext = nullptr)
        : context(ownContext ? std::move(ownContext) : ChainContext::forFrameworkA(nullptr))
    {
        Framework::Links links;
        links.context = context.get();
        links.body = body;
        framework = std::make_unique<FrameworkA>(links);
        framework->ioHubLink.store(&delivery);
        framework->linkConnectionEnabled(&enabled);
        framework->setDeliveryGain(1.0f);
    }
    bool feed(int64_t frames, int64_t first = 1)
    {
        for (int64_t n = first; n < first + frames; ++n) {
            const float frame[2] = {static_cast<float>(n), -static_cast<float>(n)};
            float out[2] = {};
            if (framework->feedFrame(frame, out))
                return false;
        }
        return true;
    }
    std::atomic<bool> enabled{true};
    LowLatencyRecorder delivery;
    std::unique_ptr<ChainContext> context;
    std::unique_ptr<FrameworkA> framework;
};

TEST(FrameworkA, RingAssemblyCrossesTheRingEndAndKeepsTheReadPosition)
{
    RigA rig;
    FrameworkA& fw = *rig.framework;
    ASSERT_TRUE(fw.prepareSlots(1)) << "framework A's slots come when its feed asks";
    fw.setThreadsInUse(0);
    ASSERT_TRUE(fw.setRequestedConfig(smallBlocks(240)));
    ASSERT_TRUE(rig.feed(25 * 120));
    EXPECT_EQ(fw.collectWritePos(3), 3000);
    ASSERT_TRUE(fw.setRequestedConfig(smallBlocks(256)));
    ASSERT_TRUE(rig.feed(128, 25 * 120 + 1));
    EXPECT_EQ(fw.collectWritePos(3), 56) << "(3000 + 256 - 128) mod 3072";
    EXPECT_EQ(fw.collectReadPos(0, 3), 3000) << "56 - 128 + 3072";
    EXPECT_EQ(fw.collectHop(3), 128);
    EXPECT_EQ(rig.delivery.lastOffset, 128) << "the stage-2 hop goes with the block";
    EXPECT_EQ(rig.delivery.otherKinds.load(), 0) << "framework A feeds only the low latency output";
}

// The collect step assembles ring 3 alone: rings 0 to 2 keep what construction gave them (their
// frames, write and read positions, hop and geometry), and no ring goes to a self-test's sender,
// not even with one attached and sending.
TEST(FrameworkA, TheCollectStepAssemblesRingThreeAloneAndOffersItToNoSelfTest)
{
    constexpr float kUntouched = 7.5f;
    SelfTestSettings settings;
    settings.testType = SelfTestSettings::kGlitch;
    settings.send = true;
    SelfTestAnalyser analyser(&settings, nullptr);
    std::vector<float> signal(2 * kPlane, kUntouched);
    RigA rig;
    FrameworkA& fw = *rig.framework;
    fw.attachSelfTest(&analyser, signal.data());
    ASSERT_TRUE(fw.prepareSlots(1));
    fw.setThreadsInUse(0);
    ASSERT_TRUE(fw.setRequestedConfig(smallBlocks(256)));
    ASSERT_TRUE(rig.feed(128 * 5));
    ASSERT_GT(rig.delivery.calls.load(), 0);
    ASSERT_NE(fw.collectGeometry(3), nullptr);
    EXPECT_EQ(fw.collectHop(3), 128);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(testing::Message() << "ring " << k);
        EXPECT_EQ(fw.collectWritePos(k), 0);
        EXPECT_EQ(fw.collectHop(k), 0);
        EXPECT_EQ(fw.collectGeometry(k), nullptr);
        for (int s = 0; s < fw.slots(); ++s)
            EXPECT_EQ(fw.collectReadPos(s, k), 0) << "slot " << s;
        const float* ring = fw.collectRing(k);
        ASSERT_NE(ring, nullptr);
        EXPECT_TRUE(std::all_of(ring, ring + 2 * kRing, [](float v) { return v == 0.0f; }));
    }
    EXPECT_TRUE(std::all_of(signal.begin(), signal.end(), [](float v) { return v == kUntouched; }))
        << "the self-test's sender was never asked";
}

TEST(FrameworkA, DeliversToTheLowLatencyOutputOnlyWhileItIsEnabled)
{
    RigA rig;
    FrameworkA& fw = *rig.framework;
    ASSERT_TRUE(fw.prepareSlots(1)) << "framework A's slots come when its feed asks";
    fw.setThreadsInUse(0);
    ASSERT_TRUE(fw.setRequestedConfig(smallBlocks(128)));
    rig.enabled = false;
    ASSERT_TRUE(rig.feed(64 * 10));
    EXPECT_EQ(rig.delivery.calls.load(), 0);
    rig.enabled = true;
    ASSERT_TRUE(rig.feed(64 * 10, 64 * 10 + 1));
    EXPECT_EQ(rig.delivery.calls.load(), 10);
    EXPECT_EQ(rig.delivery.frames.load(), 640);
    EXPECT_EQ(rig.delivery.lastChannels, 2);
    EXPECT_EQ(rig.delivery.lastTotal, 64) << "hop frames only";
    EXPECT_EQ(rig.delivery.lastTail, 0);
    fw.setOutputActive(true);
    fw.setDeliveryGain(0.5f);
    ASSERT_TRUE(rig.feed(64, 64 * 20 + 1));
    EXPECT_EQ(rig.delivery.lastTotal, 128) << "the whole block: hop and tail";
    EXPECT_EQ(rig.delivery.frames.load(), 640 + 64);
}

// The collect step gives the level displays the output geometry's overlap as their delay (half of
// it to the delayed chain buffer), plus the auxiliary stage's latency only while the block's stage
// flag and the stage's delayCounted are both set.
TEST(FrameworkA, TheLevelDisplaysDelayCountsTheStageLatencyOnlyWhileTheStageIsActiveAndCounted)
{
    constexpr int32_t kLatency = 480;
    struct Case {
        bool active;
        bool counted;
        int32_t added;
    };
    const Case cases[] = {{true, true, kLatency}, {true, false, 0}, {false, true, 0}, {false, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "active " << c.active << ", counted " << c.counted);
        BuiltDelayBank bank;
        RigA rig;
        FrameworkA& fw = *rig.framework;
        fw.delayBank = &bank;
        rig.context->auxStageActive = c.active;
        rig.context->auxStageLatency = kLatency;
        fw.setAuxStageDelayCounted(c.counted);
        ASSERT_TRUE(fw.prepareSlots(1));
        fw.setThreadsInUse(0);
        ASSERT_TRUE(fw.setRequestedConfig(smallBlocks(256)));
        ASSERT_TRUE(rig.feed(128 * 4));
        // Inline, the collect step runs on the feeding thread: giving the delays allocates nothing.
        HeapCallCounter collecting;
        ASSERT_TRUE(rig.feed(128 * 4, 128 * 4 + 1));
        const HeapCalls calls = collecting.calls();
        EXPECT_EQ(calls.total(), 0) << calls;
        ASSERT_GT(rig.delivery.calls.load(), 0);
        for (int k = 0; k < 6; ++k) {
            ASSERT_NE(bank.inputBuffers(k), nullptr);
            EXPECT_FLOAT_EQ(bank.inputBuffers(k)->displayDelay(), static_cast<float>(c.added + 128) / 48000.0f)
                << "input buffer " << k;
        }
        ASSERT_NE(bank.delayedChainBuffer(), nullptr);
        EXPECT_FLOAT_EQ(bank.delayedChainBuffer()->displayDelay(), static_cast<float>(c.added + 64) / 48000.0f);
        fw.stop();
        fw.delayBank = nullptr;
    }
}

TEST(FrameworkA, FramesFedBeforeItsFirstSlotAreDroppedWhileTheSetUpThreadBuildsIt)
{
    RigA rig;
    FrameworkA& fw = *rig.framework;
    EXPECT_EQ(fw.slotsPrepared(), 0);
    fw.setThreadsInUse(0);
    ASSERT_TRUE(fw.setRequestedConfig(smallBlocks(128)));
    HeapCallCounter feeding;
    ASSERT_TRUE(rig.feed(64 * 4));
    const HeapCalls calls = feeding.calls();
    EXPECT_EQ(calls.total(), 0) << "the feeding thread builds no slot: " << calls;
    EXPECT_EQ(fw.launches(), 0);
    EXPECT_EQ(rig.delivery.calls.load(), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fw.slotReady(0) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(fw.slotReady(0)) << "slot 0 came from the set-up thread";
    ASSERT_TRUE(rig.feed(64 * 4, 64 * 4 + 1));
    EXPECT_EQ(fw.launches(), 4) << "a block every hop of 64 frames";
    EXPECT_EQ(rig.delivery.calls.load(), 4);
}

TEST(FrameworkA, StartsAndStopsRepeatedlyWithBlocksInFlight)
{
    for (int round = 0; round < 12; ++round) {
        const int threads = round % 4;
        SCOPED_TRACE(testing::Message() << "round " << round << ", threads " << threads);
        RigA rig;
        ASSERT_TRUE(rig.framework->prepareSlots(std::max(threads, 1)));
        rig.framework->setThreadsInUse(threads);
        ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(128)));
        ASSERT_TRUE(rig.feed(64 * (round % 5)));
        // Destruction stops it: every thread joins.
    }
}

// Framework A's chain step reads setup B's switches and writes none of them: the stage limit
// stays as framework B's chain step left it, whatever framework A's Hear and Difference flag.
TEST(FrameworkA, TheChainStepLeavesSetupBsStageLimitAsItWas)
{
    for (const bool listening : {false, true}) {
        SCOPED_TRACE(listening);
        const InstanceProcessingSetupB::Owner setup = InstanceProcessingSetupB::create();
        ChainStageControl& control = setup->stageControl;
        control.setLimitActive(!listening);
        RigA rig;
        rig.context->initFrameworkA({.setupB = setup.get()});
        ChainBlockSettings settings;
        settings.diffListening = listening;
        rig.context->publishSettings(settings);
        FrameworkA& fw = *rig.framework;
        ASSERT_TRUE(fw.prepareSlots(1));
        fw.setThreadsInUse(0);
        ASSERT_TRUE(fw.setRequestedConfig(smallBlocks(256)));
        ASSERT_TRUE(rig.feed(128 * 5));
        ASSERT_GE(fw.launches(), 1);
        EXPECT_EQ(rig.context->hearAndDifferenceEnabled.load(), listening);
        EXPECT_EQ(control.limitIsActive(), !listening);
    }
}

// Each fed frame gives back the next frame of ring 3 from the taken read position times the
// delivery gain: silence until a collected block is there to read, then the ramp it was fed, frame
// after frame. Collect mode 1 gives silence; another mode leaves the frame as it was.
TEST(FrameworkA, EachFedFrameGivesBackTheNextFrameOfRingThreeTimesTheGain)
{
    for (int threads : {0, 1, 3}) {
        SCOPED_TRACE(threads);
        RigA rig;
        FrameworkA& fw = *rig.framework;
        ASSERT_TRUE(fw.prepareSlots(std::max(threads, 1)));
        fw.setThreadsInUse(threads);
        ASSERT_TRUE(fw.setRequestedConfig(smallBlocks(128)));
        fw.setDeliveryGain(0.5f);
        std::vector<float> returned;
        for (int n = 1; n <= 64 * 40; ++n) {
            const float frame[2] = {static_cast<float>(n), -static_cast<float>(n)};
            float out[2] = {7.0f, 7.0f};
            ASSERT_FALSE(fw.feedFrame(frame, out));
            returned.push_back(out[0]);
            returned.push_back(out[1]);
        }
        std::size_t first = 0;
        while (first < returned.size() / 2 && returned[2 * first] == 0.0f) {
            ASSERT_EQ(returned[2 * first + 1], 0.0f) << "frame " << first;
            ++first;
        }
        ASSERT_LT(first, returned.size() / 4) << "the processed frames come back";
        for (std::size_t t = first; t < returned.size() / 2; ++t) {
            ASSERT_EQ(returned[2 * t], returned[2 * first] + 0.5f * static_cast<float>(t - first)) << "frame " << t;
            ASSERT_EQ(returned[2 * t + 1], -returned[2 * t]) << "frame " << t;
        }
        // Mode 1 gives silence, any other mode leaves the frame as it was.
        const struct {
            int32_t mode;
            float back;
        } modes[] = {{1, 0.0f}, {0, 7.0f}, {3, 7.0f}};
        for (const auto& m : modes) {
            fw.collectMode.store(m.mode);
            const float frame[2] = {1.0f, 1.0f};
            float out[2] = {7.0f, 7.0f};
            ASSERT_FALSE(fw.feedFrame(frame, out));
            EXPECT_EQ(out[0], m.back) << m.mode;
            EXPECT_EQ(out[1], m.back) << m.mode;
        }
    }
}

// A stop seen when a hop is complete ends the feed with the frame as it was: the frame that
// would launch the block is not handed a frame back.
TEST(FrameworkA, AStopAtALaunchLeavesTheFrameAsItWas)
{
    RigA rig;
    FrameworkA& fw = *rig.framework;
    ASSERT_TRUE(fw.prepareSlots(1));
    fw.setThreadsInUse(1);
    ASSERT_TRUE(fw.setRequestedConfig(smallBlocks(128)));
    fw.stop();
    int untouched = 0;
    for (int n = 1; n <= 300; ++n) {
        const float frame[2] = {1.0f, 1.0f};
        float out[2] = {7.0f, 7.0f};
        const bool stopping = fw.feedFrame(frame, out);
        EXPECT_TRUE(stopping);
        if (out[0] == 7.0f && out[1] == 7.0f)
            ++untouched;
    }
    EXPECT_GT(untouched, 0);
}

// A slot's second thread that failed is started again by the slot's next block, inline and on the
// slot's chain thread; the stop answers the exit request of every slot whose chain step ran.
TEST(FrameworkA, TheNextBlockStartsAFailedSecondThreadAgain)
{
    for (int threads : {0, 1}) {
        SCOPED_TRACE(threads);
        auto owned = std::make_unique<FailingLaneContext>(1);
        FailingLaneContext& context = *owned;
        RigA rig(nullptr, std::move(owned));
        FrameworkA& fw = *rig.framework;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(fw.prepareSlots(1));
        ASSERT_TRUE(context.awaitRestartRequest(0));
        (void)testing::internal::GetCapturedStderr();
        MessageChannel::process().clearPending();
        fw.setThreadsInUse(threads);
        ASSERT_TRUE(fw.setRequestedConfig(smallBlocks(128)));
        // A few blocks: the one that finds the failed thread still on its way out leaves the
        // restart to the next.
        ASSERT_TRUE(rig.feed(64 * 4));
        EXPECT_FALSE(context.laneRestart[0][1].load());
        EXPECT_FALSE(context.threadEntry(0, 1).crashed.load());
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(context.pingSecondThread(0, 5000)) << "wake " << i;
        fw.stop();
        EXPECT_FALSE(fw.exitPending(0)) << "the chain step answered";
        EXPECT_TRUE(fw.exitPending(2)) << "no chain step ever ran there";
    }
}

// Framework A's body works in the slot's buffers 0, 2 and 3 and says where the block ended: the
// first result byte is set when the output is in the second buffer, the second flag is cleared at
// entry and set when the third buffer holds a copy of the block; it ends the block (99).
TEST(ChainBodyA, TheResultBytesSayWhichBufferHoldsTheBlock)
{
    struct Case {
        const char* name;
        int32_t mode;
        bool separate, altCopy;
        bool resultInB, secondFlag;
        int channels = 2;
    };
    const Case cases[] = {
        {"two outputs (mode 6)", 6, false, false, true, false},
        {"one output (mode 1)", 1, false, false, false, false},
        {"mode 3 kept together: the main copy", 3, false, false, true, false},
        {"mode 3 apart, the second routing: the third buffer only", 3, true, true, false, true},
        {"mode 5 apart: the third buffer only, no main copy", 5, true, true, false, true},
        {"mode 4 apart: both", 4, true, false, true, true},
        // A block without channels: no sample of the block is touched (its noise draws add
        // nothing) and the copies copy nothing, while the bytes still say where the block is.
        {"no channel (mode 1)", 1, false, false, false, false, 0},
        {"no channel, mode 4 apart", 4, true, false, true, true, 0},
    };
    auto context = ChainContext::forFrameworkA(nullptr);
    ChainContext& c = *context;
    c.initFrameworkA({});
    c.startSecondThread(0);
    ChainBodyA body;
    body.prepareSlot(0);
    // Framework A's worker, with the small weight tables its slot's banded block takes.
    ChainWorker worker(true);
    // As the slot's set-up does: the records get their window objects before their geometry.
    body.equipSlot(0, worker, nullptr);
    // The slot's path sources (the framework's, in a running program).
    AlignedFloats pathSources[4];
    for (AlignedFloats& source : pathSources)
        source = allocateFloats(ChainWorker::kTwoPlaneFloats, true);
    const BlockConfiguration config =
        FrameworkA::configurationFor(FrameworkA::geometryFor(8, 1, 48000.0f), 48000.0f);
    FrameGeometry next[FrameGeometry::kPerSlot];
    FrameGeometry::fromConfiguration(config, next);
    FrameGeometry::assign(worker.geometry, next);
    const int32_t frames = worker.geometry[0].frameSize;
    for (int ch = 0; ch < 2; ++ch)
        for (int32_t i = 0; i < config.inputBlockFrames; ++i)
            worker.input1[ch * ChainWorker::kPlaneFloats + i] = 1000.0f * std::sin(0.05f * static_cast<float>(i + ch));
    const char* label = nullptr;
    bool done = false;
    ChainBlock block;
    block.context = &c;
    block.slot = 0;
    block.config = &config;
    block.geometry = worker.geometry;
    block.input1 = worker.input1.get();
    block.input2 = worker.input2.get();
    for (int k = 0; k < 4; ++k) {
        block.outputs[k] = pathSources[k].get();
        block.scratch[k] = worker.scratch[k].get();
    }
    block.pool = worker.pool.get();
    block.transform = worker.transform();
    block.dftBlock = worker.dftBlock.get();
    for (int k = 0; k < 4; ++k)
        block.mpxBlocks[k] = worker.mpxBlocks[k].get();
    block.label = &label;
    block.doneFlag = &done;
    c.slotBlockDescriptors[0] = &worker.geometry[0];
    c.slotBlockFrames[0] = frames;
    c.setThreadPool(0, worker.pool.get());
    int entry = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c.channelCount.store(k.channels);
        ChainBlockSettings settings;
        settings.processMode = k.mode;
        settings.separateOutputs = k.separate;
        settings.altOutCopy = k.altCopy;
        c.publishSettings(settings);
        body.launched(0, c);
        worker.pool->reset();
        c.setBlockSlot(0, entry);
        body.takeInput(block);
        float* first = worker.scratch[0].get();
        float* third = worker.scratch[3].get();
        std::fill_n(third, ChainWorker::kScratchFloats, -5.0f);
        if (k.channels == 0)
            std::fill_n(first, ChainWorker::kScratchFloats, 0.0f);
        bool resultInB = !k.resultInB;
        bool secondFlag = true;
        c.runChainA(0, first, worker.scratch[2].get(), &resultInB, third, &secondFlag, &label);
        EXPECT_EQ(resultInB, k.resultInB);
        EXPECT_EQ(secondFlag, k.secondFlag);
        EXPECT_EQ(c.stageCounter(entry), 99);
        // Framework A's context keeps the block's two-pass decision as it entered (modeSixActive)
        // and as C/L stated it (twoPassActive, multiPass).
        EXPECT_EQ(c.modeSixActive.load(), k.mode == 6);
        EXPECT_EQ(c.twoPassActive.load(), k.mode == 6);
        EXPECT_EQ(c.multiPass.load(), k.mode == 6);
        // The stages read the block through the frame record the context's geometry gave: its
        // overlap-add block is the geometry's window object, whose table window shapes the tone;
        // its overlap ratio is 2 x overlap / frames (three quarters shared: 1.5).
        const BlockDescriptor& d = body.slotDescriptor(0);
        EXPECT_EQ(d.frames, frames);
        EXPECT_EQ(d.overlap, 3 * frames / 4);
        EXPECT_EQ(d.overlapRatio, 1.5f);
        EXPECT_EQ(d.overlapAdd, worker.geometry[0].windowObject);
        ASSERT_NE(d.overlapAdd, nullptr);
        ASSERT_NE(d.overlapAdd->tables(), nullptr);
        EXPECT_EQ(d.windowSet->outputWindow, d.overlapAdd->tables()->window());
        if (k.channels == 0) {
            for (std::size_t i = 0; i < ChainWorker::kScratchFloats; ++i)
                ASSERT_EQ(first[i], 0.0f) << "float " << i;
            for (std::size_t i = 0; i < ChainWorker::kScratchFloats; ++i)
                ASSERT_EQ(third[i], -5.0f) << "float " << i;
        } else {
            EXPECT_NE(first[10], 0.0f) << "the block stays in the first buffer";
            for (int32_t i = 0; i < frames; ++i)
                ASSERT_EQ(third[i], k.secondFlag ? first[i] : -5.0f) << "frame " << i;
        }
        entry = (entry + 1) % c.ringSize();
    }
}

// The block operation is the context's: before a body has given itself as the context's stage
// runner, or without the slot's geometry record, no stage runs, the copy byte is still cleared and
// the block is still marked done (99).
TEST(ChainBodyA, TheContextEndsABlockWithoutStagesWhenItHasNoRunnerOrNoGeometry)
{
    auto context = ChainContext::forFrameworkA(nullptr);
    ChainContext& c = *context;
    c.initFrameworkA({});
    ChainBodyA body;
    FrameGeometry geometry;
    std::vector<float> buffers(3 * 2 * 4224, 5.0f);
    for (bool runner : {false, true}) {
        SCOPED_TRACE(runner ? "a runner, no geometry" : "no runner");
        if (runner)
            c.setStageRunner(&body);
        c.slotBlockDescriptors[0] = runner ? nullptr : &geometry;
        c.setBlockSlot(0, 1);
        bool resultInOutA = true;
        bool outBWritten = true;
        const char* label = "before";
        c.runChainA(0, buffers.data(), buffers.data() + 2 * 4224, &resultInOutA, buffers.data() + 4 * 4224,
                    &outBWritten, &label);
        EXPECT_FALSE(outBWritten);
        EXPECT_TRUE(resultInOutA) << "no stage wrote it";
        EXPECT_STREQ(label, "before");
        EXPECT_EQ(c.stageCounter(1), 99);
        for (float v : buffers)
            ASSERT_EQ(v, 5.0f);
    }
}

// The body's output step converts ring 3 alone, the only ring framework A's collect step takes,
// from the buffer the first result byte names, as a plain conversion (no composite, band-shape
// or emphasis pass, unity input gain) whatever the block asks of the FM rings.
TEST(ChainBodyA, OnlyRingThreeIsConvertedFromTheBufferTheBlockEndedIn)
{
    auto context = ChainContext::forFrameworkA(nullptr);
    ChainContext& c = *context;
    c.initFrameworkA({});
    c.startSecondThread(0);
    ChainBodyA body;
    body.prepareSlot(0);
    ChainWorker worker;
    // As the slot's set-up does: the records get their window objects before their geometry.
    body.equipSlot(0, worker, nullptr);
    // The slot's path sources (the framework's, in a running program).
    AlignedFloats pathSources[4];
    for (AlignedFloats& source : pathSources)
        source = allocateFloats(ChainWorker::kTwoPlaneFloats, true);
    const BlockConfiguration config =
        FrameworkA::configurationFor(FrameworkA::geometryFor(8, 1, 48000.0f), 48000.0f);
    FrameGeometry next[FrameGeometry::kPerSlot];
    FrameGeometry::fromConfiguration(config, next);
    FrameGeometry::assign(worker.geometry, next);
    const char* label = nullptr;
    bool done = false;
    ChainBlock block;
    block.context = &c;
    block.slot = 0;
    block.config = &config;
    block.geometry = worker.geometry;
    block.input1 = worker.input1.get();
    block.input2 = worker.input2.get();
    for (int k = 0; k < 4; ++k) {
        block.outputs[k] = pathSources[k].get();
        block.scratch[k] = worker.scratch[k].get();
    }
    block.pool = worker.pool.get();
    block.transform = worker.transform();
    block.dftBlock = worker.dftBlock.get();
    for (int k = 0; k < 4; ++k)
        block.mpxBlocks[k] = worker.mpxBlocks[k].get();
    block.label = &label;
    block.doneFlag = &done;
    c.slotBlockDescriptors[0] = &worker.geometry[0];
    c.slotBlockFrames[0] = worker.geometry[0].frameSize;
    c.channelCount.store(2);
    c.setThreadPool(0, worker.pool.get());
    int entry = 0;
    // Mode 1 ends the block in the first buffer, mode 3 kept together in the second.
    for (const int32_t mode : {1, 3}) {
        SCOPED_TRACE(mode);
        ChainBlockSettings settings;
        settings.processMode = mode;
        c.publishSettings(settings);
        body.launched(0, c);
        worker.pool->reset();
        c.setBlockSlot(0, entry);
        done = false;
        body.takeInput(block);
        body.process(block);
        EXPECT_TRUE(done) << "the stages' 99 is the block's";
        EXPECT_EQ(body.slotResultInB(0), mode == 3);
        // A loud first buffer and a silent second one: ring 3 shows which it was made from.
        std::fill_n(worker.scratch[0].get(), ChainWorker::kScratchFloats, 1000.0f);
        std::fill_n(worker.scratch[2].get(), ChainWorker::kScratchFloats, 0.0f);
        for (auto& out : pathSources)
            std::fill_n(out.get(), ChainWorker::kTwoPlaneFloats, 7.0f);
        body.writeOutputs(block);
        const float* ring3 = pathSources[3].get();
        bool sounding = false;
        for (int32_t i = 0; i < worker.geometry[2].frameSize; ++i) {
            sounding = sounding || ring3[i] != 0.0f;
            ASSERT_NE(ring3[i], 7.0f) << "frame " << i << " converted";
        }
        EXPECT_EQ(sounding, mode == 1) << "ring 3 from the buffer the block ended in";
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(pathSources[k][5], 7.0f) << "ring " << k << " untouched";
        // A plain conversion whatever the block asks of the FM rings: the composite, band-shape and
        // emphasis requests and their time constants change nothing, and no other ring is made.
        const std::vector<float> plain(ring3, ring3 + ChainWorker::kTwoPlaneFloats);
        block.fmRingsWanted = true;
        block.composite = true;
        block.bandShape = true;
        block.emphasis = true;
        block.timeConstants[0] = block.timeConstants[1] = 50e-6f;
        body.writeOutputs(block);
        EXPECT_TRUE(std::equal(plain.begin(), plain.end(), ring3)) << "ring 3 converted as before";
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(pathSources[k][5], 7.0f) << "ring " << k << " still untouched";
        block.fmRingsWanted = block.composite = block.bandShape = block.emphasis = false;
        block.timeConstants[0] = block.timeConstants[1] = 0.0f;
        entry = (entry + 1) % c.ringSize();
    }
}

// Framework A's ILDP takes the set "outgoing" and gives it straight back: after the block the
// pool's stack of given-back sets holds it first (the next free set: 1, or 2 after the input
// copy), then the copy (set 1, back at ICN3), then "incoming" (set 0, back at the end of the
// block).
TEST(ChainBodyA, IldpTakesAndGivesBackTheOutgoingSet)
{
    auto context = ChainContext::forFrameworkA(nullptr);
    ChainContext& c = *context;
    c.initFrameworkA({});
    c.startSecondThread(0);
    ChainBodyA body;
    body.prepareSlot(0);
    ChainWorker worker(true);
    body.equipSlot(0, worker, nullptr);
    AlignedFloats pathSources[4];
    for (AlignedFloats& source : pathSources)
        source = allocateFloats(ChainWorker::kTwoPlaneFloats, true);
    const BlockConfiguration config =
        FrameworkA::configurationFor(FrameworkA::geometryFor(8, 1, 48000.0f), 48000.0f);
    FrameGeometry next[FrameGeometry::kPerSlot];
    FrameGeometry::fromConfiguration(config, next);
    FrameGeometry::assign(worker.geometry, next);
    const char* label = nullptr;
    ChainBlock block;
    block.context = &c;
    block.slot = 0;
    block.config = &config;
    block.geometry = worker.geometry;
    block.input1 = worker.input1.get();
    block.input2 = worker.input2.get();
    for (int k = 0; k < 4; ++k) {
        block.outputs[k] = pathSources[k].get();
        block.scratch[k] = worker.scratch[k].get();
    }
    block.pool = worker.pool.get();
    block.transform = worker.transform();
    block.dftBlock = worker.dftBlock.get();
    for (int k = 0; k < 4; ++k)
        block.mpxBlocks[k] = worker.mpxBlocks[k].get();
    block.label = &label;
    c.slotBlockDescriptors[0] = &worker.geometry[0];
    c.slotBlockFrames[0] = worker.geometry[0].frameSize;
    c.channelCount.store(2);
    c.setThreadPool(0, worker.pool.get());
    const struct {
        bool copy;
        std::vector<int32_t> givenBack;
    } cases[] = {{false, {1, 0}}, {true, {2, 1, 0}}};
    int entry = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.copy ? "with an input copy" : "without an input copy");
        ChainBlockSettings settings;
        settings.processMode = 1;
        settings.inputCopyRequest[2] = k.copy;
        c.publishSettings(settings);
        body.launched(0, c);
        worker.pool->reset();
        c.setBlockSlot(0, entry);
        body.takeInput(block);
        body.process(block);
        EXPECT_EQ(c.stageCounter(entry), 99);
        std::vector<int32_t> givenBack;
        for (int32_t n = 0; n <= worker.pool->lastFreedIndex(); ++n)
            givenBack.push_back(worker.pool->freedEntry(n));
        EXPECT_EQ(givenBack, k.givenBack);
        for (int i = 0; i < SampleSetPool::max_ss; ++i)
            ASSERT_FALSE(worker.pool->inUse(i)) << "set " << i;
        entry = (entry + 1) % c.ringSize();
    }
}

// Framework A's fields the feed writes lie in their order, in the layout it shares with
// framework B: the six block options and the heavy processing block, outputActive, then the
// collect hooks after the I/O hub link; all clear after construction, and outputActive is what
// the feed's switch sets.
TEST(FrameworkA, TheFeedsFieldsLieInTheirOrder)
{
    RigA rig;
    FrameworkA& fw = *rig.framework;
    const auto at = [](const auto& field) { return reinterpret_cast<const char*>(&field); };
    const std::vector<const char*> order = {at(fw.blockOptionFlags),     at(fw.heavyProcessingBlock),
                                            at(fw.outputActive),         at(fw.tiltEnabled),
                                            at(fw.tiltFilter),           at(fw.displayCapture),
                                            at(fw.processingState)};
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(order[i - 1], order[i]) << "field " << i;
    EXPECT_EQ(sizeof(fw.blockOptionFlags), 6u);
    EXPECT_EQ(fw.heavyProcessingBlock, 0);
    EXPECT_FALSE(fw.outputActive.load());
    fw.setOutputActive(true);
    EXPECT_TRUE(fw.outputActive.load());
    fw.stop();
}

// Each prepared slot's worker has five FFT-domain blocks of its own (the body has none), bound to
// the slot's transform pair as the slot is set up; the worker frees them before its transform
// pair (ChainWorker's own test).
TEST(FrameworkA, EachPreparedSlotsWorkerHasFiveConversionsOfItsOwn)
{
    ChainBodyA body;
    RigA rig(&body);
    rig.context->initFrameworkA({});
    ASSERT_TRUE(rig.framework->prepareSlots(2));
    std::set<const DftBlock*> seen;
    for (int slot : {0, 1}) {
        const FftContext pair = rig.framework->slotTransform(slot);
        ASSERT_NE(pair.scratchArea, nullptr);
        for (int k = 0; k < 5; ++k) {
            const DftBlock* block = rig.framework->slotConversion(slot, k);
            ASSERT_NE(block, nullptr) << "slot " << slot << ", block " << k;
            EXPECT_EQ(block->scratchArea, pair.scratchArea) << "slot " << slot << ", block " << k;
            EXPECT_TRUE(seen.insert(block).second) << "slot " << slot << ", block " << k;
        }
    }
    EXPECT_EQ(rig.framework->slotConversion(2, 0), nullptr) << "a slot not prepared has none";
}

// A slot's set-up gives each of its five transform blocks a low-pass of its own, built for frames
// of 2^14 points with one extra and one frame buffer and without the buffers of its own
// transform step, bound to the slot's transform pair.
TEST(FrameworkA, EachSlotsFiveTransformBlocksHaveALowpassOfTheirOwn)
{
    ChainBodyA body;
    RigA rig(&body);
    rig.context->initFrameworkA({});
    ASSERT_TRUE(rig.framework->prepareSlots(1));
    const FftLowpass* seen[5] = {};
    for (int k = 0; k < 5; ++k) {
        const DftBlock* block = rig.framework->slotConversion(0, k);
        ASSERT_NE(block, nullptr) << k;
        const FftLowpass* lowpass = block->lowpass();
        ASSERT_NE(lowpass, nullptr) << k;
        EXPECT_EQ(lowpass->extraBufferCount, 1) << k;
        EXPECT_EQ(lowpass->frameBufferCount, 1) << k;
        EXPECT_NE(lowpass->extraBuffer, nullptr) << k;
        EXPECT_NE(lowpass->frameBuffers[0], nullptr) << k;
        EXPECT_EQ(lowpass->frameBuffers[1], nullptr) << k;
        EXPECT_EQ(lowpass->spectrum, nullptr) << "no buffers of its own step, block " << k;
        EXPECT_EQ(lowpass->inputHalf, nullptr) << k;
        EXPECT_EQ(std::count(std::begin(seen), std::end(seen), lowpass), 0) << "its own, block " << k;
        seen[k] = lowpass;
        EXPECT_EQ(block->scratchArea, rig.framework->slotTransform(0).scratchArea) << k;
    }
}

TEST(ChainWorker, ReleasesItsPartsBeforeItsTransformPair)
{
    ChainWorker w;
    w.releaseSlotParts();
    EXPECT_EQ(w.pool, nullptr);
    EXPECT_EQ(w.spectralSet, nullptr);
    for (const auto& set : w.quadSets)
        EXPECT_EQ(set, nullptr);
    for (const FrameGeometry& g : w.geometry) {
        EXPECT_EQ(g.pool, nullptr);
        EXPECT_EQ(g.bufferSet, nullptr);
    }
    for (const auto& buffer : w.scratch)
        EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(w.input1, nullptr);
    EXPECT_EQ(w.input2, nullptr);
    EXPECT_NE(w.transform().scratchArea, nullptr) << "the transform pair goes last";
    EXPECT_NE(w.transform().transformWork, nullptr);
    w.releaseTransformPair();
    EXPECT_EQ(w.transform().scratchArea, nullptr);
    EXPECT_EQ(w.transform().transformWork, nullptr);
}

// Body A inside a counting shell: the heap calls of a chain thread from one block to the next.
class CountingBodyA : public ChainBody {
public:
    void prepareSlot(int slot) override { inner.prepareSlot(slot); }
    void equipSlot(int slot, ChainWorker& worker, DftSetupCache* setups) override
    {
        inner.equipSlot(slot, worker, setups);
    }
    void launched(int slot, ChainContext& context) override { inner.launched(slot, context); }
    void takeInput(ChainBlock& block) override { inner.takeInput(block); }
    void process(ChainBlock& block) override { inner.process(block); }
    void writeOutputs(ChainBlock& block) override
    {
        inner.writeOutputs(block);
        count.mark(block.slot);
    }
    ChainBodyA inner;
    BlockToBlockCount count;
};

TEST(FrameworkA, ChainCollectAndFeedingThreadsNeverTouchTheHeapInSteadyState)
{
    ScopedCheckLog log;
    for (int threads : {0, 1, 3}) {
        SCOPED_TRACE(threads);
        CountingBodyA body;
        RigA rig(&body);
        rig.context->initFrameworkA({});
        // The collect thread's count runs from one hand-over to the next.
        BlockToBlockCount collectCount;
        rig.delivery.mark = [&collectCount] { collectCount.mark(3); };
        FrameworkA& fw = *rig.framework;
        ASSERT_TRUE(fw.prepareSlots(std::max(threads, 1)));
        fw.setThreadsInUse(threads);
        ASSERT_TRUE(fw.setRequestedConfig(FrameworkA::configurationFor(FrameworkA::geometryFor(8, 1, 48000.0f), 48000.0f)));
        ASSERT_TRUE(rig.feed(64 * 30));
        body.count.measuring = true;
        collectCount.measuring = true;
        HeapCallCounter feeding;
        const bool fed = rig.feed(64 * 100);
        const HeapCalls feedCalls = feeding.calls();
        body.count.measuring = false;
        collectCount.measuring = false;
        rig.framework->stop();
        ASSERT_TRUE(fed);
        EXPECT_EQ(feedCalls.total(), 0) << feedCalls;
        EXPECT_EQ(body.count.calls.load(), 0) << "chain threads";
        EXPECT_EQ(collectCount.calls.load(), 0) << "collect thread";
        EXPECT_GE(body.count.spans.load(), 90);
        EXPECT_GE(collectCount.spans.load(), 90);
    }
}

} // namespace
