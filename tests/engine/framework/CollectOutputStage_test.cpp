#include "dsp/chain/TiltFilter.h"
#include "dsp/spectral/SelfTestAnalyser.h"
#include "dsp/spectral/SelfTestSettings.h"
#include "engine/framework/ChainBody.h"
#include "engine/framework/ChainWorker.h"
#include "engine/framework/CollectOutputStage.h"
#include "tests/support/BuiltDelayBank.h"
#include "engine/framework/FrameworkB.h"
#include "engine/framework/IoSlotTable.h"
#include "engine/framework/PassThroughBody.h"
#include "engine/instance/BlockDriver.h"
#include "engine/instance/EnginePort.h"
#include "engine/instance/IoHub.h"
#include "engine/instance/ModeFlags.h"
#include "engine/instance/ProcessingState.h"
#include "tests/engine/framework/FrameworkFixture.h"
#include "tests/support/HeapCallCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kRing = 175616;
constexpr std::size_t kPlane = ChainWorker::kPlaneFloats;

// --- ring transfers -----------------------------------------------------------------------

// A ring whose frame n holds (n, -n - 0.5).
std::vector<float> numberedRing()
{
    std::vector<float> ring(2 * static_cast<std::size_t>(kRing));
    for (int32_t n = 0; n < kRing; ++n) {
        ring[2 * static_cast<std::size_t>(n)] = static_cast<float>(n);
        ring[2 * static_cast<std::size_t>(n) + 1] = -static_cast<float>(n) - 0.5f;
    }
    return ring;
}

TEST(RingTransfer, RunsSplitAtTheRingEndAndReturnTheNextPosition)
{
    const std::vector<float> ring = numberedRing();
    struct Case {
        int32_t start, count, returned;
    };
    // 1,000 from 175,000: 616 up to the end, 384 from 0. A run that ends at the end returns 0.
    for (const Case& c : {Case{175000, 1000, 384}, Case{175000, 1024, 408}, Case{175566, 50, 0}, Case{175615, 3, 2}, Case{1000, 40, 1040},
                          Case{175613, 8, 5}, Case{500, 0, 500}}) {
        std::vector<float> scratch(2 * kPlane, -7.0f);
        const int32_t p = CollectOutputStage::copyFromRing(ring.data(), kRing, c.start, c.count, scratch.data(), 0, 2);
        EXPECT_EQ(p, c.returned) << c.start << "+" << c.count;
        for (int32_t j = 0; j < c.count; ++j) {
            const int32_t n = (c.start + j) % kRing;
            ASSERT_EQ(scratch[static_cast<std::size_t>(j)], static_cast<float>(n));
            ASSERT_EQ(scratch[kPlane + static_cast<std::size_t>(j)], -static_cast<float>(n) - 0.5f);
        }
        EXPECT_EQ(scratch[static_cast<std::size_t>(c.count)], -7.0f) << "nothing beyond the run";
    }
}

TEST(RingTransfer, ChannelLayoutsWriteOnlyTheirChannels)
{
    const std::vector<float> ring = numberedRing();
    std::vector<float> scratch(2 * kPlane, -7.0f);
    EXPECT_EQ(CollectOutputStage::copyFromRingScaled(ring.data(), kRing, 175600, 50, scratch.data(), 10, 1, 2.0f), 34);
    EXPECT_EQ(scratch[10], 2.0f * 175600.0f);
    EXPECT_EQ(scratch[59], 2.0f * 33.0f);
    EXPECT_EQ(scratch[kPlane + 10], -7.0f) << "one channel leaves the second alone";
    EXPECT_EQ(scratch[9], -7.0f);
    std::vector<float> untouched(2 * kPlane, -7.0f);
    EXPECT_EQ(CollectOutputStage::copyFromRing(ring.data(), kRing, 175610, 10, untouched.data(), 0, 0), 4)
        << "no channel: nothing written, the position still moves on";
    EXPECT_EQ(untouched, std::vector<float>(2 * kPlane, -7.0f));
}

// Every form of the plain copy against what a frame-by-frame read-out gives: frame n of the
// read-out is ring frame (start + n) mod the ring's length, at scratch index offset + n, every bit
// of it; nothing else in the scratch changes. The ring carries values a conversion would alter.
TEST(RingTransfer, EveryCopyFormGivesTheFrameByFrameResultAcrossTheRingEnd)
{
    std::vector<float> ring = numberedRing();
    auto setBits = [&ring](int32_t frame, int c, uint32_t bits) {
        ring[2 * static_cast<std::size_t>(frame) + static_cast<std::size_t>(c)] = std::bit_cast<float>(bits);
    };
    for (int32_t frame : {1003, 175612, 5, 175590}) {
        setBits(frame, 0, 0x7f800123u); // a signalling NaN with its payload
        setBits(frame, 1, 0x80000000u); // negative zero
        setBits(frame + 1, 0, 0x00000001u); // the smallest denormal
        setBits(frame + 1, 1, 0xff800000u); // minus infinity
        ring[2 * static_cast<std::size_t>(frame + 2)] = -40000.0f;
    }
    constexpr uint32_t kUntouched = 0xdeadbeefu;
    using Form = CollectOutputStage::CopyForm;
    std::vector<Form> forms = {Form::FrameByFrame, Form::Pairs};
    if (CollectOutputStage::processorHasAvx2())
        forms.push_back(Form::Gather);
    struct Case {
        int32_t start, count, offset, returned;
    };
    const Case cases[] = {
        {1000, 40, 0, 1040},        {175600, 50, 0, 34},      {175566, 50, 0, 0},      {175610, 40, 0, 34},
        {0, 25088, 0, 25088},       {175613, 8, 0, 5},        {175615, 2, 0, 1},       {1000, 5, 0, 1005},
        {1000, 1, 0, 1001},         {175580, 25088, 0, 25052}, {175583, 100, 0, 67},   {175500, 117, 10, 1},
        {4, 33, 3, 37},             {175616 - 64, 64, 0, 0},  {300, 0, 0, 300},
    };
    for (int32_t channels : {1, 2, 0}) {
        for (const Case& c : cases) {
            // What a frame-by-frame read-out leaves, worked out here frame by frame.
            std::vector<uint32_t> expected(2 * kPlane, kUntouched);
            for (int32_t n = 0; n < c.count; ++n) {
                const std::size_t frame = static_cast<std::size_t>((c.start + n) % kRing);
                for (int32_t ch = 0; ch < channels; ++ch)
                    expected[static_cast<std::size_t>(ch) * kPlane + static_cast<std::size_t>(c.offset + n)] =
                        std::bit_cast<uint32_t>(ring[2 * frame + static_cast<std::size_t>(ch)]);
            }
            for (Form form : forms) {
                std::vector<float> scratch(2 * kPlane, std::bit_cast<float>(kUntouched));
                const int32_t p = CollectOutputStage::copyFromRingAs(form, ring.data(), kRing, c.start, c.count,
                                                                     scratch.data(), c.offset, channels);
                const auto what = ::testing::Message() << "form " << static_cast<int>(form) << ", " << channels
                                                       << " ch, " << c.start << "+" << c.count << " at " << c.offset;
                EXPECT_EQ(p, c.returned) << what;
                std::size_t i = 0;
                while (i < scratch.size() && std::bit_cast<uint32_t>(scratch[i]) == expected[i])
                    ++i;
                EXPECT_EQ(i, scratch.size()) << what << ": first difference at channel " << i / kPlane << " index "
                                             << i % kPlane;
            }
        }
    }
}

TEST(RingTransfer, OneChannelGathersWithAvx2AndPairsWithoutTwoChannelsAlwaysPair)
{
    using Form = CollectOutputStage::CopyForm;
    const struct {
        int32_t channels;
        bool avx2;
        Form form;
    } cases[] = {
        {1, true, Form::Gather},        {1, false, Form::Pairs},        {2, true, Form::Pairs},
        {2, false, Form::Pairs},        {0, true, Form::FrameByFrame},  {-1, false, Form::FrameByFrame},
        {3, true, Form::FrameByFrame},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CollectOutputStage::copyFormFor(c.channels, c.avx2), c.form) << c.channels << " ch, avx2 " << c.avx2;
}

TEST(RingTransfer, TheCopyFormsTouchNoHeap)
{
    const std::vector<float> ring = numberedRing();
    std::vector<float> scratch(2 * kPlane);
    using Form = CollectOutputStage::CopyForm;
    const bool avx2 = CollectOutputStage::processorHasAvx2();
    HeapCallCounter counter;
    for (int32_t channels : {1, 2}) {
        for (Form form : {Form::FrameByFrame, Form::Pairs, Form::Gather}) {
            if (form == Form::Gather && !avx2)
                continue;
            CollectOutputStage::copyFromRingAs(form, ring.data(), kRing, 175000, 25088, scratch.data(), 0, channels);
        }
        CollectOutputStage::copyFromRing(ring.data(), kRing, 175000, 25088, scratch.data(), 0, channels);
    }
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
}

TEST(RingTransfer, WeightedTailsClipOnlyInStereoAndLetNaNThrough)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float sample, gain, weight;
        int32_t channels;
        float expected;
    };
    for (const Case& c : {Case{40000.0f, 1.0f, 1.0f, 2, 32768.0f}, Case{-50000.0f, 1.0f, 1.0f, 2, -32768.0f},
                          Case{32767.5f, 1.0f, 1.0f, 2, 32767.5f}, Case{40000.0f, 1.0f, 1.0f, 1, 40000.0f},
                          Case{40000.0f, 1.0f, 1.5f, 2, 32768.0f}, Case{40000.0f, 1.0f, 1.5f, 1, 60000.0f},
                          Case{20000.0f, 2.0f, 1.0f, 2, 32768.0f}, Case{20000.0f, 2.0f, 1.0f, 1, 40000.0f},
                          Case{nan, 1.0f, 1.0f, 2, nan}}) {
        std::vector<float> ring(2 * 16, c.sample);
        std::vector<float> weights(8, c.weight);
        std::vector<float> scratch(2 * kPlane, 0.0f);
        CollectOutputStage::copyFromRingScaledWeighted(ring.data(), 16, 3, 4, scratch.data(), 4, c.channels, c.gain,
                                                       weights.data());
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(scratch[5]));
        else
            EXPECT_EQ(scratch[5], c.expected) << c.sample << " x" << c.gain << " x" << c.weight << " ch" << c.channels;
        // The final-frame copies never clip, nor does a tail read without a gain table.
        CollectOutputStage::copyFromRingScaled(ring.data(), 16, 3, 1, scratch.data(), 0, c.channels, c.gain);
        if (!std::isnan(c.sample)) {
            EXPECT_EQ(scratch[0], c.sample * c.gain);
        }
        CollectOutputStage::copyFromRingScaledWeighted(ring.data(), 16, 3, 4, scratch.data(), 4, c.channels, c.gain,
                                                       nullptr);
        if (!std::isnan(c.sample)) {
            EXPECT_EQ(scratch[5], c.sample * c.gain) << "no gain table, ch" << c.channels;
        }
    }
}

// --- a framework with recorded deliveries -------------------------------------------------

struct DeliveredBlock {
    int32_t kind, channels, count, total, offset, shift;
    std::vector<float> left, right;
};

class BlockRecorder : public BlockDelivery {
public:
    void deliverBlock(int32_t kind, int32_t channels, float* block, int32_t count, int32_t total, int32_t offset,
                      int32_t, int32_t shift) override
    {
        DeliveredBlock b{kind, channels, count, total, offset, shift, {}, {}};
        const int32_t n = std::max(count, total);
        b.left.assign(block, block + n);
        b.right.assign(block + kPlane, block + kPlane + n);
        blocks.push_back(std::move(b));
    }
    // The committed frames of one kind, in order (channel 0, or 1).
    std::vector<float> stream(int32_t kind, int channel = 0) const
    {
        std::vector<float> out;
        for (const DeliveredBlock& b : blocks) {
            if (b.kind != kind)
                continue;
            const std::vector<float>& v = channel == 0 ? b.left : b.right;
            out.insert(out.end(), v.begin(), v.begin() + b.count);
        }
        return out;
    }
    std::vector<const DeliveredBlock*> ofKind(int32_t kind) const
    {
        std::vector<const DeliveredBlock*> out;
        for (const DeliveredBlock& b : blocks)
            if (b.kind == kind)
                out.push_back(&b);
        return out;
    }
    std::vector<DeliveredBlock> blocks;
};

// Framework B with its output stage, recorded deliveries and the outputs switched on as given.
struct StageRig {
    explicit StageRig(int threads = 0, ChainBody* body = nullptr, BlockConfiguration config = smallBlocks(256))
        : rig(body, &recorder)
    {
        fw().outputHub.enabled[OutputHubState::kNormalOutput] = false;
        EXPECT_TRUE(fw().setRequestedConfig(config));
        EXPECT_TRUE(fw().prepareSlots(threads));
        fw().setThreadsInUse(threads);
        fw().powerMeter = &meter;
    }
    FrameworkB& fw() { return *rig.framework; }
    void enable(std::initializer_list<int> kinds)
    {
        for (int k : kinds)
            fw().outputHub.enabled[k] = true;
    }
    // Frames of a ramp (left n, right -n), from first on.
    void feed(int64_t first, int64_t count) { ASSERT_TRUE(rig.feedRamp(first, count)); }

    BlockRecorder recorder;
    // The instance's meter, which the output stage feeds.
    MpxPowerMeter meter;
    FrameworkRig rig;
};

// The committed stream starts with the silence of the first blocks, then carries the ramp on.
void expectRampFrom(const std::vector<float>& stream, float sign, const char* what)
{
    std::size_t first = 0;
    while (first < stream.size() && stream[first] == 0.0f)
        ++first;
    ASSERT_LT(first + 100, stream.size()) << what;
    const float start = stream[first] * sign;
    for (std::size_t i = first; i < stream.size(); ++i)
        ASSERT_EQ(stream[i], sign * (start + static_cast<float>(i - first))) << what << " @" << i;
}

// Framework B's own transfers write its output scratch (the delivery block it delivers from) over
// its ring length: split at the ring's end, scaled by the gain, then weighted per scratch offset and
// clipped in the two-channel layout only, without a heap call.
TEST(RingTransfer, FrameworkBsTransfersFillItsOutputScratch)
{
    StageRig s;
    FrameworkB& fw = s.fw();
    ASSERT_EQ(fw.outputScratch(), fw.deliveryBlock());
    const std::vector<float> ring = numberedRing();
    const std::vector<float> weights(kPlane, 2.0f);
    enum class Op { Plain, Scaled, Weighted, ScaledWeighted };
    const struct {
        Op op;
        int32_t start, count, offset, channels;
        float gain;
        int32_t returned;
        int32_t at;  // a scratch offset to look at
        float left, right;
    } cases[] = {
        {Op::Plain, 175000, 1000, 0, 2, 1.0f, 384, 616, 0.0f, -0.5f},
        {Op::Plain, 175566, 50, 0, 2, 1.0f, 0, 49, 175615.0f, -175615.5f},
        {Op::Scaled, 175600, 50, 10, 1, 2.0f, 34, 49, 66.0f, -7.0f},
        {Op::Weighted, 16000, 500, 100, 2, 1.0f, 16500, 499, 32768.0f, -32768.0f},
        {Op::Weighted, 16000, 500, 100, 2, 1.0f, 16500, 0, 32000.0f, -32001.0f},
        {Op::Weighted, 16000, 500, 100, 1, 1.0f, 16500, 499, 32998.0f, -7.0f},
        {Op::ScaledWeighted, 8000, 500, 0, 2, 2.0f, 8500, 499, 32768.0f, -32768.0f},
    };
    for (const auto& c : cases) {
        float* out = fw.outputScratch();
        std::fill(out, out + 2 * kPlane, -7.0f);
        int32_t p = 0;
        HeapCallCounter counter;
        switch (c.op) {
        case Op::Plain: p = fw.copyFromRing(ring.data(), c.start, c.count, c.offset, c.channels); break;
        case Op::Scaled: p = fw.copyFromRingScaled(ring.data(), c.start, c.count, c.offset, c.channels, c.gain); break;
        case Op::Weighted:
            p = fw.copyFromRingWeighted(ring.data(), c.start, c.count, c.offset, c.channels, weights.data());
            break;
        case Op::ScaledWeighted:
            p = fw.copyFromRingScaledWeighted(ring.data(), c.start, c.count, c.offset, c.channels, c.gain,
                                              weights.data());
            break;
        }
        const HeapCalls calls = counter.calls();
        const std::string what = std::to_string(c.start) + "+" + std::to_string(c.count) + " at "
            + std::to_string(c.offset) + ", " + std::to_string(c.channels) + " channel(s)";
        EXPECT_EQ(calls.total(), 0) << what << ": " << calls;
        EXPECT_EQ(p, c.returned) << what;
        EXPECT_EQ(out[c.offset + c.at], c.left) << what;
        EXPECT_EQ(out[kPlane + static_cast<std::size_t>(c.offset + c.at)], c.right) << what;
        EXPECT_EQ(out[c.offset + c.count], -7.0f) << what << ": nothing beyond the run";
        if (c.offset > 0) {
            EXPECT_EQ(out[c.offset - 1], -7.0f) << what << ": nothing before the offset";
        }
    }
}

TEST(CollectOutputStage, PassThroughReproducesALongInputOnEveryOutput)
{
    for (int threads : {0, 1, 3}) {
        SCOPED_TRACE(threads);
        StageRig s(threads);
        s.enable({OutputHubState::kFmOutput, OutputHubState::kNormalOutput, OutputHubState::kStreamingOutput});
        s.feed(1, 128 * 60);
        s.fw().stop();
        for (int kind : {0, 4, 5}) {
            expectRampFrom(s.recorder.stream(kind, 0), 1.0f, "left");
            expectRampFrom(s.recorder.stream(kind, 1), -1.0f, "right");
        }
        for (const DeliveredBlock& b : s.recorder.blocks) {
            EXPECT_EQ(b.count, 128);
            EXPECT_EQ(b.total, 128) << "no provisional tail unless asked for";
            EXPECT_EQ(b.offset, 128);
            EXPECT_EQ(b.shift, 0);
        }
    }
}

TEST(CollectOutputStage, PassThroughCarriesAnInputLongerThanTheRingsAcrossTheirEnd)
{
    // 200,000 frames: the collect rings (175,616 frames) wrap once, in the middle of a block's
    // overlap for some blocks and of its new frames for others.
    for (int threads : {0, 1}) {
        SCOPED_TRACE(threads);
        StageRig s(threads);
        s.enable({OutputHubState::kFmOutput, OutputHubState::kNormalOutput});
        s.feed(1, 200000);
        s.fw().stop();
        for (int kind : {0, 4}) {
            const std::vector<float> left = s.recorder.stream(kind, 0);
            ASSERT_GT(left.size(), static_cast<std::size_t>(kRing + 1000));
            expectRampFrom(left, 1.0f, "left");
            expectRampFrom(s.recorder.stream(kind, 1), -1.0f, "right");
        }
    }
}

// The instance's hold of the normal output keeps every block from it; the streaming output, the
// FM output and the hold released go on as before.
TEST(CollectOutputStage, TheNormalOutputsHoldWithholdsItsBlocksAlone)
{
    for (bool held : {true, false}) {
        SCOPED_TRACE(held);
        StageRig s;
        s.enable({OutputHubState::kFmOutput, OutputHubState::kNormalOutput, OutputHubState::kStreamingOutput});
        s.fw().outputHub.normalOutputHeld = held;
        s.feed(1, 128 * 20);
        s.fw().stop();
        EXPECT_EQ(s.recorder.ofKind(OutputHubState::kNormalOutput).empty(), held);
        EXPECT_FALSE(s.recorder.ofKind(OutputHubState::kStreamingOutput).empty());
        EXPECT_FALSE(s.recorder.ofKind(OutputHubState::kFmOutput).empty());
    }
}

TEST(CollectOutputStage, NothingEnabledDeliversNothingButStillSetsTheReturnGain)
{
    StageRig s;
    s.fw().returnGain = 0.5f;
    s.feed(1, 128 * 4);
    EXPECT_TRUE(s.recorder.blocks.empty());
    EXPECT_EQ(s.fw().returnGain.load(), 1.0f);
    EXPECT_EQ(s.fw().outputStage().figures().fmDue, 0) << "no FM feed";
}

// Window tables whose overlap normalisation is `head` over the hop and `tail` over the overlap.
class CurveWindows : public GeometryWindows {
public:
    CurveWindows(float head, float tail) : curve_(kPlane, tail) { std::fill(curve_.begin(), curve_.begin() + 128, head); }
    void updateWindows(const FrameGeometry&) override {}
    const float* overlapNormalisation() const override { return curve_.data(); }

private:
    std::vector<float> curve_;
};

// The pass-through chain with a given window object on every geometry record.
class WindowedBody : public PassThroughBody {
public:
    explicit WindowedBody(GeometryWindows* windows) : windows_(windows) {}
    void process(ChainBlock& block) override
    {
        for (int g = 0; g < FrameGeometry::kPerSlot; ++g)
            block.geometry[g].windowObject = windows_;
    }

private:
    GeometryWindows* windows_;
};

TEST(CollectOutputStage, ProvisionalTailIsWeightedByTheCurveAndClippedInStereo)
{
    CurveWindows windows(1.0f, 2.0f);
    for (int channels : {2, 1}) {
        SCOPED_TRACE(channels);
        WindowedBody body(&windows);
        StageRig s(0, &body, smallBlocks(256, channels));
        s.enable({OutputHubState::kFmOutput, OutputHubState::kNormalOutput});
        s.fw().outputActive = true;
        s.fw().outputGain = 0.5f;
        s.feed(20000, 128 * 10);
        const DeliveredBlock& fm = *s.recorder.ofKind(0).back();
        const DeliveredBlock& normal = *s.recorder.ofKind(4).back();
        EXPECT_EQ(fm.count, 128);
        EXPECT_EQ(fm.total, 256);
        EXPECT_EQ(normal.total, 256);
        const float x0 = fm.left[0];
        for (int32_t f = 0; f < 128; ++f) {
            const auto i = static_cast<std::size_t>(f);
            ASSERT_EQ(fm.left[i], x0 + static_cast<float>(f)) << "final frames as they are";
            // The tail holds the frames the next block still adds onto, times the curve.
            const float next = x0 + 128.0f + static_cast<float>(f);
            ASSERT_EQ(fm.left[128 + i], channels == 2 ? std::min(32768.0f, 2.0f * next) : 2.0f * next);
            ASSERT_EQ(normal.left[128 + i], (next * 0.5f) * 2.0f) << "gain first, then the curve";
            if (channels == 2) {
                ASSERT_EQ(fm.right[128 + i], std::max(-32768.0f, -2.0f * next));
            }
        }
    }
}

TEST(CollectOutputStage, TailsNeedTheirOutputsSwitchedOn)
{
    CurveWindows windows(1.0f, 2.0f);
    WindowedBody body(&windows);
    StageRig s(0, &body);
    s.fw().outputActive = true;
    s.rig.context->fmRingRequests[1] = true;
    s.feed(1, 128 * 4);
    const CollectOutputStage::Figures& f = s.fw().outputStage().figures();
    EXPECT_EQ(f.fmDue, 128) << "the FM rings are gathered for the request";
    EXPECT_EQ(f.fmTotal, 128) << "no tail without the FM output";
    EXPECT_EQ(f.normalTotal, 128);
    EXPECT_TRUE(s.recorder.blocks.empty());
    s.enable({OutputHubState::kStreamingOutput});
    s.feed(1 + 128 * 4, 128);
    ASSERT_EQ(s.recorder.blocks.size(), 1u) << "only the streaming output";
    EXPECT_EQ(s.recorder.blocks[0].kind, 5);
    EXPECT_EQ(s.recorder.blocks[0].total, 256);
}

TEST(CollectOutputStage, DrySourceDeliversTheInputTimesTheGainWithoutTail)
{
    StageRig s;
    s.enable({OutputHubState::kNormalOutput});
    s.fw().outputActive = true;
    s.fw().outputGain = 2.0f;
    s.fw().normalSource = FrameworkB::kSourceDry;
    s.feed(1, 128 * 8);
    for (const DeliveredBlock* b : s.recorder.ofKind(4)) {
        EXPECT_EQ(b->count, 128);
        EXPECT_EQ(b->total, 0) << "no provisional frames";
    }
    const std::vector<float> stream = s.recorder.stream(4);
    // Each block's frames are the input it was made from: the launched block's first hop.
    ASSERT_EQ(stream.size(), 8u * 128);
    for (std::size_t i = 128; i < stream.size(); ++i)
        ASSERT_EQ(stream[i], 2.0f * static_cast<float>(i - 127)) << i;
}

// The sound-card engine as the I/O hub reaches it: the committed frames of every delivery to the
// normal output's engine slot, in order.
class SlotRecorder : public EnginePort {
public:
    bool lockEngine(int) override { return true; }
    void unlockEngine() override {}
    int32_t instanceNumber() const override { return 0; }
    void deliverToTargets(int32_t, int32_t slot, int32_t channels, const float* block, int32_t frames, int32_t,
                          const float*, int32_t, int32_t) override
    {
        if (slot != kNormalSlot || channels != 2)
            return;
        ++blocks;
        left.insert(left.end(), block, block + frames);
    }
    static constexpr int32_t kNormalSlot = 2;
    int blocks = 0;
    std::vector<float> left;
};

// The dry input carries no provisional frames (its total is 0): through the I/O hub it still
// reaches the normal output, block by block, and no run-time check objects to it.
TEST(CollectOutputStage, DrySourceReachesTheNormalOutputThroughTheIoHub)
{
    ScopedCheckLog log;
    SlotRecorder engine;
    IoHub hub;
    hub.setEngine(&engine);
    FrameworkRig rig(nullptr, &hub);
    FrameworkB& fw = *rig.framework;
    fw.hubState = &hub;
    hub.enabled[OutputHubState::kNormalOutput] = true;
    ASSERT_TRUE(fw.setRequestedConfig(smallBlocks(256)));
    ASSERT_TRUE(fw.prepareSlots(0));
    fw.setThreadsInUse(0);
    fw.outputGain = 2.0f;
    fw.normalSource = FrameworkB::kSourceDry;
    ASSERT_TRUE(rig.feedRamp(1, 128 * 8));
    fw.stop();
    EXPECT_EQ(engine.blocks, 8);
    ASSERT_EQ(engine.left.size(), 8u * 128);
    for (std::size_t i = 128; i < engine.left.size(); ++i)
        ASSERT_EQ(engine.left[i], 2.0f * static_cast<float>(i - 127)) << i;
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST(CollectOutputStage, TheOverrideTargetNormalBringsTheProcessedSignalBack)
{
    StageRig s;
    std::vector<float> returned;
    // The block set-up's source for the host return, as it sets it before each block from the
    // engaged override that the mode fields keep.
    ModeFlags modes;
    auto feedBlock = [&](int64_t first, bool overridden, int32_t target) {
        ModeFlags::Inputs in;
        in.hostReturnRequestSet = overridden;
        in.hostReturnRequest = target;
        modes.update(in);
        s.fw().normalSource = BlockDriver::returnModeFor(modes.hostReturnTargetSet, modes.hostReturnTarget);
        returned.clear();
        ASSERT_TRUE(s.rig.feedRamp(first, 128, &returned));
    };
    constexpr int32_t kSilence = 0;
    constexpr int32_t kUnprocessedInput = 2;
    constexpr int32_t kNormal = 3;
    for (int b = 0; b < 4; ++b)
        feedBlock(1 + 128 * b, true, kSilence);
    for (float v : returned)
        EXPECT_EQ(v, 0.0f);
    feedBlock(1 + 128 * 4, false, kNormal);
    for (float v : returned)
        EXPECT_EQ(v, 0.0f) << "the switch off keeps the last target";
    feedBlock(1 + 128 * 5, true, kNormal);
    EXPECT_NE(returned[0], 0.0f) << "the processed ring comes back with the target Normal";
    EXPECT_EQ(returned[2], returned[0] + 1.0f);
    feedBlock(1 + 128 * 6, true, kUnprocessedInput);
    EXPECT_EQ(returned[0], static_cast<float>(1 + 128 * 6)) << "the frame as it came";
}

// The pass-through chain that writes non-finite values into every output of its fifth block.
class PoisonedBody : public PassThroughBody {
public:
    void writeOutputs(ChainBlock& block) override
    {
        PassThroughBody::writeOutputs(block);
        if (++blocks_ != 5)
            return;
        const float bad[3] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity()};
        for (float* out : block.outputs)
            for (std::size_t i = 0; i < 2 * kPlane; ++i)
                out[i] = bad[i % 3];
    }

private:
    int blocks_ = 0;
};

// A chain block of NaN and infinities goes through the collect rings as it is, to the deliveries
// (where the hub makes it silence before any device) and into the delay bank; the one-minute
// meter counts a NaN as silence and stays a number; and the bad block does not outlast the blocks
// that overlap it: everything after them is finite again.
TEST(CollectOutputStage, ANonFiniteChainBlockPassesAsItIsAndDoesNotOutlastItsOverlap)
{
    PoisonedBody body;
    StageRig s(0, &body);
    BuiltDelayBank bank;
    s.fw().delayBank = &bank;
    s.enable({OutputHubState::kFmOutput, OutputHubState::kNormalOutput, OutputHubState::kStreamingOutput});
    s.fw().meterGates.mpxMeterOn = true;
    s.meter.meterRate = 48000.0f;
    s.fw().outputActive = true;
    s.feed(1, 128 * 40);
    MpxPowerMeter reference;
    reference.meterRate = 48000.0f;
    std::map<int32_t, std::vector<bool>> finiteBlocks;
    for (const DeliveredBlock& b : s.recorder.blocks) {
        bool finite = true;
        for (std::size_t i = 0; i < b.left.size(); ++i)
            finite = finite && std::isfinite(b.left[i]) && std::isfinite(b.right[i]);
        finiteBlocks[b.kind].push_back(finite);
        if (b.kind == 0)
            for (int32_t i = 0; i < b.count; ++i)
                reference.addSamples(&b.left[static_cast<std::size_t>(i)], 1);
    }
    ASSERT_FALSE(finiteBlocks.empty());
    for (const auto& [kind, finite] : finiteBlocks) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        ASSERT_GE(finite.size(), 20u);
        EXPECT_NE(std::count(finite.begin(), finite.end(), false), 0) << "the values reach the delivery as they are";
        for (std::size_t i = finite.size() - 20; i < finite.size(); ++i)
            EXPECT_TRUE(finite[i]) << "delivered block " << i;
    }
    EXPECT_EQ(s.meter.powerSum(), reference.powerSum());
    EXPECT_GT(s.meter.powerSum(), 0);
    // The delay bank keeps the bad block as it came, and finite values after its overlap.
    const CaptureStorage* ring = bank.normalOutput(0)->storage.load();
    const int32_t written = bank.normalOutput(0)->writeIndex();
    ASSERT_GE(written, 128 * 20);
    bool anyBad = false;
    for (int32_t i = 0; i < written - 128 * 20; ++i)
        anyBad = anyBad || !std::isfinite(ring->samples[i]);
    EXPECT_TRUE(anyBad);
    for (int32_t i = written - 128 * 20; i < written; ++i)
        ASSERT_TRUE(std::isfinite(ring->samples[i])) << i;
}

// The pass-through chain whose alternate composite ring carries the regular one plus 1000.
class AlternateBody : public PassThroughBody {
public:
    void writeOutputs(ChainBlock& block) override
    {
        PassThroughBody::writeOutputs(block);
        if (!block.fmRingsWanted)
            return;
        for (std::size_t i = 0; i < 2 * kPlane; ++i)
            block.outputs[1][i] = block.outputs[0][i] + ((i % kPlane) >= 128 && (i % kPlane) < 256 ? 1000.0f : 0.0f);
    }
};

TEST(CollectOutputStage, AlternateRingTakesOverOnTheThirdConsecutiveValidPass)
{
    AlternateBody body;
    StageRig s(0, &body);
    s.enable({OutputHubState::kFmOutput});
    s.feed(1, 128 * 4);
    const bool flags[8] = {true, true, true, true, false, true, true, true};
    const int32_t counts[8] = {1, 2, 2, 2, 0, 1, 2, 2};
    const bool alternate[8] = {false, false, true, true, false, false, false, true};
    for (int pass = 0; pass < 8; ++pass) {
        std::atomic<bool>& on = pass % 2 == 0 ? s.fw().chainOptionFlag : s.fw().chainOptionActive;
        std::atomic<bool>& off = pass % 2 == 0 ? s.fw().chainOptionActive : s.fw().chainOptionFlag;
        on = flags[pass];
        off = false;
        const int64_t first = 1 + 128 * (4 + pass);
        s.feed(first, 128);
        EXPECT_EQ(s.fw().fmAltCount[0], counts[pass]) << "pass " << pass + 1;
        const DeliveredBlock& fm = *s.recorder.ofKind(0).back();
        const float regular = static_cast<float>(first - 128);
        EXPECT_EQ(fm.left[0], regular + (alternate[pass] ? 1000.0f : 0.0f)) << "pass " << pass + 1;
    }
}

TEST(CollectOutputStage, FmDeliveryIsThinnedByTheRateExponentDifference)
{
    struct Case {
        int32_t outputFactor, decimation;
        bool decimate;
        int32_t shift;
    };
    for (const Case& c : {Case{4, 1, true, 2}, Case{2, 1, true, 1}, Case{1, 1, true, 0}, Case{1, 4, true, 0},
                          Case{4, 1, false, 0}}) {
        BlockConfiguration config = smallBlocks(256);
        config.outputFactor = c.outputFactor;
        config.decimation = c.decimation;
        StageRig s(0, nullptr, config);
        s.enable({OutputHubState::kFmOutput});
        s.fw().outputHub.fmDecimation = c.decimate;
        s.feed(1, 128 * 3);
        const DeliveredBlock& fm = *s.recorder.ofKind(0).back();
        EXPECT_EQ(fm.shift, c.shift) << c.outputFactor << "/" << c.decimation << " " << c.decimate;
        EXPECT_EQ(fm.count, 128 * c.outputFactor);
        EXPECT_EQ(fm.offset, 128 * c.outputFactor);
    }
}

TEST(CollectOutputStage, ReturnGainDropsWhenTheChainChangesTheBlockLength)
{
    StageRig same;
    same.feed(1, 128 * 2);
    EXPECT_EQ(same.fw().returnGain.load(), 1.0f);
    BlockConfiguration config = smallBlocks(256);
    config.outputBlockFrames = 512;
    config.outputOverlapFrames = 384;
    StageRig resized(0, nullptr, config);
    resized.feed(1, 128 * 2);
    EXPECT_EQ(std::bit_cast<uint32_t>(resized.fw().returnGain.load()), 0x3F7D70A4u);
}

// Deliveries that note the framework's output scale as each block is delivered.
class ScaleAtDelivery : public BlockRecorder {
public:
    void deliverBlock(int32_t kind, int32_t channels, float* block, int32_t count, int32_t total, int32_t offset,
                      int32_t spare, int32_t shift) override
    {
        seen.push_back(framework->returnGain.load());
        BlockRecorder::deliverBlock(kind, channels, block, count, total, offset, spare, shift);
    }
    const Framework* framework = nullptr;
    std::vector<float> seen;
};

// The output scale of a sub-block is set with its output switches, before its deliveries: every
// resized sub-block, the first included, is delivered beside its own scale.
TEST(CollectOutputStage, ReturnGainIsSetBeforeTheSubBlocksDeliveries)
{
    ScaleAtDelivery delivery;
    MpxPowerMeter meter;
    FrameworkRig rig(nullptr, &delivery);
    FrameworkB& fw = *rig.framework;
    delivery.framework = &fw;
    fw.powerMeter = &meter;
    BlockConfiguration config = smallBlocks(256);
    config.outputBlockFrames = 512;
    config.outputOverlapFrames = 384;
    ASSERT_TRUE(fw.setRequestedConfig(config));
    ASSERT_TRUE(fw.prepareSlots(0));
    fw.setThreadsInUse(0);
    ASSERT_TRUE(rig.feedRamp(1, 128 * 3));
    fw.stop();
    ASSERT_GE(delivery.seen.size(), 2u);
    EXPECT_EQ(delivery.seen.front(), CollectOutputStage::kReturnGainResized);
    EXPECT_EQ(delivery.seen.back(), CollectOutputStage::kReturnGainResized);
    EXPECT_EQ(fw.returnGain.load(), CollectOutputStage::kReturnGainResized);
}

// --- buffer-fill watchdogs ------------------------------------------------------------------

class FakeSlots : public IoSlotTable {
public:
    bool bufferFill(int32_t kind, float& fill, int32_t& status) override
    {
        queried.push_back(kind);
        fill = reportedFill;
        status = reportedStatus;
        return true;
    }
    SoundCardInstanceRecord* deviceFor(int32_t) override { return nullptr; }
    void requestRestart(int32_t kind) override { restarts.push_back(kind); }
    float reportedFill = 0.5f;
    int32_t reportedStatus = -1;
    std::vector<int32_t> queried;
    std::vector<int32_t> restarts;
};

struct WatchRig {
    WatchRig() : s(0) { s.fw().outputHub.slotTable = &slots; }
    OutputHubState& hub() { return s.fw().outputHub; }
    void step(int kind, float elapsed) { s.fw().outputStage().watchOutputBuffer(kind, elapsed); }
    StageRig s;
    FakeSlots slots;
};

TEST(OutputWatchdog, RestartsOnceTheTimeOutOfRangeExceedsTheBufferPlusTenSeconds)
{
    struct Case {
        const char* name;
        float below, above, applied, elapsed, fill;
        int restartBlock;
        float progressAtRestart;
    };
    // The figures of the several descriptions of the watchdog.
    const Case cases[] = {
        {"0.125 s, buffer 0.5 s", 0.5f, 2.0f, 0.5f, 0.125f, 0.2f, 85, 10.625f / 10.5f},
        {"8,192 frames at 176.4 kHz, buffer 1 s", 0.5f, 2.0f, 1.0f, 8192.0f / 176400.0f, 0.2f, 237, 1.000572f},
        {"0.5 s, buffer 1 s", 0.5f, 2.0f, 1.0f, 0.5f, 0.2f, 23, 11.5f / 11.0f},
        {"4,096 frames at 48 kHz", 0.5f, 2.0f, 1.0f, 4096.0f / 48000.0f, 0.2f, 129, 1.0007f},
        {"never applied: 9 s", 0.5f, 2.0f, -1.0f, 1.0f, 0.2f, 10, 10.0f / 9.0f},
        {"too full", 0.0f, 1.5f, 0.5f, 0.125f, 0.8f, 85, 10.625f / 10.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WatchRig w;
        w.hub().restartBelow[4] = c.below;
        w.hub().restartAbove[4] = c.above;
        w.hub().appliedBufferSize[4] = c.applied;
        w.slots.reportedFill = c.fill;
        for (int block = 1; block < c.restartBlock; ++block)
            w.step(4, c.elapsed);
        EXPECT_TRUE(w.slots.restarts.empty());
        EXPECT_LE(w.hub().restartProgress[4].load(), 1.0f);
        w.step(4, c.elapsed);
        ASSERT_EQ(w.slots.restarts.size(), 1u);
        EXPECT_NEAR(w.hub().restartProgress[4].load(), c.progressAtRestart, 5e-5f);
        EXPECT_EQ(w.hub().outOfRangeSeconds[4].load(), 0.0f);
        EXPECT_EQ(w.hub().restartedAfterUnderflow[4].load(), c.fill * 2 < c.below);
        EXPECT_EQ(w.hub().restartedAfterOverflow[4].load(), c.fill * 2 > c.above);
        w.step(4, c.elapsed);
        EXPECT_NEAR(w.hub().restartProgress[4].load(), c.elapsed / (c.applied + 10.0f), 1e-6f)
            << "the next episode starts from zero";
    }
    // 84 blocks reach the limit exactly: a ratio of exactly 1.0 does not restart.
    WatchRig w;
    w.hub().restartBelow[4] = 0.5f;
    w.hub().appliedBufferSize[4] = 0.5f;
    w.slots.reportedFill = 0.2f;
    for (int block = 0; block < 84; ++block)
        w.step(4, 0.125f);
    EXPECT_EQ(w.hub().restartProgress[4].load(), 1.0f);
    EXPECT_EQ(w.hub().outOfRangeSeconds[4].load(), 10.5f);
    EXPECT_TRUE(w.slots.restarts.empty());
}

TEST(OutputWatchdog, RangeEdgesAndTheUpperLimitSwitch)
{
    struct Case {
        float below, above, fill;
        bool outOfRange;
    };
    for (const Case& c : {Case{0.5f, 2.0f, 0.25f, false}, Case{0.5f, 1.5f, 0.75f, false}, Case{0.0f, 2.0f, 1.0f, false},
                          Case{0.0f, 1.9995f, 1.0f, false}, Case{0.0f, 1.999f, 1.0f, true},
                          Case{0.5f, 2.0f, std::numeric_limits<float>::quiet_NaN(), false}}) {
        WatchRig w;
        w.hub().restartBelow[4] = c.below;
        w.hub().restartAbove[4] = c.above;
        w.slots.reportedFill = c.fill;
        w.step(4, 0.5f);
        EXPECT_EQ(w.hub().outOfRangeSeconds[4].load() > 0.0f, c.outOfRange) << c.below << "/" << c.above << "/" << c.fill;
    }
}

TEST(OutputWatchdog, EpisodesKeepTheConditionTheyBeganWithAndFreezeWhileUnmeasured)
{
    WatchRig w;
    w.hub().restartBelow[4] = 0.5f;
    w.hub().restartAbove[4] = 1.5f;
    w.hub().appliedBufferSize[4] = 0.0f;
    // Too full first, then too empty: the restart reports an overflow.
    w.slots.reportedFill = 0.8f;
    w.step(4, 4.0f);
    w.slots.reportedFill = 0.15f;
    w.step(4, 4.0f);
    // The device cannot be measured for a while: nothing changes.
    for (int32_t status : {0, -3, -7, -5}) {
        w.slots.reportedStatus = status;
        w.step(4, 4.0f);
        EXPECT_EQ(w.hub().outOfRangeSeconds[4].load(), 8.0f) << status;
        EXPECT_NEAR(w.hub().restartProgress[4].load(), 0.8f, 1e-6f) << status;
    }
    w.slots.reportedStatus = -2;
    w.step(4, 4.0f);
    ASSERT_EQ(w.slots.restarts.size(), 1u);
    EXPECT_TRUE(w.hub().restartedAfterOverflow[4].load());
    EXPECT_FALSE(w.hub().restartedAfterUnderflow[4].load());
    EXPECT_STREQ(w.hub().restartText(4), "Stream restarted after BUFFER OVERFLOW");

    // Too empty first, then too full: an underflow.
    w.slots.reportedFill = 0.15f;
    w.step(4, 4.0f);
    w.slots.reportedFill = 0.8f;
    w.step(4, 4.0f);
    w.step(4, 4.0f);
    EXPECT_FALSE(w.hub().restartedAfterOverflow[4].load());
    EXPECT_TRUE(w.hub().restartedAfterUnderflow[4].load());
    EXPECT_STREQ(w.hub().restartText(4), "Stream restarted after BUFFER UNDERFLOW");
    // One block in range ends an episode.
    w.step(4, 4.0f);
    w.slots.reportedFill = 0.5f;
    w.step(4, 4.0f);
    EXPECT_EQ(w.hub().outOfRangeSeconds[4].load(), 0.0f);
    EXPECT_FALSE(w.hub().aboveLatched[4].load());
    EXPECT_EQ(w.hub().restartProgress[4].load(), 0.0f);
    // The text stays through the stream's restart and goes with a changed configuration.
    w.hub().clearAfterRestart(4);
    EXPECT_STREQ(w.hub().restartText(4), "Stream restarted after BUFFER UNDERFLOW");
    w.hub().clearAfterReconfiguration(4);
    EXPECT_EQ(w.hub().restartText(4), nullptr);
}

TEST(OutputWatchdog, RunsForEnabledOutputsWithAutoRestartOnly)
{
    struct Case {
        bool fm, normal, streaming, autoFm, autoNormal;
        std::vector<int32_t> queried;
    };
    const Case cases[] = {
        {true, true, false, false, true, {4}},
        {true, true, false, true, true, {0, 4}},
        {false, false, true, false, true, {4}},
        {true, false, false, true, true, {0}},
        {false, false, false, true, true, {}},
    };
    for (const Case& c : cases) {
        WatchRig w;
        w.s.fw().outputHub.enabled[0] = c.fm;
        w.s.fw().outputHub.enabled[4] = c.normal;
        w.s.fw().outputHub.enabled[5] = c.streaming;
        w.hub().autoRestart[0] = c.autoFm;
        w.hub().autoRestart[4] = c.autoNormal;
        w.s.feed(1, 128);
        EXPECT_EQ(w.slots.queried, c.queried) << c.fm << c.normal << c.streaming << c.autoFm << c.autoNormal;
    }
}

TEST(OutputWatchdog, BlockSecondsComeFromTheNormalGeometryAndARateThatIsNotANumberRestartsNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        int32_t hop;
        float rate;
        float seconds; // NaN: not a number
        bool restart;
    };
    // A rate below 1.0 counts as 1.0; one that is not a number gives a duration that is not a
    // number, so the ratio is not a number either and no restart follows.
    for (const Case& c : {Case{4096, 48000.0f, 4096.0f / 48000.0f, false}, Case{512, 0.5f, 512.0f, true},
                          Case{512, -1.0f, 512.0f, true}, Case{8192, nan, nan, false}}) {
        SCOPED_TRACE(testing::Message() << c.hop << " frames at " << c.rate);
        WatchRig w;
        w.s.fw().outputHub.enabled[OutputHubState::kNormalOutput] = true;
        w.hub().autoRestart[4] = true;
        w.hub().restartBelow[4] = 0.5f;
        w.hub().appliedBufferSize[4] = 1.0f;
        w.slots.reportedFill = 0.1f;
        CollectedSubBlock sb;
        sb.subChannels = 2;
        sb.geometry[2].hop = c.hop;
        sb.geometry[2].rate = c.rate;
        w.s.fw().outputStage().deliverSlot(w.s.fw(), sb);
        const float progress = w.hub().restartProgress[4].load();
        EXPECT_EQ(w.slots.restarts.size(), c.restart ? 1u : 0u);
        if (std::isnan(c.seconds)) {
            EXPECT_TRUE(std::isnan(w.s.fw().outputStage().figures().elapsedSeconds));
            EXPECT_TRUE(std::isnan(progress)) << progress;
        } else {
            EXPECT_EQ(w.s.fw().outputStage().figures().elapsedSeconds, c.seconds);
            EXPECT_EQ(progress, c.seconds / 11.0f);
        }
    }
}

// --- delay bank, tilt stage, meter, display alignment --------------------------------------

TEST(CollectOutputStage, DelayBankCarriesTheFmOutputOnTheMainPairWhileTheFmRingsRun)
{
    for (bool fm : {true, false}) {
        for (int channels : {2, 1}) {
            SCOPED_TRACE(std::to_string(fm) + " " + std::to_string(channels));
            StageRig s(0, nullptr, smallBlocks(256, channels));
            BuiltDelayBank bank;
            s.fw().delayBank = &bank;
            if (fm)
                s.enable({OutputHubState::kFmOutput});
            s.fw().outputGain = 2.0f;
            s.feed(1, 128 * 20);
            EXPECT_EQ(bank.normalOutput(0)->writeIndex(), 20 * 128);
            EXPECT_EQ(bank.normalOutput(1)->writeIndex(), channels == 2 ? 20 * 128 : 0);
            EXPECT_EQ(bank.thirdOutput(0)->writeIndex(), 20 * 128);
            // The four-times buffers append 896 per 224 staged frames.
            const int32_t staged = 20 * 128;
            const int32_t four = staged < 256 ? 0 : (1 + (staged - 256) / 224) * 896;
            EXPECT_EQ(bank.mainOutput(0)->writeIndex(), four);
            EXPECT_EQ(bank.fmOutput()->writeIndex(), fm ? four : 0);
            // The main pair's direct channel carries the FM feed (gain 1) or the normal feed (2).
            const CaptureStorage* main1 = bank.mainOutput(1)->storage.load();
            const CaptureStorage* normal1 = bank.normalOutput(1)->storage.load();
            if (channels == 2) {
                const int32_t at = 20 * 128 - 1;
                EXPECT_EQ(main1->samples[at], fm ? normal1->samples[at] / 2.0f : normal1->samples[at]);
            }
            // Every buffer recorded its position under the position slot of the last sub-block.
            const int32_t slot = (20 - 1) % 8;
            EXPECT_EQ(bank.normalOutput(0)->positionSnapshot(slot), 20 * 128);
            EXPECT_EQ(bank.mainOutput(0)->positionSnapshot(slot), four);
        }
    }
}

// How many of a buffer's display events are set.
int setDisplayEvents(const BlockDelayBuffer& b)
{
    int set = 0;
    for (const Event& e : b.displayEvents)
        set += e.isSet() ? 1 : 0;
    return set;
}

TEST(CollectOutputStage, FullHistoryFeedsWakeTheDisplaysOfBuffersThatAskForIt)
{
    for (bool fm : {true, false}) {
        for (bool signal : {true, false}) {
            SCOPED_TRACE(std::to_string(fm) + " " + std::to_string(signal));
            StageRig s(0, nullptr, smallBlocks(256, 2));
            BuiltDelayBank bank;
            TiltFilter tilt;
            s.fw().delayBank = &bank;
            s.fw().tiltFilter = &tilt;
            s.fw().tiltEnabled = true;
            if (fm)
                s.enable({OutputHubState::kFmOutput});
            for (int m = 10; m <= 18; ++m) {
                ASSERT_FALSE(bank.member(m)->signalDisplays.load()) << m << ": a new buffer wakes no one";
                bank.member(m)->signalDisplays = signal;
            }
            s.feed(1, 128 * 4);
            // The main pair is fed in full by the FM path or by the normal path, the FM history by
            // the FM path; the normal and third outputs' own copies and the tilt displays wake no one.
            struct Row {
                BlockDelayBuffer* buffer;
                bool wakes;
            };
            const Row rows[] = {
                {bank.mainOutput(0), true},    {bank.mainOutput(1), true},    {bank.fmOutput(), fm},
                {bank.normalOutput(0), false}, {bank.normalOutput(1), false}, {bank.thirdOutput(0), false},
                {bank.thirdOutput(1), false},  {bank.tiltInputDisplay(), false}, {bank.tiltOutputDisplay(), false},
            };
            for (const Row& r : rows)
                EXPECT_EQ(setDisplayEvents(*r.buffer), signal && r.wakes ? CaptureRing::kSlotCount : 0)
                    << &r - rows;
        }
    }
}

TEST(CollectOutputStage, TiltStageFiltersTheFmFeedAndFeedsItsTwoDisplays)
{
    for (bool on : {true, false}) {
        StageRig s;
        BuiltDelayBank bank;
        TiltFilter tilt;
        tilt.setRc(0.05f);
        s.fw().delayBank = &bank;
        s.fw().tiltFilter = &tilt;
        s.fw().tiltEnabled = on;
        s.fw().outputHub.tiltDisplayScale = 0.5f;
        s.enable({OutputHubState::kFmOutput});
        s.feed(1, 128 * 6);
        if (!on) {
            EXPECT_EQ(bank.tiltInputDisplay()->writeIndex(), 0);
            EXPECT_EQ(bank.tiltOutputDisplay()->writeIndex(), 0);
            expectRampFrom(s.recorder.stream(0), 1.0f, "unfiltered");
            continue;
        }
        EXPECT_EQ(tilt.sampleRate, 48000.0f);
        EXPECT_EQ(bank.tiltInputDisplay()->writeIndex(), 6 * 128);
        EXPECT_EQ(bank.tiltOutputDisplay()->writeIndex(), 6 * 128);
        EXPECT_EQ(bank.tiltInputDisplay()->positionSnapshot(5), 6 * 128);
        const std::vector<float> fm = s.recorder.stream(0);
        const float* before = bank.tiltInputDisplay()->storage.load()->samples;
        const float* after = bank.tiltOutputDisplay()->storage.load()->samples;
        bool changed = false;
        for (std::size_t i = 0; i < fm.size(); ++i) {
            ASSERT_EQ(after[i], 0.5f * fm[i]) << "the output display holds the delivered FM frames, scaled";
            changed = changed || after[i] != before[i];
        }
        EXPECT_TRUE(changed) << "the filter changed the signal";
        EXPECT_EQ(before[6 * 128 - 1], 0.5f * static_cast<float>(6 * 128 - 128)) << "the input before the filter";
    }
}

// A display whose storage swap is under way takes none of the tilt stage's samples, yet its write
// position moves on by every sample, as an undisturbed display's does; the other display is fed.
TEST(CollectOutputStage, TiltStageMovesAFrozenDisplayOnWithoutStoringIntoIt)
{
    for (bool frozenInput : {true, false}) {
        SCOPED_TRACE(frozenInput);
        StageRig s;
        BuiltDelayBank bank;
        TiltFilter tilt;
        s.fw().delayBank = &bank;
        s.fw().tiltFilter = &tilt;
        s.fw().tiltEnabled = true;
        s.fw().outputHub.tiltDisplayScale = 0.5f;
        s.enable({OutputHubState::kFmOutput});
        BlockDelayBuffer* frozen = frozenInput ? bank.tiltInputDisplay() : bank.tiltOutputDisplay();
        BlockDelayBuffer* fed = frozenInput ? bank.tiltOutputDisplay() : bank.tiltInputDisplay();
        frozen->frozen = true;
        s.feed(1, 128 * 6);
        EXPECT_EQ(frozen->writeIndex(), 6 * 128);
        EXPECT_EQ(frozen->positionSnapshot(5), 6 * 128);
        EXPECT_EQ(fed->writeIndex(), 6 * 128);
        const float* held = frozen->storage.load()->samples;
        for (int32_t i = 0; i < 6 * 128; ++i)
            ASSERT_EQ(held[i], CaptureRing::kFillValue) << i;
        EXPECT_NE(fed->storage.load()->samples[6 * 128 - 1], CaptureRing::kFillValue);
    }
}

// The tilt stage corrects each channel of the FM feed, the second after the first and with its
// own filter state. The rig feeds the second channel the negated first one, and the filter
// treats a negated input as it treats the input itself, so the two corrected channels stay each
// other's negation sample for sample.
TEST(CollectOutputStage, TiltStageFiltersEveryChannelOfTheFmFeedWithItsOwnState)
{
    StageRig s;
    BuiltDelayBank bank;
    TiltFilter tilt;
    tilt.setRc(0.05f);
    s.fw().delayBank = &bank;
    s.fw().tiltFilter = &tilt;
    s.fw().tiltEnabled = true;
    s.enable({OutputHubState::kFmOutput});
    s.feed(1, 128 * 6);
    const std::vector<float> left = s.recorder.stream(0, 0);
    const std::vector<float> right = s.recorder.stream(0, 1);
    ASSERT_EQ(left.size(), right.size());
    ASSERT_FALSE(left.empty());
    bool filtered = false;
    for (float v : left)
        filtered = filtered || (v != 0.0f && v != std::trunc(v));
    EXPECT_TRUE(filtered) << "the first channel is no longer the fed ramp of whole numbers";
    for (std::size_t i = 0; i < left.size(); ++i)
        ASSERT_EQ(right[i], -left[i]) << "the second channel is corrected as the first @" << i;
}

TEST(CollectOutputStage, MeterMeasuresTheFmFeedOrTheStreamingFeedAndClearsWhileOff)
{
    for (bool deferred : {false, true}) {
        StageRig s;
        s.enable({OutputHubState::kFmOutput});
        s.fw().meterGates.mpxMeterOn = true;
        s.fw().meterGates.streamMeterSelect = deferred;
        s.fw().meterGates.streamMeterIndex = 0;
        s.meter.meterRate = 48000.0f;
        s.feed(1, 128 * 24);
        EXPECT_EQ(s.fw().outputStage().figures().meterDeferred, deferred);
        MpxPowerMeter reference;
        reference.meterRate = 48000.0f;
        // Rings 0 and 2 carry the same pass-through signal: either feed gives the same reading.
        for (float x : s.recorder.stream(0))
            reference.addSamples(&x, 1);
        EXPECT_EQ(s.meter.powerSum(), reference.powerSum());
        EXPECT_EQ(s.meter.chunkCount(), 3);

        s.fw().meterGates.mpxMeterOn = false;
        s.fw().meterGates.mpxMeterAltRate = true;
        s.feed(1 + 128 * 24, 128);
        EXPECT_EQ(s.meter.powerSum(), 0);
        EXPECT_EQ(s.meter.chunkCount(), 0);
        EXPECT_TRUE(s.fw().meterGates.mpxMeterAltRateLatch.load());
    }
    // Without an FM feed the meter is neither run nor cleared.
    StageRig s;
    s.meter.meterRate = 48000.0f;
    const std::vector<float> hundreds(2048, 100.0f);
    s.meter.addSamples(hundreds.data(), 2048);
    s.feed(1, 128 * 4);
    EXPECT_EQ(s.meter.chunkCount(), 2);
}

TEST(CollectOutputStage, DisplayDelaysFollowTheOutputGeometry)
{
    struct Case {
        int32_t overlap;
        float rate;
        bool auxActive, auxCounted;
        float delay, halfDelay;
    };
    const Case cases[] = {
        {2048, 44100.0f, false, true, 0.046439908f, 0.023219954f},
        {2048, 44100.0f, true, true, 0.058049887f, 0.034829929f},
        {2048, 44100.0f, true, false, 0.046439908f, 0.023219954f},
        {2047, 44100.0f, false, true, 2047.0f / 44100.0f, 0.023197278f},
        {2048, -1.0f, false, true, 2048.0f, 1024.0f},
        // A rate that is not a number passes the floor of 1.0 as it is: the delays are not
        // numbers, and the read positions then take no lag.
        {2048, std::numeric_limits<float>::quiet_NaN(), false, true, std::numeric_limits<float>::quiet_NaN(),
         std::numeric_limits<float>::quiet_NaN()},
    };
    for (const Case& c : cases) {
        BlockConfiguration config = smallBlocks(4096);
        config.overlapFrames = c.overlap;
        config.secondStageRate = c.rate;
        StageRig s(0, nullptr, config);
        BuiltDelayBank bank;
        const float rates[5] = {48000.0f, 48000.0f, 48000.0f, 48000.0f, 48000.0f};
        bank.setRates(rates);
        const std::unique_ptr<ProcessingState, void (*)(ProcessingState*)> state(ProcessingState::create(),
                                                                                &ProcessingState::destroy);
        ASSERT_NE(state, nullptr);
        CaptureBufferTable& table = state->captureBuffers;
        s.fw().delayBank = &bank;
        s.fw().processingState = state.get();
        s.rig.context->auxStageActive = c.auxActive;
        s.rig.context->auxStageLatency = 512;
        s.fw().auxStageDelayCounted = c.auxCounted;
        s.feed(1, 2048);
        if (std::isnan(c.delay)) {
            for (int k = 0; k < 6; ++k)
                EXPECT_TRUE(std::isnan(bank.inputBuffers(k)->displayDelay())) << bank.inputBuffers(k)->displayDelay();
            EXPECT_TRUE(std::isnan(bank.delayedChainBuffer()->displayDelay()));
            EXPECT_EQ(bank.inputBuffers(0)->readIndex(), 0) << "no lag behind the position recorded at the launch";
            continue;
        }
        for (int k = 0; k < 6; ++k)
            EXPECT_FLOAT_EQ(bank.inputBuffers(k)->displayDelay(), c.delay) << c.overlap << " " << c.rate;
        EXPECT_FLOAT_EQ(bank.delayedChainBuffer()->displayDelay(), c.halfDelay);
        EXPECT_EQ(table.captureBuffers[12].load(), bank.fmOutput());
        if (c.delay < 1.0f) {
            // Input buffer 0 recorded position 0 at the launch: the read index lies the delay behind.
            const int32_t lag = static_cast<int32_t>(48000.0f * c.delay + 0.5f);
            EXPECT_EQ(bank.inputBuffers(0)->readIndex(), bank.inputBuffers(0)->length() - lag);
        }
    }
    EXPECT_EQ(static_cast<int32_t>(48000.0f * 0.046439908f + 0.5f), 2229);
    // Without the exchange table nothing is published.
    StageRig s;
    BuiltDelayBank bank;
    s.fw().delayBank = &bank;
    s.feed(1, 256);
    EXPECT_EQ(bank.inputBuffers(0)->displayDelay(), 0.0f);
}

// --- the self-test sender ------------------------------------------------------------------

TEST(CollectOutputStage, SelfTestSignalReplacesTheRingsWithSilenceOverTheOverlap)
{
    SelfTestSettings settings;
    settings.testType = SelfTestSettings::kGlitch;
    SelfTestAnalyser analyser(&settings, nullptr);
    std::vector<float> signal(2 * kPlane, 0.0f);
    StageRig s;
    s.enable({OutputHubState::kNormalOutput});
    s.fw().attachSelfTest(&analyser, signal.data());
    s.feed(1, 128 * 3);
    // Sending off: every path takes the chain's output.
    expectRampFrom(s.recorder.stream(4), 1.0f, "processed");

    settings.send = true;
    s.feed(1 + 128 * 3, 128);
    const float* ring3 = s.fw().collectRing(3);
    const int32_t read = s.fw().collectReadPos(0, 3);
    const int32_t write = s.fw().collectWritePos(3);
    const DeliveredBlock& block = *s.recorder.ofKind(4).back();
    bool nonZero = false;
    for (int32_t f = 0; f < 128; ++f) {
        const auto i = static_cast<std::size_t>(f);
        ASSERT_EQ(ring3[2 * (read + f)], signal[i]);
        ASSERT_EQ(ring3[2 * (read + f) + 1], signal[kPlane + i]);
        ASSERT_EQ(block.left[i], signal[i]);
        ASSERT_EQ(ring3[2 * (write + f)], 0.0f) << "the overlap tail is silence";
        nonZero = nonZero || signal[i] != 0.0f;
    }
    EXPECT_TRUE(nonZero);
    EXPECT_EQ(s.fw().collectWritePos(0), 0) << "rings 0 and 1 are not gathered without the FM path";
}

TEST(CollectOutputStage, SelfTestBlockEndingAtTheRingEndLeavesItsSilenceAtTheStart)
{
    // Blocks of 6 frames with 2 of overlap move the rings on by 4: after 43,903 blocks the next
    // block starts at 175,612.
    BlockConfiguration config = smallBlocks(6);
    config.inputOverlapFrames = config.overlapFrames = config.outputOverlapFrames = 2;
    SelfTestSettings settings;
    settings.testType = SelfTestSettings::kGlitch;
    SelfTestAnalyser analyser(&settings, nullptr);
    std::vector<float> signal(2 * kPlane, 0.0f);
    StageRig s(0, nullptr, config);
    s.fw().attachSelfTest(&analyser, signal.data());
    s.feed(1, 4 * 43903);
    ASSERT_EQ(s.fw().collectWritePos(3), 175612);
    settings.send = true;
    s.feed(1 + 4 * 43903, 4);
    const float* ring3 = s.fw().collectRing(3);
    EXPECT_EQ(s.fw().collectWritePos(3), 0);
    for (int f = 0; f < 4; ++f) {
        EXPECT_EQ(ring3[2 * (175612 + f)], signal[static_cast<std::size_t>(f)]);
        EXPECT_EQ(ring3[2 * (175612 + f) + 1], signal[kPlane + static_cast<std::size_t>(f)]);
    }
    for (int f = 0; f < 2; ++f)
        EXPECT_EQ(ring3[2 * f], 0.0f) << "the silent overlap continues at the ring's start";
    EXPECT_NE(ring3[2 * 2], 0.0f) << "nothing beyond the block";
}

// --- the geometry lock ----------------------------------------------------------------------

// Output work that can be held inside its output work for a while, saying when it is inside.
class HeldOutputWork : public CollectOutputs {
public:
    void deliverSlot(Framework&, const CollectedSubBlock&) override
    {
        inWork = true;
        if (hold.exchange(false))
            std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        inWork = false;
    }
    std::atomic<bool> hold{false};
    std::atomic<bool> inWork{false};
};

class RebuildProbe : public GeometryWindows {
public:
    explicit RebuildProbe(const std::atomic<bool>& inWork) : inWork_(inWork) {}
    void updateWindows(const FrameGeometry&) override
    {
        ++rebuilds;
        if (inWork_)
            ++rebuildsDuringOutputWork;
    }
    std::atomic<int> rebuilds{0};
    std::atomic<int> rebuildsDuringOutputWork{0};

private:
    const std::atomic<bool>& inWork_;
};

TEST(CollectOutputStage, EveryWindowRebuildWaitsForTheOutputWorkOfTheSlotsLastBlock)
{
    HeldOutputWork outputs;
    RebuildProbe probe(outputs.inWork);
    WindowedBody body(&probe);
    FrameworkRig rig(&body, nullptr, &outputs);
    ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(256)));
    ASSERT_TRUE(rig.feedRamp(1, 128 * 3));
    // The next block changes only an overlap (same transform order) while the collect step is held
    // in the output work of the block before it, longer than one lock wait.
    outputs.hold = true;
    ASSERT_TRUE(rig.feedRamp(1 + 128 * 3, 128));
    BlockConfiguration changed = smallBlocks(256);
    changed.overlapFrames = 64;
    ASSERT_TRUE(rig.framework->setRequestedConfig(changed));
    ASSERT_TRUE(rig.feedRamp(1 + 128 * 4, 128 * 3));
    rig.framework->stop();
    EXPECT_GE(probe.rebuilds.load(), 5);
    EXPECT_EQ(probe.rebuildsDuringOutputWork.load(), 0);
}

} // namespace

// --- the two builds of the collect loop ---------------------------------------------------

TEST(CollectBuilds, TheWideBuildTakesAProcessorWithAvx2AndFma)
{
    const struct {
        bool avx2;
        bool fma;
        CollectBuild build;
    } cases[] = {
        {true, true, CollectBuild::Wide},
        {true, false, CollectBuild::Baseline},
        {false, true, CollectBuild::Baseline},
        {false, false, CollectBuild::Baseline},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Framework::collectBuildFor(c.avx2, c.fma), c.build) << c.avx2 << c.fma;
#if defined(__x86_64__) || defined(__i386__)
    EXPECT_EQ(Framework::processorCollectBuild(),
              Framework::collectBuildFor(__builtin_cpu_supports("avx2") != 0, __builtin_cpu_supports("fma") != 0));
#endif
}

// The output work a framework hands its sub-blocks to, recording the build each arrives in.
class BuildProbe : public CollectOutputs {
public:
    void deliverSlot(Framework&, const CollectedSubBlock& subBlock) override { builds.push_back(subBlock.build); }
    std::vector<CollectBuild> builds;
};

TEST(CollectBuilds, AFrameworkRunsItsProcessorsBuildAndItsOutputWorkFollowsTheLoop)
{
    BuildProbe probe;
    FrameworkRig rig(nullptr, nullptr, &probe);
    EXPECT_EQ(rig.framework->collectBuild(), Framework::processorCollectBuild());
    ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(256)));
    ASSERT_TRUE(rig.framework->prepareSlots(0));
    rig.framework->setThreadsInUse(0);
    ASSERT_TRUE(rig.feedRamp(1, 128 * 4));
    rig.framework->setCollectBuild(CollectBuild::Baseline);
    const std::size_t before = probe.builds.size();
    ASSERT_TRUE(rig.feedRamp(1 + 128 * 4, 128 * 3));
    rig.framework->stop();
    ASSERT_GT(before, 0u);
    ASSERT_GT(probe.builds.size(), before);
    for (std::size_t i = 0; i < probe.builds.size(); ++i)
        EXPECT_EQ(probe.builds[i], i < before ? Framework::processorCollectBuild() : CollectBuild::Baseline) << i;
}

// The same blocks through the loop in each build: every delivered block, its final frames, its
// weighted and clipped tail, gains and the tilt stage's output, bit for bit.
TEST(CollectBuilds, BothBuildsDeliverTheSameBits)
{
    if (Framework::processorCollectBuild() != CollectBuild::Wide)
        GTEST_SKIP() << "this processor has no AVX2 and FMA";
    for (int channels : {2, 1}) {
        SCOPED_TRACE(channels);
        auto run = [channels](CollectBuild build) {
            CurveWindows windows(1.0f, 1.37f);
            WindowedBody body(&windows);
            StageRig s(0, &body, smallBlocks(256, channels));
            TiltFilter tilt;
            tilt.setRc(0.05f);
            s.fw().tiltFilter = &tilt;
            s.fw().tiltEnabled = true;
            s.fw().setCollectBuild(build);
            s.enable({OutputHubState::kFmOutput, OutputHubState::kNormalOutput, OutputHubState::kStreamingOutput});
            s.fw().outputActive = true;
            s.fw().outputGain = 0.71f;
            s.feed(23000, 128 * 12);
            s.fw().stop();
            return std::move(s.recorder.blocks);
        };
        const std::vector<DeliveredBlock> baseline = run(CollectBuild::Baseline);
        const std::vector<DeliveredBlock> wide = run(CollectBuild::Wide);
        ASSERT_EQ(baseline.size(), wide.size());
        ASSERT_GT(baseline.size(), 10u);
        for (std::size_t i = 0; i < baseline.size(); ++i) {
            const DeliveredBlock& a = baseline[i];
            const DeliveredBlock& b = wide[i];
            ASSERT_EQ(a.kind, b.kind) << i;
            ASSERT_EQ(a.count, b.count) << i;
            ASSERT_EQ(a.total, b.total) << i;
            ASSERT_EQ(a.left.size(), b.left.size()) << i;
            EXPECT_EQ(std::memcmp(a.left.data(), b.left.data(), a.left.size() * sizeof(float)), 0) << i;
            EXPECT_EQ(std::memcmp(a.right.data(), b.right.data(), a.right.size() * sizeof(float)), 0) << i;
        }
    }
}

// A delivery that keeps nothing: the allocation count is the loop's own.
class CountingDelivery : public BlockDelivery {
public:
    void deliverBlock(int32_t, int32_t, float* block, int32_t count, int32_t, int32_t, int32_t, int32_t) override
    {
        ++blocks;
        if (count > 0)
            sum += block[0];
    }
    int blocks = 0;
    float sum = 0.0f;
};

TEST(CollectBuilds, NeitherBuildAllocates)
{
    std::vector<CollectBuild> builds {CollectBuild::Baseline};
    if (Framework::processorCollectBuild() == CollectBuild::Wide)
        builds.push_back(CollectBuild::Wide);
    for (CollectBuild build : builds) {
        CountingDelivery delivery;
        FrameworkRig rig(nullptr, &delivery);
        // The FM feed's tilt stage with its two displays runs too.
        BuiltDelayBank bank;
        TiltFilter tilt;
        rig.framework->delayBank = &bank;
        rig.framework->tiltFilter = &tilt;
        rig.framework->tiltEnabled = true;
        rig.framework->outputHub.enabled[OutputHubState::kFmOutput] = true;
        rig.framework->outputHub.enabled[OutputHubState::kStreamingOutput] = true;
        rig.framework->outputActive = true;
        rig.framework->setCollectBuild(build);
        ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(256)));
        ASSERT_TRUE(rig.framework->prepareSlots(0));
        rig.framework->setThreadsInUse(0);
        ASSERT_TRUE(rig.feedRamp(1, 128 * 4));
        const int before = delivery.blocks;
        HeapCallCounter counter;
        ASSERT_TRUE(rig.feedRamp(1 + 128 * 4, 128 * 8));
        const HeapCalls calls = counter.calls();
        EXPECT_EQ(calls.total(), 0) << calls << " in build " << int(build);
        EXPECT_GT(delivery.blocks, before);
        EXPECT_GT(bank.tiltOutputDisplay()->writeIndex(), 0);
        rig.framework->stop();
    }
}
