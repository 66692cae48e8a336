#include "dsp/chain/FftLowpass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "ChainBlockSupport.h"
#include "dsp/chain/BlockDescriptor.h"
#include "dsp/chain/PairRingWriter.h"
#include "dsp/chain/PairRunningSum.h"
#include "platform/RealFft.h"
#include "tests/support/HeapCallCounter.h"
#include "tests/support/HeapExhaustion.h"

namespace {

constexpr int kStride = kBlockChannelStride;

BlockDescriptor descriptor(int order, float rate)
{
    BlockDescriptor desc;
    desc.order = order;
    desc.frames = 1 << order;
    desc.sampleRate = rate;
    return desc;
}

// A chain block pass on an impulse, whose spectrum is 1 in every bin, so that the spectrum of the
// result is the pass's gain per bin.
class LowpassPassTest : public ::testing::Test {
protected:
    // Runs one pass of order `order` at `rate` on a channel holding an impulse; returns the real
    // gains of bins 0..N/2 (the imaginary parts stay 0 and are checked).
    std::vector<float> gains(int order, float rate)
    {
        const int n = 1 << order;
        std::vector<float> block(2 * kStride, 0.0f);
        block[0] = 1.0f;
        lowpass.prepareForBlock(descriptor(order, rate));
        bool dir = false;
        lowpass.processFrames(slot.context(), block.data(), 1, &dir);
        RealFft::forOrder(order)->forward(block.data());
        std::vector<float> g(static_cast<size_t>(n / 2 + 1));
        for (int k = 0; k <= n / 2; ++k) {
            g[static_cast<size_t>(k)] = block[2 * static_cast<size_t>(k)];
            EXPECT_NEAR(block[2 * static_cast<size_t>(k) + 1], 0.0f, 1e-5f) << "bin " << k;
        }
        return g;
    }

    FftSlot slot;
    FftLowpass lowpass{0, 0, 0};
};

struct BinGain {
    int bin;
    float gain;
};

void expectGains(const std::vector<float>& g, std::initializer_list<BinGain> expected)
{
    for (const BinGain& e : expected)
        EXPECT_NEAR(g[static_cast<size_t>(e.bin)], e.gain, 2e-4f) << "bin " << e.bin;
}

}  // namespace

TEST(FftLowpassConstruction, BufferSetsFollowTheOrderArgument)
{
    struct Case {
        const char* name;
        int order, extra, frames;
        size_t bytes;
        bool spectrum, frame0, frame1, extraBuffer, fullSet;
    };
    const Case cases[] = {
        {"order 0 keeps counts but allocates nothing", 0, 2, 3, 0, false, false, false, false, false},
        {"order -14 with one extra and one frame buffer", -14, 1, 1, 2 * 262176, false, true, false, true, false},
        {"extraBufferCount 5 still makes one extra buffer", -14, 5, 0, 262176, false, false, false, true, false},
        {"order 14: the full set", 14, 0, 0, 1212704, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FftLowpass block(c.order, c.extra, c.frames);
        EXPECT_EQ(block.allocatedBytes(), c.bytes);
        EXPECT_EQ(block.extraBufferCount, c.extra);
        EXPECT_EQ(block.frameBufferCount, c.frames);
        EXPECT_EQ(block.spectrum != nullptr, c.spectrum);
        EXPECT_EQ(block.frameBuffers[0] != nullptr, c.frame0);
        EXPECT_EQ(block.frameBuffers[1] != nullptr, c.frame1);
        EXPECT_EQ(block.extraBuffer != nullptr, c.extraBuffer);
        for (const float* p : {static_cast<const float*>(block.inputHalf), static_cast<const float*>(block.output),
                               block.historySource, static_cast<const float*>(block.historyRing),
                               static_cast<const float*>(block.fadeWindow)})
            EXPECT_EQ(p != nullptr, c.fullSet);
        if (block.extraBuffer != nullptr) {
            // Zero-filled over the nominal size and its slack.
            const int floats = 262176 / 4;
            EXPECT_EQ(std::count(block.extraBuffer, block.extraBuffer + floats, 0.0f), floats);
        }
    }
}

TEST(FftLowpassConstruction, NewBlockHasOrder11GeometryDefaultSettingsAndTheFadeRamp)
{
    FftLowpass block(14, 0, 0);
    EXPECT_EQ(block.frameOrder, 11);
    EXPECT_EQ(block.frameLength, 2048);
    EXPECT_EQ(block.frameMask, 2047);
    EXPECT_EQ(block.halfLength, 1024);
    EXPECT_EQ(block.halfMask, 1023);
    EXPECT_EQ(block.hopLength, 1024);
    EXPECT_EQ(block.spanLength, 4096);
    EXPECT_EQ(block.historyCount, 2048);
    EXPECT_EQ(block.historyRingLength, 2050);
    EXPECT_EQ(block.historyMark, 2049);
    EXPECT_EQ(block.innerLength, 0);
    EXPECT_EQ(block.settings->cutoffHz, 20000.0f);
    EXPECT_EQ(block.settings->secondCutoffHz, 16400.0f);
    EXPECT_EQ(block.settings->thirdCutoffHz, 4500.0f);
    EXPECT_EQ(block.settings->rampStartHz, -1.0f);
    EXPECT_EQ(block.settings->highpassHz, 30.0f);
    EXPECT_FALSE(block.settings->highpassOn);
    EXPECT_TRUE(block.settings->highpassEdgeDown);
    EXPECT_TRUE(block.settings->highpassHalfBin);

    const float* w = block.fadeWindow;
    EXPECT_EQ(w[0], 0.0f);
    EXPECT_EQ(w[102], 0.0f);
    EXPECT_GT(w[103], 0.0f);
    EXPECT_NEAR(w[512], 0.5f, 1e-6f);
    EXPECT_LT(w[921], 1.0f);
    EXPECT_EQ(w[922], 1.0f);
    EXPECT_EQ(w[1023], 1.0f);
    EXPECT_EQ(std::count(w + 1024, w + 8192, 0.0f), 8192 - 1024) << "the rest of the window stays 0";
}

// Every block makes its own settings record on the heap and deletes it with itself: an order-0
// block, whatever its counts, takes nothing from the heap but that record. When the record cannot
// be had, construction fails with the allocator's error.
TEST(FftLowpassConstruction, TheSettingsRecordIsTheBlocksOwnAndItsFailurePropagates)
{
    HeapCalls made;
    HeapCalls gone;
    {
        HeapCallCounter counter;
        auto* block = new FftLowpass(0, 1, 2);
        made = counter.calls();
        ASSERT_NE(block->settings, nullptr);
        EXPECT_TRUE(block->ownsSettings);
        EXPECT_EQ(block->settings->cutoffHz, 20000.0f);
        counter.restart();
        delete block;
        gone = counter.calls();
    }
    EXPECT_EQ(made.allocations, 2) << "the block and its settings record: " << made;
    EXPECT_EQ(made.bytes, sizeof(FftLowpass) + sizeof(LowpassSettings)) << made;
    EXPECT_EQ(gone.releases, 2) << gone;

    FftLowpass first(0, 0, 0);
    FftLowpass second(0, 0, 0);
    EXPECT_NE(first.settings, second.settings);

    if (!HeapExhaustion::available())
        GTEST_SKIP() << "the allocator is the sanitizer's here";
    HeapExhaustion exhausted;
    EXPECT_THROW(FftLowpass(0, 0, 0), std::bad_alloc);
}

TEST(FftLowpassConstruction, ArgumentsOutOfRangeAreRefusedAndShortWindowsKeepTheirRamp)
{
    EXPECT_THROW(FftLowpass(17, 0, 0), std::invalid_argument);
    EXPECT_THROW(FftLowpass(-17, 0, 0), std::invalid_argument);
    EXPECT_THROW(FftLowpass(-14, 0, 4), std::invalid_argument);
    // An order below 11 has a window of fewer floats than the hop of 1024: the ramp stays inside.
    FftLowpass small(4, 0, 0);
    EXPECT_EQ(small.fadeWindow[7], 0.0f);
}

TEST(FftLowpassConstruction, FadeRampOfEightValuesForBothShapes)
{
    struct Case {
        int32_t shape;
        float values[8];
    };
    const Case cases[] = {
        {0, {0.0f, 0.002408f, 0.084265f, 0.264302f, 0.5f, 0.735698f, 0.915735f, 0.997592f}},
        {1, {0.0f, 0.0f, 0.0f, 0.146447f, 0.5f, 0.853553f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        FftLowpass block(4, 0, 0);
        block.hopLength = 8;
        block.fadeShapeFlag = static_cast<uint8_t>(c.shape);
        block.buildFadeWindow();
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(block.fadeWindow[i], c.values[i], 1e-6f) << "shape " << c.shape << " element " << i;
    }
}

// Every entry of the fade ramp is the ramp's formula to the last bit: with start a H and rise b H,
// 0.5 - 0.5 cos(pi t) for t = (i - a H) x (1 / (H b)) held to 0..1, in single precision; some
// entries of the plain shape are given here as they are.
TEST(FftLowpassConstruction, TheFadeRampHasItsFormulasValueToTheLastBit)
{
    const struct {
        int32_t order;
        int32_t at;
        float value;
    } exact[] = {
        {4, 5, 0.735698402f}, {4, 6, 0.915734828f}, {11, 145, 0.0066575408f}, {11, 615, 0.692404151f},
        {12, 279, 0.0050521493f},
    };
    for (const auto& e : exact) {
        FftLowpass block(14, 0, 1);
        block.prepareForBlock(descriptor(e.order, 48000.0f));
        EXPECT_EQ(block.fadeWindow[e.at], e.value) << "order " << e.order << ", entry " << e.at;
    }
    for (const int32_t order : {4, 11, 12}) {
        for (const uint8_t narrow : {uint8_t{0}, uint8_t{1}}) {
            FftLowpass block(14, 0, 1);
            block.fadeShapeFlag = narrow;
            block.prepareForBlock(descriptor(order, 48000.0f));
            const int32_t hop = block.hopLength;
            const float h = static_cast<float>(hop);
            const float start = (narrow != 0 ? 0.25f : 0.1f) * h;
            const float inverse = 1.0f / (h * (narrow != 0 ? 0.5f : 0.8f));
            for (int32_t i = 0; i < hop; ++i) {
                const float t = std::min(1.0f, std::max(0.0f, (static_cast<float>(i) - start) * inverse));
                ASSERT_EQ(block.fadeWindow[i], 0.5f - 0.5f * std::cos(3.1415927f * t))
                    << "order " << order << (narrow != 0 ? " narrow" : "") << ", entry " << i;
            }
        }
    }
}

// The block set-up lays a block with frame buffers of its own out for the block's frames: its fade
// ramp follows the new hop (at the plain or the narrow shape), and the compact layout leaves the
// spans without their padding.
TEST(FftLowpassConstruction, TheBlockSetUpRebuildsTheFadeOfABlockWithFrameBuffersAndKeepsTheCompactLayout)
{
    const struct {
        int32_t order;
        uint8_t narrow;
        bool compact;
        int32_t hop, span, ring, mark;
        float quarter, half, last;
    } cases[] = {
        {12, 0, false, 2048, 8192, 4098, 4097, 0.0843f, 0.5f, 1.0f},
        {12, 1, false, 2048, 8192, 4098, 4097, 0.0f, 0.5f, 1.0f},
        {11, 0, true, 1024, 4032, 2048, 0, 0.0843f, 0.5f, 1.0f},
    };
    for (const auto& c : cases) {
        FftLowpass block(14, 0, 1);
        ASSERT_NE(block.frameBuffers[0], nullptr);
        block.hopShift = 0;
        block.fadeShapeFlag = c.narrow;
        block.compactMode = c.compact ? 1 : 0;
        block.prepareForBlock(descriptor(c.order, 48000.0f));
        const std::string what = "order " + std::to_string(c.order) + (c.narrow ? " narrow" : "") + (c.compact ? " compact" : "");
        ASSERT_EQ(block.hopLength, c.hop) << what;
        EXPECT_EQ(block.spanLength, c.span) << what;
        EXPECT_EQ(block.historyRingLength, c.ring) << what;
        EXPECT_EQ(block.historyMark, c.mark) << what;
        EXPECT_EQ(block.fadeLength, c.hop) << what;
        EXPECT_NEAR(block.fadeWindow[c.hop / 4], c.quarter, 1e-3f) << what;
        EXPECT_NEAR(block.fadeWindow[c.hop / 2], c.half, 1e-6f) << what;
        EXPECT_NEAR(block.fadeWindow[c.hop - 1], c.last, 1e-6f) << what;
    }
    // A block without frame buffers has no ramp to rebuild.
    FftLowpass plain(0, 0, 0);
    plain.prepareForBlock(descriptor(12, 48000.0f));
    EXPECT_EQ(plain.fadeWindow, nullptr);
}

// The fade ramp goes with a block that owns a frame buffer: one with a buffer and a window
// follows a set-up for order 12 (hop 2048: 0 through 204, 0.5 at 1024, 1 from 1844 at the plain
// shape; 0 through 512, 1 from 1536 at the narrow one). A block of a positive order without frame
// buffers keeps the ramp its constructor built, whatever its shape flag says, and one with frame
// buffers but no window (a negative order) has no ramp to write. A hop of 0 leaves the ramp of a
// block with frame buffers alone.
TEST(FftLowpassConstruction, TheBlockSetUpRebuildsTheFadeOnlyOfABlockWithAFrameBuffer)
{
    const struct {
        uint8_t narrow;
        int32_t at;
        float value;
    } cases[] = {
        {0, 204, 0.0f}, {0, 922, 0.402831f}, {0, 1024, 0.5f}, {0, 1844, 1.0f}, {0, 2047, 1.0f},
        {1, 512, 0.0f}, {1, 1024, 0.5f}, {1, 1500, 0.996953f}, {1, 1536, 1.0f}, {1, 2047, 1.0f},
    };
    for (const auto& c : cases) {
        FftLowpass block(14, 0, 1);
        ASSERT_NE(block.frameBuffers[0], nullptr);
        block.fadeShapeFlag = c.narrow;
        block.prepareForBlock(descriptor(12, 48000.0f));
        EXPECT_EQ(block.hopLength, 2048);
        EXPECT_EQ(block.fadeLength, 2048);
        EXPECT_NEAR(block.fadeWindow[c.at], c.value, 1e-6f) << "shape " << int{c.narrow} << ", entry " << c.at;
    }

    for (uint8_t narrow : {uint8_t{0}, uint8_t{1}}) {
        FftLowpass plain(14, 0, 0);
        ASSERT_EQ(plain.frameBuffers[0], nullptr);
        ASSERT_NE(plain.fadeWindow, nullptr);
        const int32_t builtLength = plain.fadeLength;
        const std::vector<float> built(plain.fadeWindow, plain.fadeWindow + 2048);
        plain.fadeShapeFlag = narrow;
        plain.prepareForBlock(descriptor(12, 48000.0f));
        EXPECT_EQ(plain.hopLength, 2048) << "the geometry still follows";
        EXPECT_EQ(plain.fadeLength, builtLength) << "shape " << int{narrow};
        EXPECT_EQ(std::vector<float>(plain.fadeWindow, plain.fadeWindow + 2048), built) << "shape " << int{narrow};
    }

    FftLowpass framed(-14, 0, 2);
    ASSERT_NE(framed.frameBuffers[0], nullptr);
    ASSERT_EQ(framed.spectrum, nullptr);
    framed.prepareForBlock(descriptor(12, 48000.0f));
    EXPECT_EQ(framed.fadeWindow, nullptr);
    EXPECT_EQ(framed.hopLength, 2048);

    FftLowpass owner(14, 0, 1);
    owner.prepareForBlock(descriptor(12, 48000.0f));
    const float rampAt600 = owner.fadeWindow[600];
    owner.hopShift = 12;
    owner.prepareForBlock(descriptor(11, 48000.0f));
    EXPECT_EQ(owner.hopLength, 0);
    EXPECT_EQ(owner.fadeWindow[600], rampAt600);
}

// The compact switch is the block's own: it lies between the spare buffer and the counts, after
// the frame-block record, and is clear after every construction, whatever the order.
TEST(FftLowpassConstruction, TheCompactSwitchFollowsTheSpareBufferAndIsClear)
{
    for (int32_t order : {0, -14, 14}) {
        SCOPED_TRACE(order);
        const auto block = std::make_unique<FftLowpass>(order, 1, 1);
        const auto at = [](const void* field) { return reinterpret_cast<std::uintptr_t>(field); };
        EXPECT_GT(at(&block->compactMode), at(&block->spareBuffer));
        EXPECT_LT(at(&block->compactMode), at(&block->extraBufferCount));
        EXPECT_GT(at(&block->compactMode), at(&block->auxCountC));
        EXPECT_EQ(block->compactMode, 0);
    }
}

TEST(FftLowpassConstruction, ResetClearsRunStateAndShiftsOnly)
{
    FftLowpass block(14, 0, 0);
    block.prepareForBlock(descriptor(12, 48000.0f));
    block.settings->cutoffHz = 1234.0f;
    block.forwardShift = 1;
    block.inverseShift = 2;
    block.runFlag = 1;
    float* window = block.fadeWindow;
    block.reset();
    EXPECT_EQ(block.forwardShift, 0);
    EXPECT_EQ(block.inverseShift, 0);
    EXPECT_EQ(block.runFlag, 0);
    EXPECT_EQ(block.runValueB, 0);
    EXPECT_EQ(block.settings->cutoffHz, 1234.0f);
    EXPECT_EQ(block.frameLength, 4096);
    EXPECT_EQ(block.fadeWindow, window);
}

TEST(FftLowpassPrepare, TakesTheDescriptorsGeometry)
{
    FftLowpass block(0, 0, 0);
    block.prepareForBlock(descriptor(12, 44100.0f));
    EXPECT_EQ(block.frameOrder, 12);
    EXPECT_EQ(block.sampleRate, 44100.0f);
    EXPECT_EQ(block.frameLength, 4096);
    EXPECT_EQ(block.frameMask, 4095);
    EXPECT_EQ(block.halfLength, 2048);
    EXPECT_EQ(block.halfMask, 2047);
    EXPECT_EQ(block.hopLength, 2048);
    EXPECT_EQ(block.spanLength, 8192);
    EXPECT_EQ(block.historyCount, 4096);
    EXPECT_EQ(block.historyRingLength, 4098);
    EXPECT_EQ(block.historyMark, 4097);
    EXPECT_EQ(block.innerLength, 0);
    EXPECT_EQ(block.runValueA, 0);
    EXPECT_EQ(block.runValueB, 8);

    // A hop of a quarter frame: the history ring holds twice the frame less the hop, and two.
    block.hopShift = 1;
    block.prepareForBlock(descriptor(12, 44100.0f));
    EXPECT_EQ(block.hopLength, 1024);
    EXPECT_EQ(block.historyRingLength, 6146);
}

// Every order whose frame the block's fields can hold gets its whole geometry, order 0 (what the
// chain hands over for a geometry that does not fit) and orders beyond the transforms included;
// the block passes then leave the channels alone. An order whose frame they cannot hold leaves
// the block as it was, its order too, so that the frame size always is 2 to the block's order.
TEST(FftLowpassPrepare, AnOrderIsTakenWithItsWholeGeometryOrNotAtAll)
{
    const struct {
        int32_t order;
        bool taken;
        int32_t frame, halfMask, hop, span, history, ring, mark, inner;
    } cases[] = {
        {0, true, 1, -1, 0, 2, 2, 4, 3, 2},
        {17, true, 131072, 65535, 65536, 262144, 131072, 131074, 131073, 0},
        {29, true, 1 << 29, (1 << 28) - 1, 1 << 28, 1 << 30, 1 << 29, (1 << 29) + 2, (1 << 29) + 1, 0},
        {-1, false, 4096, 2047, 2048, 8192, 4096, 4098, 4097, 0},
        {30, false, 4096, 2047, 2048, 8192, 4096, 4098, 4097, 0},
        {31, false, 4096, 2047, 2048, 8192, 4096, 4098, 4097, 0},
    };
    for (const auto& c : cases) {
        FftLowpass block(14, 0, 0);
        block.prepareForBlock(descriptor(12, 44100.0f));
        const float ramp = block.fadeWindow[600];
        block.framePosition = 5;
        block.runValueB = 3;
        BlockDescriptor desc;
        desc.order = c.order;
        desc.sampleRate = 32000.0f;
        block.prepareForBlock(desc);
        const std::string what = "order " + std::to_string(c.order);
        EXPECT_EQ(block.frameOrder, c.taken ? c.order : 12) << what;
        EXPECT_EQ(block.sampleRate, c.taken ? 32000.0f : 44100.0f) << what;
        EXPECT_EQ(block.frameLength, c.frame) << what;
        EXPECT_EQ(block.frameMask, c.frame - 1) << what;
        EXPECT_EQ(block.halfLength, c.frame / 2) << what;
        EXPECT_EQ(block.halfMask, c.halfMask) << what;
        EXPECT_EQ(block.hopLength, c.hop) << what;
        EXPECT_EQ(block.spanLength, c.span) << what;
        EXPECT_EQ(block.historyCount, c.history) << what;
        EXPECT_EQ(block.historyRingLength, c.ring) << what;
        EXPECT_EQ(block.historyMark, c.mark) << what;
        EXPECT_EQ(block.innerLength, c.inner) << what;
        EXPECT_EQ(block.framePosition, c.taken ? 0 : 5) << what;
        EXPECT_EQ(block.runValueB, c.taken ? 8 : 3) << what;
        // A hop of 0 leaves the ramp as it was.
        if (c.hop == 0 || !c.taken) {
            EXPECT_EQ(block.fadeWindow[600], ramp) << what;
        }
    }

    FftSlot slot;
    FftLowpass pass(0, 0, 0);
    pass.prepareForBlock(descriptor(0, 48000.0f));
    std::vector<float> channel(kStride, 0.25f);
    bool dir = false;
    pass.processFrames(slot.context(), channel.data(), 1, &dir);
    EXPECT_EQ(channel, std::vector<float>(kStride, 0.25f));
}

TEST_F(LowpassPassTest, WorkedCutoffAt44100And48000)
{
    lowpass.settings->cutoffHz = 16000.0f;
    const std::vector<float> at441 = gains(12, 44100.0f);
    expectGains(at441, {{1465, 1.0f}, {1466, 1.0f}, {1467, 0.95f}, {1476, 0.5f}, {1485, 0.05f},
                        {1486, 0.0f}, {2000, 0.0f}, {2048, 0.0f}});
    const std::vector<float> at48 = gains(12, 48000.0f);
    expectGains(at48, {{1345, 1.0f}, {1346, 1.0f}, {1364, 1.0f / 19.0f}, {1365, 0.0f}});
}

TEST_F(LowpassPassTest, RampAndCutoffCases)
{
    struct Case {
        const char* name;
        float rate, cutoff, rampStart;
        bool brickWall;
        std::initializer_list<BinGain> expected;
    };
    const Case cases[] = {
        {"cutoff above Nyquist: only the Nyquist bin", 44100.0f, 30000.0f, -1.0f, false,
         {{0, 1.0f}, {2047, 1.0f}, {2048, 0.0f}}},
        {"no band limit at PR ETC (100250 Hz)", 48000.0f, 100250.0f, -1.0f, false, {{2047, 1.0f}, {2048, 0.0f}}},
        {"ramp below Nyquist, cutoff above: the full ramp's step, then Nyquist cleared", 44100.0f, 23000.0f,
         21000.0f, false, {{1949, 1.0f}, {1950, 1.0f}, {1951, 1.0f - 1.0f / 186.0f}, {2047, 1.0f - 97.0f / 186.0f},
                           {2048, 0.0f}}},
        {"brick wall", 44100.0f, 16000.0f, -1.0f, true, {{1485, 1.0f}, {1486, 0.0f}}},
        {"ramp starting below bin 0", 44100.0f, 100.0f, -1.0f, false,
         {{0, 1.0f - 10.0f / 19.0f}, {8, 1.0f - 18.0f / 19.0f}, {9, 0.0f}, {100, 0.0f}}},
        {"cutoff inside bin 0: silence", 44100.0f, 5.0f, -1.0f, false, {{0, 0.0f}, {1, 0.0f}, {2048, 0.0f}}},
        {"negative cutoff: silence, no bin before the channel", 44100.0f, -5000.0f, -1.0f, false,
         {{0, 0.0f}, {1000, 0.0f}}},
        {"NaN cutoff counts as none", 44100.0f, std::numeric_limits<float>::quiet_NaN(), -1.0f, false,
         {{0, 1.0f}, {2047, 1.0f}, {2048, 0.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lowpass.settings->cutoffHz = c.cutoff;
        lowpass.settings->rampStartHz = c.rampStart;
        lowpass.settings->brickWall = c.brickWall;
        expectGains(gains(12, c.rate), c.expected);
    }
}

TEST_F(LowpassPassTest, HighpassEdgeRules)
{
    struct Case {
        const char* name;
        float corner;
        bool halfBin, exactEdge, edgeDown;
        std::initializer_list<BinGain> expected;
    };
    // At 44100 Hz and N = 4096 a bin is 10.7666 Hz wide and the roll-off factor is 0.05.
    const float bin = 44100.0f / 4096.0f;
    const Case cases[] = {
        {"30 Hz from bin centres", 30.0f, true, false, false,
         {{3, 1.0f}, {2, 0.8279f}, {1, 0.8279f * 0.05f}, {0, 0.8279f * 0.0025f}}},
        {"bin edge, half of bin 2 above the corner", 2.5f * bin, false, false, false,
         {{3, 1.0f}, {2, 0.5f}, {1, 0.025f}}},
        {"bin edge, a whole bin above: at most 0.7", 2.0f * bin + 0.001f, false, false, false,
         {{2, 0.7f}, {1, 0.035f}}},
        {"bin edge, less than a quarter: the edge moves one bin up", 2.9f * bin, false, false, false,
         {{4, 1.0f}, {3, 0.75f}, {2, 0.0375f}}},
        {"exact edge keeps the share", 2.9f * bin, false, true, false, {{3, 1.0f}, {2, 0.1f}, {1, 0.005f}}},
        {"exact edge, one bin down", 2.9f * bin, false, true, true, {{2, 1.0f}, {1, 0.1f}, {0, 0.005f}}},
        {"exact edge down with the corner in bin 0: no high-pass", 0.5f * bin, false, true, true, {{0, 1.0f}}},
        {"corner in bin 0 from bin centres: only bin 0, by at most 1", 3.0f, true, false, false,
         {{0, 1.0f}, {1, 1.0f}}},
        // A negative corner's bin is the one below it (bin -1 here), not the one toward 0.
        {"bin edge, negative corner just below 0: the edge moves up to bin 0", -0.1f * bin, false, false, false,
         {{0, 0.75f}, {1, 1.0f}}},
        {"exact edge, negative corner: no high-pass", -0.5f * bin, false, true, false, {{0, 1.0f}, {1, 1.0f}}},
    };
    lowpass.settings->cutoffHz = 30000.0f;
    lowpass.settings->highpassOn = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lowpass.settings->highpassHz = c.corner;
        lowpass.settings->highpassHalfBin = c.halfBin;
        lowpass.settings->highpassExactEdge = c.exactEdge;
        lowpass.settings->highpassEdgeDown = c.edgeDown;
        const std::vector<float> g = gains(12, 44100.0f);
        for (const BinGain& e : c.expected)
            EXPECT_NEAR(g[static_cast<size_t>(e.bin)], e.gain, 1e-3f) << "bin " << e.bin;
    }
}

TEST_F(LowpassPassTest, PassesChannelsInPlaceFlipsTheFlagAndAllocatesNothing)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> sample(-30000.0f, 30000.0f);
    std::vector<float> block(2 * kStride, 0.0f);
    for (int i = 0; i < 4096; ++i) {
        block[static_cast<size_t>(i)] = sample(random);
        block[static_cast<size_t>(kStride + i)] = sample(random);
    }
    std::vector<float> input = block;
    lowpass.prepareForBlock(descriptor(12, 48000.0f));
    lowpass.settings->cutoffHz = 100250.0f;  // all gains 1 but the Nyquist bin
    bool dir = false;
    HeapCallCounter counter;
    const int32_t result = lowpass.processFrames(slot.context(), block.data(), 2, &dir);
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(calls.total(), 0) << calls;
    EXPECT_TRUE(dir);

    // Back equal to the input apart from the Nyquist bin's share (alternating) and rounding.
    for (int c = 0; c < 2; ++c) {
        double nyquist = 0.0;
        for (int i = 0; i < 4096; ++i)
            nyquist += (i % 2 == 0 ? 1.0 : -1.0) * input[static_cast<size_t>(c * kStride + i)];
        nyquist /= 4096.0;
        for (int i = 0; i < 4096; i += 97) {
            const double expected = input[static_cast<size_t>(c * kStride + i)] - (i % 2 == 0 ? 1.0 : -1.0) * nyquist;
            EXPECT_NEAR(block[static_cast<size_t>(c * kStride + i)], expected, 0.5) << c << " " << i;
        }
    }

    // No channels: only the flag changes, and the result is 0 as ever.
    EXPECT_EQ(lowpass.processFrames(slot.context(), block.data(), 0, &dir), 0);
    EXPECT_FALSE(dir);
}

TEST_F(LowpassPassTest, OrdersThatDoNotFitTheChannelsChangeNothing)
{
    std::vector<float> block(2 * kStride, 3.0f);
    lowpass.prepareForBlock(descriptor(13, 48000.0f));
    lowpass.settings->cutoffHz = 100.0f;
    bool dir = true;
    EXPECT_EQ(lowpass.processFrames(slot.context(), block.data(), 2, &dir), 0) << "no failure is reported";
    EXPECT_FALSE(dir);
    EXPECT_EQ(std::count(block.begin(), block.end(), 3.0f), 2 * kStride);
}

namespace {

// The block's own step on an order-14 block with the geometry of construction (frames of 2048
// pairs, overlap 1024): hops of 1024 input pairs in, 1024 processed pairs out.
class LowpassOwnStepTest : public ::testing::Test {
protected:
    LowpassOwnStepTest()
    {
        block.attachContext(slot.context());
        block.sampleRate = 44100.0f;
    }

    // Runs one hop of the given pairs (1024 x 2 floats); returns the 1024 processed pairs. The
    // step itself must not touch the heap.
    std::vector<float> hop(const std::vector<float>& pairs)
    {
        std::copy(pairs.begin(), pairs.end(), block.inputPairs());
        const int32_t start = block.historyWriteIndex;
        HeapCallCounter counter;
        EXPECT_TRUE(block.processOwnFrame());
        const HeapCalls calls = counter.calls();
        EXPECT_EQ(calls.total(), 0) << calls;
        std::vector<float> out(pairs.size());
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = block.historyRing[(static_cast<size_t>(start) + i) % 2050];
        return out;
    }

    FftSlot slot;
    FftLowpass block{14, 0, 0};
};

}  // namespace

// With every bin left as it is the step delays the input by the overlap (1024 pairs), a constant
// offset included; the first hop yields zero pairs; the ring position steps 0, 2048, 2046, ...
TEST_F(LowpassOwnStepTest, UnchangedSpectrumDelaysTheInputByTheOverlap)
{
    block.settings->cutoffHz = 1.0e6f;  // cutoff and automatic ramp above the spectrum
    std::mt19937 random(9);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    std::vector<std::vector<float>> hops;
    std::vector<int32_t> positions;
    for (int h = 0; h < 5; ++h) {
        std::vector<float> pairs(2048);
        for (size_t i = 0; i < pairs.size(); ++i)
            pairs[i] = sample(random) + (i % 2 == 0 ? 0.75f : -0.25f);
        positions.push_back(block.historyWriteIndex);
        const std::vector<float> out = hop(pairs);
        if (h == 0) {
            for (float x : out)
                ASSERT_NEAR(x, 0.0f, 1e-5f);
        } else {
            for (size_t i = 0; i < out.size(); ++i)
                ASSERT_NEAR(out[i], hops.back()[i], 2e-5f) << "hop " << h << " float " << i;
        }
        hops.push_back(pairs);
    }
    EXPECT_EQ(positions, (std::vector<int32_t>{0, 2048, 2046, 2044, 2042}));
}

// A ramp that starts below bin 0 also scales the frame means, so a constant comes out scaled by
// the ramp's value at bin 0: cutoff 100 Hz at N = 2048, 44100 Hz gives a = -5, b = 4, 1 - 5 / 9.
// A negative cutoff ends the ramp at bin 0, so a constant is removed, never turned over.
TEST_F(LowpassOwnStepTest, RampThroughBinZeroScalesAConstantLikeBinZero)
{
    struct Case {
        float cutoff, gain;
    };
    for (const Case& c : {Case{100.0f, 1.0f - 5.0f / 9.0f}, Case{-1000.0f, 0.0f}}) {
        SCOPED_TRACE(c.cutoff);
        block.reset();
        block.settings->cutoffHz = c.cutoff;
        const std::vector<float> constant(2048, 1.0f);
        std::vector<float> out;
        for (int h = 0; h < 4; ++h)
            out = hop(constant);
        for (size_t i = 0; i < out.size(); i += 101)
            EXPECT_NEAR(out[i], c.gain, 1e-4f) << i;
    }
}

// The own step takes the high-pass corner's bin truncated toward zero: a corner a few hertz
// below 0 Hz lies in bin 0, as a corner at 0 Hz does, and the two shape the signal alike.
TEST_F(LowpassOwnStepTest, AHighpassCornerJustBelowZeroActsAsOneAtZero)
{
    FftLowpass other{14, 0, 0};
    other.attachContext(slot.context());
    other.sampleRate = 44100.0f;
    for (FftLowpass* b : {&block, &other}) {
        b->settings->cutoffHz = 1.0e6f;
        b->settings->highpassOn = true;
        b->settings->highpassExactEdge = false;
    }
    block.settings->highpassHz = -5.0f;
    other.settings->highpassHz = 0.0f;
    std::mt19937 random(3);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    for (int h = 0; h < 4; ++h) {
        std::vector<float> pairs(2048);
        for (float& x : pairs)
            x = sample(random);
        const std::vector<float> below = hop(pairs);
        std::copy(pairs.begin(), pairs.end(), other.inputPairs());
        const int32_t start = other.historyWriteIndex;
        ASSERT_TRUE(other.processOwnFrame());
        for (size_t i = 0; i < below.size(); ++i)
            ASSERT_NEAR(below[i], other.historyRing[(static_cast<size_t>(start) + i) % 2050], 1e-6f)
                << "hop " << h << " float " << i;
    }
}

TEST_F(LowpassOwnStepTest, BrickWallKeepsToneBelowAndRemovesToneAbove)
{
    block.settings->cutoffHz = 5000.0f;
    block.settings->brickWall = true;
    auto tone = [](double hz, int h) {
        std::vector<float> pairs(2048);
        for (int i = 0; i < 1024; ++i) {
            const double t = (h * 1024 + i) / 44100.0;
            pairs[2 * static_cast<size_t>(i)] = static_cast<float>(std::sin(2.0 * M_PI * hz * t));
            pairs[2 * static_cast<size_t>(i) + 1] = pairs[2 * static_cast<size_t>(i)];
        }
        return pairs;
    };
    double passed = 0.0;
    double stopped = 0.0;
    for (int h = 0; h < 6; ++h) {
        const std::vector<float> low = hop(tone(1000.0, h));
        if (h >= 3)
            for (float x : low)
                passed = std::max(passed, static_cast<double>(std::fabs(x)));
    }
    for (int h = 0; h < 6; ++h) {
        const std::vector<float> high = hop(tone(12000.0, h));
        if (h >= 3)
            for (float x : high)
                stopped = std::max(stopped, static_cast<double>(std::fabs(x)));
    }
    EXPECT_NEAR(passed, 1.0, 0.01);
    EXPECT_LT(stopped, 0.01);
}

TEST_F(LowpassOwnStepTest, HalvedAnalysisAndSynthesisHoldEachPairTwice)
{
    block.settings->cutoffHz = 1.0e6f;
    block.forwardShift = 1;
    block.inverseShift = 1;
    std::vector<float> pairs(2048);
    for (size_t i = 0; i < pairs.size(); ++i)
        pairs[i] = std::sin(static_cast<float>(i) * 0.01f);
    hop(pairs);
    const std::vector<float> out = hop(pairs);
    for (size_t p = 0; p + 3 < out.size(); p += 4) {
        EXPECT_EQ(out[p], out[p + 2]) << p;
        EXPECT_EQ(out[p + 1], out[p + 3]) << p;
    }
}

// The frame is built in the bound context's frame buffer (the start of its scratch area): the kept
// tail is copied out of it, and the block's own frame-sized buffer stays untouched.
TEST_F(LowpassOwnStepTest, TheFrameIsBuiltInTheBoundContextsFrameBuffer)
{
    block.settings->cutoffHz = 1.0e6f;
    std::vector<float> pairs(2048);
    for (size_t i = 0; i < pairs.size(); ++i)
        pairs[i] = 0.5f + std::sin(static_cast<float>(i) * 0.01f);
    hop(pairs);
    const auto* frame = reinterpret_cast<const float*>(slot.context().scratchArea);
    ASSERT_NE(block.output[2 * 512], 0.0f);
    for (int k = 0; k < 1024; ++k) {
        ASSERT_EQ(frame[2 * (1024 + k)], block.output[2 * k]) << k;
        ASSERT_EQ(frame[2 * (1024 + k) + 1], block.output[2 * k + 1]) << k;
    }
    EXPECT_EQ(std::count(block.auxBufferA, block.auxBufferA + 2 * 2048, 0.0f), 2 * 2048);
}

// The ring framing (run-state flag set) takes the analysis frame from the input ring: from
// framePosition on, wrapping at the frame length, it gives the spectrum that the hop framing gives
// for the same pairs split into the kept overlap and the hop; store takes the frame's last
// overlap, and the position moves on by one hop. Reset goes back to the hop framing.
TEST_F(LowpassOwnStepTest, TheRingFramingTakesTheFrameFromTheInputRing)
{
    EXPECT_FALSE(block.ringFraming()) << "construction leaves the hop framing";
    std::mt19937 random(17);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    std::vector<float> frame(2 * 2048);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = sample(random) + (i % 2 == 0 ? 0.5f : -0.125f);

    FftLowpass hopBlock(14, 0, 0);
    hopBlock.attachContext(slot.context());
    std::vector<float> kept(frame.begin(), frame.begin() + 2 * 1024);
    std::copy(frame.begin() + 2 * 1024, frame.end(), hopBlock.inputPairs());
    ASSERT_TRUE(PairRunningSum(hopBlock).update(kept.data(), hopBlock.spectrum, 0));
    const std::vector<float> expected(hopBlock.spectrum, hopBlock.spectrum + 4 * 1024);

    block.runFlag = 1;
    ASSERT_TRUE(block.ringFraming());
    block.framePosition = 1500;
    for (int k = 0; k < 2048; ++k) {
        block.inputPairs()[2 * ((1500 + k) % 2048)] = frame[2 * static_cast<size_t>(k)];
        block.inputPairs()[2 * ((1500 + k) % 2048) + 1] = frame[2 * static_cast<size_t>(k) + 1];
    }
    std::vector<float> store(2 * 1024, -3.0f);
    ASSERT_TRUE(PairRunningSum(block).update(store.data(), block.spectrum, 0));
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR(block.spectrum[i], expected[i], 2e-3f) << "float " << i;
    EXPECT_NEAR(block.meanLeft, hopBlock.meanLeft, 1e-6f);
    EXPECT_EQ(store, std::vector<float>(frame.begin() + 2 * 1024, frame.end()));
    EXPECT_EQ(block.framePosition, (1500 + 1024) % 2048);

    block.reset();
    EXPECT_FALSE(block.ringFraming());
}

// The ring framing's write cross-fades the first 64 pairs of the hop from the ring's values at
// their place and adds no kept tail; the rest of the hop, the kept tail and the write position
// are the hop framing's. The synthesis's third argument is not read.
TEST_F(LowpassOwnStepTest, TheRingFramingCrossFadesTheHopFromTheRing)
{
    block.settings->cutoffHz = 1.0e6f;
    std::vector<float> pairs(2048);
    for (size_t i = 0; i < pairs.size(); ++i)
        pairs[i] = std::sin(static_cast<float>(i) * 0.02f);
    hop(pairs);
    hop(pairs);
    const std::vector<float> bins(block.spectrum, block.spectrum + 4 * 1025);
    const std::vector<float> tail(block.output, block.output + 2 * 1024);
    const float meanLeft = 0.25f;
    const float meanRight = -0.125f;
    const int32_t start = block.historyWriteIndex;
    auto run = [&](bool ring, int32_t word, std::vector<float>& store) {
        std::fill(block.historyRing, block.historyRing + 2050, 0.75f);
        block.historyWriteIndex = start;
        block.runFlag = ring ? 1 : 0;
        block.meanLeft = meanLeft;
        block.meanRight = meanRight;
        store = tail;
        std::vector<float> spectrum = bins;
        EXPECT_TRUE(PairRingWriter(block).write(spectrum.data(), store.data(), word, 0));
        std::vector<float> out(2 * 1024);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = block.historyRing[(static_cast<size_t>(start) + i) % 2050];
        return out;
    };
    std::vector<float> hopStore;
    const std::vector<float> hopOut = run(false, 1, hopStore);
    const int32_t hopEnd = block.historyWriteIndex;
    for (int32_t word : {1, 0, -9}) {
        SCOPED_TRACE(word);
        std::vector<float> hopAgain;
        EXPECT_EQ(run(false, word, hopAgain), hopOut) << "the third argument is not read";
        std::vector<float> ringStore;
        const std::vector<float> ringOut = run(true, word, ringStore);
        EXPECT_EQ(block.historyWriteIndex, hopEnd);
        EXPECT_EQ(ringStore, hopStore);
        for (size_t i = 0; i < ringOut.size(); ++i) {
            const size_t pair = i / 2;
            const float framed = pair < 1024 ? hopOut[i] - tail[i] : hopOut[i];
            if (pair < 64) {
                const float x = (static_cast<float>(pair) + 0.5f) * (1.0f / 64.0f);
                ASSERT_NEAR(ringOut[i], 0.75f * (1.0f - x) + framed * x, 1e-5f) << "float " << i;
            } else {
                ASSERT_NEAR(ringOut[i], framed, 1e-5f) << "float " << i;
            }
        }
    }
}

TEST(FftLowpassOwnStep, RefusesWithoutBuffersOrContext)
{
    FftLowpass chainBlock(0, 0, 0);
    EXPECT_FALSE(chainBlock.processOwnFrame()) << "no buffers of its own";
    FftLowpass unbound(14, 0, 0);
    EXPECT_FALSE(unbound.processOwnFrame()) << "no context bound";
    unbound.recordHistory();  // the virtual slot runs the same step, and refuses the same way
    EXPECT_EQ(unbound.historyWriteIndex, 0);
}

// The two builds of both passes give the same samples bit for bit: the block pass with the
// high-pass edge and the automatic ramp on two channels, and the own step over several hops, with
// the means, the fades and the halved analysis and synthesis. Neither allocates.
TEST(FftLowpassBuilds, BothBuildsGiveTheSameSamples)
{
    if (!ProcessorBuild::wideRuns())
        GTEST_SKIP() << "no AVX2 and FMA here";
    using Build = ProcessorBuild::Build;
    FftSlot slot;
    std::mt19937 random(31);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);

    std::vector<float> input(2 * kStride);
    for (float& x : input)
        x = sample(random) * 9000.0f;
    std::vector<float> passed[2];
    for (int b = 0; b < 2; ++b) {
        FftLowpass pass(0, 0, 0);
        pass.prepareForBlock(descriptor(12, 48000.0f));
        pass.settings->cutoffHz = 15000.0f;
        pass.settings->highpassOn = true;
        pass.settings->highpassHz = 35.0f;
        passed[b] = input;
        bool dir = false;
        HeapCallCounter counter;
        pass.processFramesAs(b == 0 ? Build::Baseline : Build::Wide, slot.context(), passed[b].data(), 2, &dir);
        const HeapCalls calls = counter.calls();
        EXPECT_EQ(calls.total(), 0) << calls;
    }
    EXPECT_NE(passed[1], input);
    EXPECT_TRUE(sameBits(passed[0].data(), passed[1].data(), 2 * kStride));

    for (int shift : {0, 1}) {
        SCOPED_TRACE(shift);
        std::unique_ptr<FftLowpass> blocks[2] = {std::make_unique<FftLowpass>(14, 0, 0),
                                                 std::make_unique<FftLowpass>(14, 0, 0)};
        for (auto& block : blocks) {
            block->attachContext(slot.context());
            block->sampleRate = 44100.0f;
            block->settings->cutoffHz = 100.0f;  // a ramp through bin 0: the means are scaled too
            block->settings->highpassOn = true;
            block->forwardShift = shift;
            block->inverseShift = shift;
        }
        for (int h = 0; h < 4; ++h) {
            std::vector<float> pairs(2048);
            for (size_t i = 0; i < pairs.size(); ++i)
                pairs[i] = sample(random) + (i % 2 == 0 ? 0.75f : -0.25f);
            for (int b = 0; b < 2; ++b) {
                std::copy(pairs.begin(), pairs.end(), blocks[b]->inputPairs());
                HeapCallCounter counter;
                EXPECT_TRUE(blocks[b]->processOwnFrameAs(b == 0 ? Build::Baseline : Build::Wide));
                const HeapCalls calls = counter.calls();
                EXPECT_EQ(calls.total(), 0) << calls;
            }
            ASSERT_EQ(blocks[0]->historyWriteIndex, blocks[1]->historyWriteIndex);
            ASSERT_TRUE(sameBits(blocks[0]->historyRing, blocks[1]->historyRing, 2050)) << "hop " << h;
            ASSERT_TRUE(sameBits(blocks[0]->output, blocks[1]->output, 2 * 1024)) << "hop " << h;
        }
    }
}
