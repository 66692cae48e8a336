#include "audio_io/AsioDriverCatalog.h"
#include "audio_io/DriftResampler.h"
#include "engine/framework/IoSlotTable.h"
#include "engine/instance/EnginePort.h"
#include "engine/instance/IoHub.h"
#include "engine/instance/IoHubDefaults.h"
#include "engine/instance/SoundCardInstanceRecord.h"
#include "tests/audio_io/FakeAsio.h"
#include "tests/engine/framework/FrameworkFixture.h"
#include "tests/support/HeapCallCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int kPlane = IoHub::kPlaneFrames;

// The engine side of a delivery: records every call, can refuse its mutex.
class FakeEngine : public EnginePort {
public:
    struct Call {
        int32_t instance, slot, channels, frames, blockFrames, writeOffset;
        float gains[2];
        std::vector<float> left, right;
    };
    bool mutexFree = true;
    bool held = false;
    int droppedTold = 0;
    std::vector<Call> calls;

    bool lockEngine(int) override
    {
        held = mutexFree;
        if (held && whileLocking)
            whileLocking();
        return mutexFree;
    }
    // What the engine's other side does the moment the delivery takes the mutex.
    std::function<void()> whileLocking;
    // Whether the deliveries are kept in calls (which takes heap).
    bool keepCalls = true;
    void unlockEngine() override { held = false; }
    void blockDropped() override { ++droppedTold; }
    int32_t instanceNumber() const override { return 3; }
    void deliverToTargets(int32_t instance, int32_t slot, int32_t channels, const float* block, int32_t frames,
                          int32_t blockFrames, const float* gains, int32_t writeOffset, int32_t) override
    {
        EXPECT_TRUE(held) << "the engine is called under its mutex";
        if (!keepCalls)
            return;
        Call c{instance, slot, channels, frames, blockFrames, writeOffset, {gains[0], gains[1]}, {}, {}};
        const int32_t n = std::max(frames, blockFrames);
        c.left.assign(block, block + n);
        if (channels > 1)
            c.right.assign(block + kPlane, block + kPlane + n);
        calls.push_back(std::move(c));
    }
};

struct HubRig {
    HubRig() { hub.setEngine(&engine); }
    std::vector<float> block(float value, int frames = kPlane)
    {
        std::vector<float> b(2 * kPlane, 0.0f);
        std::fill(b.begin(), b.begin() + frames, value);
        std::fill(b.begin() + kPlane, b.begin() + kPlane + frames, value);
        return b;
    }
    FakeEngine engine;
    IoHub hub;
};

TEST(IoHubDelivery, EachOutputKindGoesToItsEngineSlotWithItsGain)
{
    HubRig rig;
    const int slots[6] = {4, 3, 0, 1, 2, 5};
    const float gains[6] = {0.707f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f};
    for (int kind : {0, 1, 4, 5}) {
        auto b = rig.block(100.0f, 64);
        rig.hub.deliverBlock(kind, 2, b.data(), 64, 64, 7, 0, 0);
        ASSERT_FALSE(rig.engine.calls.empty());
        const auto& c = rig.engine.calls.back();
        EXPECT_EQ(c.instance, 3);
        EXPECT_EQ(c.slot, slots[kind]) << "kind " << kind;
        EXPECT_EQ(c.gains[0], gains[kind]);
        EXPECT_EQ(c.gains[1], gains[kind]);
        EXPECT_EQ(c.writeOffset, 7);
        EXPECT_EQ(c.left[10], 100.0f) << "the gain is the engine's to apply";
    }
}

// The pair of gains a block goes out with: the output's volume first, then its second volume
// while the output's separate-gain switch is set, else the volume again.
TEST(IoHubDelivery, TheSecondGainIsTheSecondVolumeWhileTheOutputsSeparateGainIsSet)
{
    const struct {
        int kind;
        bool separate;
        float second;
    } cases[] = {{4, false, 0.25f}, {4, true, 0.75f}, {0, true, 0.75f}, {5, false, 0.25f}};
    for (const auto& c : cases) {
        HubRig rig;
        rig.hub.deliveryGain[c.kind] = 0.25f;
        rig.hub.secondVolume[c.kind] = 0.75f;
        rig.hub.separateGain[c.kind] = c.separate;
        auto b = rig.block(100.0f, 64);
        rig.hub.deliverBlock(c.kind, 2, b.data(), 64, 64, 0, 0, 0);
        ASSERT_EQ(rig.engine.calls.size(), 1u);
        EXPECT_EQ(rig.engine.calls[0].gains[0], 0.25f) << c.kind << c.separate;
        EXPECT_EQ(rig.engine.calls[0].gains[1], c.second) << c.kind << c.separate;
    }
}

TEST(IoHubDelivery, APendingReconfigurationDeliversNothingAndKeepsTheFade)
{
    HubRig rig;
    rig.hub.fadeGain[4] = 0.25f;
    rig.hub.fadeStep[4] = 0.01f;
    rig.hub.reconfigurePending = true;
    auto b = rig.block(1.0f, 256);
    rig.hub.deliverBlock(4, 2, b.data(), 256, 256, 0, 0, 0);
    EXPECT_TRUE(rig.engine.calls.empty());
    EXPECT_EQ(rig.hub.fadeGain[4].load(), 0.25f);
    EXPECT_EQ(b[100], 1.0f);
}

TEST(IoHubDelivery, AOneSecondFadeAt44100ReachesFullGainAtFrame44123)
{
    HubRig rig;
    rig.hub.startFadeIn(4, 44100.0f);
    int64_t frame = 0;
    int64_t firstFull = -1;
    while (firstFull < 0 && frame < 100000) {
        auto b = rig.block(1.0f, 1024);
        rig.hub.deliverBlock(4, 2, b.data(), 1024, 1024, 0, 0, 0);
        const auto& c = rig.engine.calls.back();
        for (int i = 0; i < 1024 && firstFull < 0; ++i) {
            if (c.left[i] == 1.0f)
                firstFull = frame + i + 1;
            ASSERT_EQ(c.left[i], c.right[i]);
        }
        frame += 1024;
    }
    EXPECT_EQ(firstFull, 44123) << "44,100 single-precision steps fall a little short of 1.0";
    auto b = rig.block(0.5f, 64);
    rig.hub.deliverBlock(4, 2, b.data(), 64, 64, 0, 0, 0);
    EXPECT_EQ(rig.engine.calls.back().left[0], 0.5f) << "blocks pass unramped from then on";
}

// The engine restarts an output's fade under its mutex when it sets the output's ring up anew;
// a delivery on its way meanwhile is ramped under that mutex too, so the new ring's first frame
// is the fade's first, not one at the level the fade had before.
TEST(IoHubDelivery, AFadeRestartedWhileADeliveryWaitsForTheEngineRampsThatBlockFromSilence)
{
    HubRig rig;
    rig.hub.startFadeIn(4, 48000.0f);
    for (int block = 0; block < 60; ++block) {
        auto b = rig.block(1.0f, 1024);
        rig.hub.deliverBlock(4, 2, b.data(), 1024, 1024, 0, 0, 0);
    }
    ASSERT_GE(rig.hub.fadeGain[4].load(), 1.0f);
    rig.engine.whileLocking = [&] { rig.hub.startFadeIn(4, 48000.0f); };
    auto b = rig.block(1.0f, 1024);
    rig.hub.deliverBlock(4, 2, b.data(), 1024, 1024, 0, 0, 0);
    const auto& c = rig.engine.calls.back();
    EXPECT_FLOAT_EQ(c.left[0], 1.0f / 48000.0f);
    EXPECT_NEAR(c.right[1023], 1024.0f / 48000.0f, 1e-6f);

    // The collect thread's delivery, the fade and its restarts included, takes nothing from the heap.
    rig.engine.keepCalls = false;
    HeapCallCounter counter;
    for (int block = 0; block < 20; ++block)
        rig.hub.deliverBlock(4, 2, b.data(), 1024, 1024, 0, 0, 0);
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
}

TEST(IoHubDelivery, TheTailAfterTheCommittedFramesIsRampedWithoutStoring)
{
    HubRig rig;
    rig.hub.fadeGain[0] = 0.5f;
    rig.hub.fadeStep[0] = 0.001f;
    auto b = rig.block(1.0f, 256);
    rig.hub.deliverBlock(0, 2, b.data(), 0, 256, 0, 0, 0);
    EXPECT_EQ(rig.hub.fadeGain[0].load(), 0.5f);
    EXPECT_NEAR(rig.engine.calls.back().left[0], 0.501f, 1e-5f);
    EXPECT_NEAR(rig.engine.calls.back().left[255], 0.756f, 1e-4f);
}

// The fade works on both planes of the delivery block, a one-channel block's second plane too,
// and a block of no channels is faded and delivered as well (the engine gets its count of 0).
TEST(IoHubDelivery, TheFadeTakesBothPlanesWhateverTheChannelCount)
{
    for (int32_t channels : {0, 1, 2}) {
        HubRig rig;
        rig.hub.fadeGain[4] = 0.5f;
        rig.hub.fadeStep[4] = 0.25f;
        auto b = rig.block(1.0f, 4);
        rig.hub.deliverBlock(4, channels, b.data(), 4, 4, 0, 0, 0);
        for (int i = 0; i < 4; ++i) {
            const float g = i < 1 ? 0.75f : 1.0f;
            EXPECT_EQ(b[i], g) << channels << " channels, frame " << i;
            EXPECT_EQ(b[kPlane + i], g) << channels << " channels, frame " << i;
        }
        EXPECT_EQ(rig.hub.fadeGain[4], 1.0f) << channels << " channels";
        ASSERT_EQ(rig.engine.calls.size(), 1u) << channels << " channels";
        EXPECT_EQ(rig.engine.calls.back().channels, channels);
    }
}

// The FM output's write offset moves on by the hub's placement, its offset times its scale
// truncated toward zero, whether or not the delivery is thinned, and before the shift divides it
// (an arithmetic right shift, so a negative offset rounds toward minus infinity); the other
// outputs keep the caller's.
TEST(IoHubDelivery, TheFmOutputsPlacementMovesItsWriteOffset)
{
    struct Case {
        int kind;
        float offset, scale;
        int32_t shift, writeOffset, placed;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case c : {Case{0, 100.0f, 0.5f, 1, 400, 225}, Case{0, -2.5f, 1.0f, 1, 400, 199},
                         Case{0, 7.9f, 1.0f, 2, 400, 101}, Case{0, 100.0f, 1.0f, 0, 400, 500},
                         Case{4, 100.0f, 1.0f, 1, 400, 200}, Case{0, nan, 1.0f, 1, 400, 200},
                         Case{0, 3.0e9f, 1.0f, 1, 400, 200}, Case{0, 0.0f, 1.0f, 1, -3, -2},
                         Case{0, -7.0f, 1.0f, 2, 0, -2}, Case{3, 0.0f, 1.0f, 2, -5, -2},
                         Case{4, 0.0f, 1.0f, 1, -1, -1},  Case{0, -2.5f, 1.0f, 0, 400, 398},
                         Case{4, 100.0f, 1.0f, 0, 400, 400}}) {
        HubRig rig;
        rig.hub.fmOutputOffset = c.offset;
        rig.hub.fmOutputOffsetScale = c.scale;
        auto b = rig.block(1.0f, 64);
        rig.hub.deliverBlock(c.kind, 2, b.data(), 64, 64, c.writeOffset, 0, c.shift);
        ASSERT_EQ(rig.engine.calls.size(), 1u);
        EXPECT_EQ(rig.engine.calls[0].writeOffset, c.placed)
            << c.kind << " " << c.offset << " x " << c.scale << " at " << c.writeOffset << " >> " << c.shift;
    }
}

// A total not above the count (the dry input's 0) means a block without provisional frames: its
// committed frames are faded, cleaned and thinned as any block's, and the engine gets no tail.
TEST(IoHubDelivery, ATotalNotAboveTheCountDeliversTheCommittedFramesWithoutTail)
{
    ScopedCheckLog log;
    for (int32_t shift : {0, 1}) {
        HubRig rig;
        rig.hub.fadeGain[4] = 0.5f;
        rig.hub.fadeStep[4] = 0.001f;
        auto b = rig.block(1.0f, 64);
        b[0] = std::numeric_limits<float>::quiet_NaN();
        b[2] = 3.0f;
        rig.hub.deliverBlock(4, 2, b.data(), 64, 0, 64, 0, shift);
        ASSERT_EQ(rig.engine.calls.size(), 1u) << "shift " << shift;
        const auto& c = rig.engine.calls.back();
        EXPECT_EQ(c.frames, 64 >> shift);
        EXPECT_EQ(c.blockFrames, 0) << "no provisional frames";
        EXPECT_EQ(c.writeOffset, 64 >> shift);
        EXPECT_NEAR(rig.hub.fadeGain[4].load(), 0.564f, 1e-5f) << "the committed frames move the fade on";
        EXPECT_EQ(c.left[0], 0.0f) << "a NaN never reaches a device";
        EXPECT_NEAR(c.left[1], shift == 0 ? 0.502f : 3.0f * 0.503f, 1e-5f);
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST(IoHubDelivery, TheSlowFadeRequestEndsOnceAGainIsAboveOneTenth)
{
    HubRig rig;
    rig.hub.slowFadePending = true;
    rig.hub.startFadeIn(4, 1000.0f);
    EXPECT_FLOAT_EQ(rig.hub.fadeStep[4].load(), 0.0001f) << "ten seconds while the slow fade is asked for";
    // Blocks of 256 frames: the gain passes 0.1 in the fourth (0.0768 after three, 0.1024 after four).
    for (int blocks = 1; blocks <= 4; ++blocks) {
        auto b = rig.block(1.0f, 256);
        rig.hub.deliverBlock(4, 2, b.data(), 256, 256, 0, 0, 0);
        EXPECT_EQ(rig.hub.slowFadePending.load(), blocks < 4) << "gain " << rig.hub.fadeGain[4].load();
    }
}

TEST(IoHubDelivery, ARateShiftThinsTheBlockAndEveryCount)
{
    HubRig rig;
    std::vector<float> b(2 * kPlane, 0.0f);
    for (int i = 0; i < 4096; ++i) {
        b[i] = static_cast<float>(i);
        b[kPlane + i] = -static_cast<float>(i);
    }
    rig.hub.deliverBlock(0, 2, b.data(), 4096, 4096, 400, 0, 2);
    const auto& c = rig.engine.calls.back();
    EXPECT_EQ(c.frames, 1024);
    EXPECT_EQ(c.blockFrames, 1024);
    EXPECT_EQ(c.writeOffset, 100);
    EXPECT_EQ(c.left[1], 4.0f);
    EXPECT_EQ(c.left[1023], 4092.0f);
    EXPECT_EQ(c.right[2], -8.0f);
}

// The FM output's channel delay: the delayed channel's committed frames pass through a ring as
// long as the delay (rounded to the nearest sample), inverted on request, and the ring's place
// carries over to the next block; the other channel, the tail and the other kinds stay as they are.
TEST(IoHubDelivery, TheFmChannelDelayShiftsOneChannelAcrossBlocks)
{
    struct Case {
        const char* name;
        int kind;
        bool on;
        bool invert;
        float delay;
        int32_t channel;
        // Where sample i of the delayed channel (value i + 1) shows in the two blocks of 4
        // committed frames, and the sign it has there; 0 for none.
        int shift;
        float sign;
    };
    const Case cases[] = {
        {"three samples", 0, true, false, 2.6f, 1, 3, 1.0f},
        {"left channel", 0, true, false, 2.4f, 0, 2, 1.0f},
        {"inverted", 0, true, true, 1.0f, 1, 1, -1.0f},
        {"inverting only", 0, true, true, 0.0f, 1, 1, -1.0f},
        {"zero without invert", 0, true, false, 0.2f, 1, 0, 1.0f},
        {"too long", 0, true, false, 384000.0f, 1, 0, 1.0f},
        {"channel not in the block", 0, true, false, 2.0f, 2, 0, 1.0f},
        {"switched off", 0, false, true, 2.0f, 1, 0, 1.0f},
        {"not the FM output", 4, true, false, 2.0f, 1, 0, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HubRig rig;
        rig.hub.fmChannelDelayOn = c.on;
        rig.hub.fmChannelInvert = c.invert;
        rig.hub.fmChannelDelay = c.delay;
        rig.hub.fmDelayedChannel = c.channel;
        std::vector<float> delayed, other;
        for (int b = 0; b < 2; ++b) {
            std::vector<float> block(2 * kPlane, 0.0f);
            for (int i = 0; i < 6; ++i) {
                block[i] = c.channel == 0 ? static_cast<float>(4 * b + i + 1) : 100.0f;
                block[kPlane + i] = c.channel == 0 ? 100.0f : static_cast<float>(4 * b + i + 1);
            }
            rig.hub.deliverBlock(c.kind, 2, block.data(), 4, 6, 0, 0, 0);
            const auto& call = rig.engine.calls.back();
            const auto& d = c.channel == 0 ? call.left : call.right;
            const auto& o = c.channel == 0 ? call.right : call.left;
            delayed.insert(delayed.end(), d.begin(), d.begin() + 4);
            other.insert(other.end(), o.begin(), o.end());
            // The provisional tail is never delayed.
            EXPECT_EQ(d[4], static_cast<float>(4 * b + 5));
        }
        for (int i = 0; i < 8; ++i) {
            const float expected = i < c.shift ? 0.0f : c.sign * static_cast<float>(i - c.shift + 1);
            EXPECT_EQ(delayed[i], c.channel < 2 ? expected : static_cast<float>(i + 1)) << i;
        }
        for (float v : other)
            EXPECT_EQ(v, 100.0f);
    }

    // The delay runs on the collect thread: its line is the hub's own, and a delivery through it
    // takes nothing from the heap.
    HubRig rig;
    rig.hub.fmChannelDelayOn = true;
    rig.hub.fmChannelInvert = true;
    rig.hub.fmChannelDelay = 480.0f;
    rig.hub.fmDelayedChannel = 1;
    rig.engine.keepCalls = false;
    std::vector<float> block(2 * kPlane, 0.5f);
    HeapCallCounter counter;
    for (int b = 0; b < 20; ++b)
        rig.hub.deliverBlock(0, 2, block.data(), 4, 6, 0, 0, 0);
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
}

TEST(IoHubDelivery, NothingButFiniteSamplesReachesTheEngine)
{
    HubRig rig;
    auto b = rig.block(3.0f, 8);
    b[1] = std::numeric_limits<float>::quiet_NaN();
    b[2] = std::numeric_limits<float>::infinity();
    b[kPlane + 3] = -std::numeric_limits<float>::infinity();
    rig.hub.deliverBlock(4, 2, b.data(), 8, 8, 0, 0, 0);
    const auto& c = rig.engine.calls.back();
    EXPECT_EQ(c.left, (std::vector<float>{3, 0, 0, 3, 3, 3, 3, 3}));
    EXPECT_EQ(c.right, (std::vector<float>{3, 3, 3, 0, 3, 3, 3, 3}));
}

// A block the engine's mutex is not had for is dropped after its ramp: the fade moves on by its
// committed frames and a gain above 0.1 ends the slow-fade request, as for a delivered block.
TEST(IoHubDelivery, ABusyEngineMutexDropsTheBlockAfterItsRamp)
{
    HubRig rig;
    rig.engine.mutexFree = false;
    rig.hub.fadeGain[4] = 0.0f;
    rig.hub.fadeStep[4] = 0.01f;
    rig.hub.slowFadePending = true;
    auto b = rig.block(1.0f, 64);
    rig.hub.deliverBlock(4, 2, b.data(), 32, 64, 0, 0, 0);
    EXPECT_TRUE(rig.engine.calls.empty());
    EXPECT_EQ(rig.hub.droppedBlocks(), 1);
    EXPECT_EQ(rig.engine.droppedTold, 1) << "the engine counts the lost block with the road's other losses";
    EXPECT_NEAR(rig.hub.fadeGain[4].load(), 0.32f, 1e-5f) << "the committed frames move the fade on";
    EXPECT_NEAR(b[63], 0.64f, 1e-5f) << "the tail is ramped from there";
    EXPECT_FALSE(rig.hub.slowFadePending.load()) << "a gain above 0.1 ends the slow-fade request";
}

TEST(IoHubDelivery, WithoutAnEngineRecordTheBlockIsRampedAndDropped)
{
    HubRig rig;
    EXPECT_EQ(rig.hub.engineRecord(), &rig.engine);
    rig.hub.setEngine(nullptr);
    EXPECT_EQ(rig.hub.engineRecord(), nullptr);
    rig.hub.fadeGain[4] = 0.0f;
    rig.hub.fadeStep[4] = 0.01f;
    auto b = rig.block(1.0f, 10);
    rig.hub.deliverBlock(4, 2, b.data(), 10, 10, 0, 0, 0);
    EXPECT_TRUE(rig.engine.calls.empty());
    EXPECT_FLOAT_EQ(rig.hub.fadeGain[4].load(), 0.1f) << "the fade goes on while no engine takes blocks";
}

TEST(IoHubDelivery, ArgumentsOutsideTheTablesAreRefused)
{
    ScopedCheckLog log;
    HubRig rig;
    auto b = rig.block(1.0f, 64);
    rig.hub.deliverBlock(6, 2, b.data(), 64, 64, 0, 0, 0);
    rig.hub.deliverBlock(-1, 2, b.data(), 64, 64, 0, 0, 0);
    rig.hub.deliverBlock(4, 3, b.data(), 64, 64, 0, 0, 0);
    rig.hub.deliverBlock(4, 2, b.data(), 64, kPlane + 1, 0, 0, 0);
    rig.hub.deliverBlock(4, 2, b.data(), kPlane + 1, 0, 0, 0, 0);
    rig.hub.deliverBlock(4, 2, b.data(), 64, -1, 0, 0, 0);
    rig.hub.deliverBlock(4, 2, b.data(), 64, 64, 0, 0, 3);
    EXPECT_TRUE(rig.engine.calls.empty());
    EXPECT_EQ(log.lines().size(), 7u);
}

class FakeTarget : public SoundCardInstanceRecord {
public:
    int32_t slot = 2;
    bool statusText = false;
    bool device = true;
    int32_t stream = 0;
    bool answer = true;
    int32_t count = 512;
    int32_t sum = 256;
    bool idle = false;
    int restarts = 0;
    std::string errorText;
    std::string lastError;

    int32_t engineSlot() const override { return slot; }
    bool hasStatusText() const override { return statusText; }
    bool hasDevice() const override { return device; }
    int32_t streamIndex() const override { return stream; }
    bool queryFill(int32_t& c, int32_t& s, bool& i) override
    {
        c = count;
        s = sum;
        i = idle;
        return answer;
    }
    void requestRestart() override { ++restarts; }
    const char* deviceErrorText() const override { return errorText.c_str(); }
    void setLastError(const char* text) override { lastError = text; }
};

TEST(IoHubBufferFill, StatusCodesByConnectionType)
{
    IoHub hub;
    struct Case {
        int32_t type, callerStatus, status;
    };
    for (const Case& c : {Case{0, 0, -1}, Case{1, 0, -2}, Case{2, 0, -7}, Case{4, 0, -3}, Case{3, 0, 0},
                          Case{5, -5, -5}}) {
        FakeTarget target;  // slot 2: the normal output, kind 4
        hub.ioState[4] = c.type;
        float fill = -1.0f;
        int32_t status = c.callerStatus;
        EXPECT_TRUE(hub.bufferFill(target, fill, status));
        EXPECT_EQ(status, c.status) << "type " << c.type;
        EXPECT_FLOAT_EQ(fill, 0.25f) << "256 of two blocks of 512";
    }
}

TEST(IoHubBufferFill, NoAnswerGivesIdleOrMinusThreeAndLeavesTheFill)
{
    IoHub hub;
    struct Case {
        bool statusText, answer, idle;
        int32_t type, callerStatus, status;
    };
    // The connection type sets the code before the answer is looked at, so a caller's -5 is kept
    // only where the type leaves the code alone (or a status text skips it).
    for (const Case& c : {Case{true, true, false, 0, 0, -3}, Case{true, true, false, 0, -5, -5},
                          Case{false, false, true, 0, 0, 0}, Case{false, false, false, 0, 0, -3},
                          Case{false, false, false, 0, -5, -3}, Case{false, false, false, 3, -5, -5}}) {
        FakeTarget target;
        target.statusText = c.statusText;
        target.answer = c.answer;
        target.idle = c.idle;
        hub.ioState[4] = c.type;
        float fill = 0.75f;
        int32_t status = c.callerStatus;
        EXPECT_FALSE(hub.bufferFill(target, fill, status));
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(fill, 0.75f);
    }
    hub.ioState[4] = 0;
    FakeTarget zeroCount;
    zeroCount.count = 0;
    zeroCount.sum = 1;
    float fill = 0.0f;
    int32_t status = 0;
    EXPECT_TRUE(hub.bufferFill(zeroCount, fill, status));
    EXPECT_FLOAT_EQ(fill, 50000.0f) << "a count of 0 divides by 0.00001";
}

TEST(SoundCardInstanceRecord, ARestartKeepsTheDeviceErrorForDisplay)
{
    FakeTarget target;
    target.errorText = "Device timed out";
    target.requestDeviceRestart();
    EXPECT_EQ(target.restarts, 1);
    EXPECT_EQ(target.lastError, "Device timed out");
    FakeTarget quiet;
    quiet.requestDeviceRestart();
    EXPECT_EQ(quiet.lastError, "");
    FakeTarget none;
    none.device = false;
    none.requestDeviceRestart();
    EXPECT_EQ(none.restarts, 0);
}

} // namespace

namespace {

TEST(IoHubDefaults, TheConnectionsAfterInitialisation)
{
    for (int32_t instance : {0, 3}) {
        IoHub hub(instance);
        const int32_t ids[6] = {-2, -2, -1, -1, -1, -400000};
        const int32_t classes[6] = {0, 0, 0, 0, 0, 4};
        const bool enabled[6] = {false, false, true, false, true, false};
        const float buffers[6] = {1.0f, 0.08f, 0.0f, 0.0f, 1.0f, 1.0f};
        for (int k = 0; k < IoHub::kKinds; ++k) {
            EXPECT_EQ(hub.deviceId[k], ids[k]) << k;
            EXPECT_EQ(hub.deviceClass[k], classes[k]) << k;
            EXPECT_EQ(hub.connectionEnabled[k].load(), enabled[k]) << k;
            EXPECT_EQ(hub.connectionBufferMs[k].load(), buffers[k]) << k;
            EXPECT_EQ(hub.sampleRate[k], 44100) << k;
            EXPECT_TRUE(hub.connectionOpen[k]);
            EXPECT_TRUE(hub.connectionAllowed[k].load());
            EXPECT_EQ(hub.blockSize[k], 1024);
            EXPECT_EQ(hub.restartAbove[k].load(), 2.0f);
            EXPECT_EQ(hub.appliedDeviceId[k], -1);
            EXPECT_EQ(hub.appliedBufferSize[k].load(), -1.0f);
            EXPECT_EQ(hub.appliedBlockSize[k], 1024);
            // Positions 0 to 4 get the instance's pair, the streaming output none.
            EXPECT_EQ(hub.asioChannels[k][0], k < 5 ? 2 * instance : -1) << k;
            EXPECT_EQ(hub.asioChannels[k][1], k < 5 ? 2 * instance + 1 : -1) << k;
        }
        EXPECT_EQ(hub.deliveryGain[0].load(), 0.707f);
        EXPECT_EQ(hub.deliveryGain[1].load(), 0.5f);
        EXPECT_EQ(hub.deliveryGain[4].load(), 1.0f);
        EXPECT_EQ(hub.latencyOverride[2], 0.3f);
        EXPECT_EQ(hub.asioDevice, -1) << "no ASIO driver on this system";
        EXPECT_EQ(hub.appliedAsioDevice, -1);
        EXPECT_TRUE(hub.deviceRefreshRequest.load());
        EXPECT_STREQ(hub.streamChain[0], IoHubDefaults::kStreamChain);
        EXPECT_STREQ(hub.streamChain[4], IoHubDefaults::kStreamChain);
        EXPECT_EQ(std::string(hub.streamChain[0]).size(), 113u);
        EXPECT_STREQ(hub.streamChain[1], "");
        EXPECT_STREQ(hub.streamChain[5], "");
        EXPECT_STREQ(hub.streamTextC[5], "source");
        EXPECT_EQ(hub.streamParam1[5], 3);
        EXPECT_TRUE(hub.streamFlagA[5]);
        EXPECT_EQ(hub.streamParam1[4], -1);
        EXPECT_EQ(hub.streamLevel[4], -1.0f);
        EXPECT_EQ(hub.streamParam5[4], -1);
        EXPECT_EQ(hub.streamUntouchedA[5], 320);
        EXPECT_EQ(hub.streamLevel[5], 1.0f) << "the streaming output's own level";
        EXPECT_EQ(hub.outputResampler.control.kernelLength.load(), 6) << "set after the resampler's own reset";
        EXPECT_EQ(hub.outputResampler.control.appliedRatio.load(), 0.0f);
        EXPECT_EQ(hub.instanceNumber, instance);
        // The state fields init resets without a reader of their own.
        EXPECT_EQ(hub.statusSpare, 0);
        for (uint8_t b : hub.activeSpare)
            EXPECT_EQ(b, 0);
        EXPECT_EQ(hub.initByteA, 0);
        EXPECT_EQ(hub.initValueA, 0.0f);
        EXPECT_EQ(hub.initByteB, 1);
        EXPECT_EQ(hub.outputTargets, nullptr);
        EXPECT_EQ(hub.initWordA, -1);
        EXPECT_EQ(hub.initCounterA, 0);
        EXPECT_EQ(hub.initByteC, 0);
        EXPECT_EQ(hub.initWordB, 0);
        EXPECT_EQ(hub.initBytesD[0] + hub.initBytesD[1], 0);
    }
}

TEST(IoHubDefaults, ASecondResetRestoresTheWantedValuesAndLeavesTheAppliedOnes)
{
    IoHub hub(0);
    hub.deliveryGain[4] = 0.25f;
    hub.deviceId[2] = 7;
    hub.delayLine()[100] = 3.0f;
    hub.delayWritePosition = 100;
    hub.active[2] = true;
    hub.restartProgress[4] = 0.5f;
    hub.appliedBlockSize[2] = 256;
    hub.deviceRefreshRequest = false;
    EXPECT_FALSE(hub.restartRequest.load()) << "after construction";
    hub.restartRequest = true;
    hub.resetConnections();
    EXPECT_FALSE(hub.restartRequest.load()) << "the reset drops a restart request";
    EXPECT_EQ(hub.deliveryGain[4].load(), 1.0f);
    EXPECT_EQ(hub.deviceId[2], -1);
    EXPECT_EQ(hub.delayLine()[100], 0.0f);
    EXPECT_EQ(hub.delayWritePosition, 0);
    EXPECT_TRUE(hub.deviceRefreshRequest.load()) << "the engine pushes every connection again";
    EXPECT_TRUE(hub.active[2].load()) << "the reset leaves what the engine keeps";
    EXPECT_EQ(hub.restartProgress[4].load(), 0.5f) << "the restart statistics stay";
    EXPECT_EQ(hub.appliedBlockSize[2], 256);
}

TEST(IoHubDefaults, AnInitialisationAgainSwitchesEveryOutputOff)
{
    IoHub hub(0);
    for (int k = 0; k < IoHub::kKinds; ++k)
        hub.enabled[k] = true;
    hub.init(0);
    for (int k = 0; k < IoHub::kKinds; ++k)
        EXPECT_FALSE(hub.enabled[k].load()) << k;
}

// The connection reset switches every kind's watchdog off with thresholds 0.0 and 2.0 and leaves
// its restart statistics (latched flags, time out of range, progress, restart flags); only init
// clears them.
TEST(IoHubDefaults, TheResetSwitchesTheWatchdogsOffAndLeavesTheirStatistics)
{
    IoHub hub(0);
    for (int k = 0; k < IoHub::kKinds; ++k) {
        hub.autoRestart[k] = true;
        hub.restartBelow[k] = 0.4f;
        hub.restartAbove[k] = 1.6f;
        hub.outOfRangeSeconds[k] = 3.5f;
        hub.belowLatched[k] = true;
        hub.aboveLatched[k] = true;
        hub.restartedAfterUnderflow[k] = true;
        hub.restartedAfterOverflow[k] = true;
        hub.restartProgress[k] = 0.75f;
    }
    hub.resetConnections();
    for (int k = 0; k < IoHub::kKinds; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(hub.autoRestart[k].load());
        EXPECT_EQ(hub.restartBelow[k].load(), 0.0f);
        EXPECT_EQ(hub.restartAbove[k].load(), 2.0f);
        EXPECT_EQ(hub.outOfRangeSeconds[k].load(), 3.5f);
        EXPECT_TRUE(hub.belowLatched[k].load());
        EXPECT_TRUE(hub.aboveLatched[k].load());
        EXPECT_TRUE(hub.restartedAfterUnderflow[k].load());
        EXPECT_TRUE(hub.restartedAfterOverflow[k].load());
        EXPECT_EQ(hub.restartProgress[k].load(), 0.75f);
    }
    hub.init(0);
    for (int k = 0; k < IoHub::kKinds; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(hub.outOfRangeSeconds[k].load(), 0.0f);
        EXPECT_FALSE(hub.belowLatched[k].load());
        EXPECT_FALSE(hub.aboveLatched[k].load());
        EXPECT_FALSE(hub.restartedAfterUnderflow[k].load());
        EXPECT_FALSE(hub.restartedAfterOverflow[k].load());
        EXPECT_EQ(hub.restartProgress[k].load(), 0.0f);
    }
}

// A connection's application takes its wanted values into the applied copies when any of them
// differs, and reports that; the same values again report nothing. The ASIO driver and block size
// likewise.
TEST(IoHubDefaults, AnApplicationTakesTheWantedValuesThatDiffer)
{
    IoHub hub(0);
    hub.connectionEnabled[4] = true;
    ASSERT_TRUE(hub.applyConnection(4, 1.0f)) << "nothing applied yet";
    EXPECT_FALSE(hub.applyConnection(4, 1.0f));
    EXPECT_TRUE(hub.appliedOpen[4]);
    EXPECT_EQ(hub.appliedSampleRate[4], hub.sampleRate[4]);
    EXPECT_EQ(hub.appliedDeviceId[4], hub.deviceId[4]);
    const struct {
        const char* what;
        std::function<void(IoHub&)> change;
        std::function<bool(const IoHub&)> applied;
    } cases[] = {
        {"device", [](IoHub& h) { h.deviceId[4] = 7; }, [](const IoHub& h) { return h.appliedDeviceId[4] == 7; }},
        {"rate", [](IoHub& h) { h.sampleRate[4] = 96000; },
         [](const IoHub& h) { return h.appliedSampleRate[4] == 96000; }},
        {"channels", [](IoHub& h) { h.asioChannels[4][1] = 5; },
         [](const IoHub& h) { return h.appliedAsioChannels[4][1] == 5; }},
        {"alternative channels",
         [](IoHub& h) {
             h.alternativeAsioChannels[4][0] = 9;
             h.alternativeChannelSet = true;
         },
         [](const IoHub& h) { return h.appliedAsioChannels[4][0] == 9; }},
        {"overrule", [](IoHub& h) { h.blockSizeOverrule[4] = 2; },
         [](const IoHub& h) { return h.appliedBlockSizeOverrule[4] == 2; }},
        {"block size", [](IoHub& h) { h.blockSize[4] = 256; },
         [](const IoHub& h) { return h.appliedBlockSize[4] == 256; }},
        {"latency", [](IoHub& h) { h.currentLatency[4] = 0.3f; },
         [](const IoHub& h) { return h.appliedLatency[4] == 0.3f; }},
        {"parameter", [](IoHub& h) { h.connectionParameter[4] = 3; },
         [](const IoHub& h) { return h.appliedConnectionParameter[4] == 3; }},
        {"stream parameter", [](IoHub& h) { h.streamParam2[4] = 4; },
         [](const IoHub& h) { return h.appliedStreamParams[4][1] == 4; }},
        {"chain", [](IoHub& h) { std::snprintf(h.streamChain[4], sizeof h.streamChain[4], "%s", "#std"); },
         [](const IoHub& h) { return std::string(h.appliedStreamChain[4]) == "#std"; }},
        {"switched off", [](IoHub& h) { h.connectionEnabled[4] = false; },
         [](const IoHub& h) { return !h.appliedOpen[4]; }},
    };
    for (const auto& c : cases) {
        c.change(hub);
        EXPECT_TRUE(hub.applyConnection(4, 1.0f)) << c.what;
        EXPECT_TRUE(c.applied(hub)) << c.what;
        EXPECT_FALSE(hub.applyConnection(4, 1.0f)) << c.what << ", again";
    }
    EXPECT_TRUE(hub.applyConnection(4, 0.5f)) << "the buffer";
    EXPECT_EQ(hub.appliedBufferSize[4].load(), 0.5f);
    EXPECT_FALSE(hub.applyConnection(6, 1.0f)) << "no such connection";

    hub.asioDevice = 1;
    EXPECT_TRUE(hub.applyAsioDriver());
    EXPECT_EQ(hub.appliedAsioDevice, 1);
    EXPECT_FALSE(hub.applyAsioDriver());
    hub.asioBlockSize = 128;
    EXPECT_TRUE(hub.applyAsioDriver());
    EXPECT_EQ(hub.appliedAsioBlockSize, 128);
    hub.forgetAppliedConnections();
    EXPECT_TRUE(hub.applyConnection(4, 0.5f)) << "forgotten";
    EXPECT_TRUE(hub.applyAsioDriver()) << "forgotten";
}

// The ASIO driver in use starts at the list's first driver when the list holds one, else at none
// (-1); the hub built for the program reads the process's list, which is empty on this system.
TEST(IoHubDefaults, TheAsioDriverInUseIsTheFirstListedOrNone)
{
    EXPECT_EQ(IoHub(0).asioDevice, -1) << "no ASIO driver on this system";
    for (const auto& [drivers, expected] : {std::pair{std::vector<std::string>{}, -1},
                                            {std::vector<std::string>{"Card"}, 0},
                                            {std::vector<std::string>{"Card", "Other"}, 0}}) {
        FakeAsioRegistry registry;
        registry.names = drivers;
        const AsioDriverCatalog catalog(registry);
        auto hub = std::make_unique<IoHub>(0);
        hub->asioDevice = 5;
        hub->init(0, catalog);
        EXPECT_EQ(hub->asioDevice, expected) << drivers.size() << " drivers";
    }
}

// A second init brings the normal output's resampler back to its state when built: the control
// fields and read-outs, the work areas and ring, the sinc table, the rebuild request; then the
// kernel length 6.
TEST(IoHubDefaults, ASecondInitResetsTheOutputResamplerInPlace)
{
    auto hub = std::make_unique<IoHub>(0);
    DriftResampler& r = hub->outputResampler;
    const DriftResampler* before = &r;
    r.control.mode = 1;
    r.control.correctionGain = 0.5f;
    r.control.adaptState = 2.0f;
    r.control.startupGain = 0.7f;
    r.control.maxDeviation = 0.2f;
    r.control.ratioMargin = 0.3f;
    r.control.fillOffset = 0.4f;
    r.control.ratioEstimate = 1.5f;
    r.control.correction = 1.5f;
    r.control.inputRatio = 1.5f;
    r.control.appliedToCorrection = 1.5f;
    r.control.active = 1;
    r.control.appliedRatio = 1.5f;
    r.window[3] = 0.5f;
    r.sincTable[0] = 0.5f;
    r.sincTable[DriftResampler::kKernelCentre] = 0.5f;
    r.ratioHistory[5] = 0.5f;
    r.rebuildKernel = 0;
    r.lastKernelLength = 12;
    const float frames[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    r.append(frames, 2);
    hub->init(0);
    EXPECT_EQ(&hub->outputResampler, before) << "in place";
    EXPECT_EQ(r.control.mode.load(), 0);
    EXPECT_EQ(r.control.correctionGain.load(), 0.005f);
    EXPECT_EQ(r.control.kernelLength.load(), 6);
    EXPECT_EQ(r.control.adaptState.load(), 1.0f);
    EXPECT_EQ(r.control.startupGain.load(), 0.1f);
    EXPECT_EQ(r.control.maxDeviation.load(), 0.01f);
    EXPECT_EQ(r.control.ratioMargin.load(), 0.001f);
    EXPECT_EQ(r.control.fillOffset.load(), 0.0f);
    for (const auto* result : {&r.control.ratioEstimate, &r.control.correction, &r.control.inputRatio,
                               &r.control.appliedToCorrection})
        EXPECT_EQ(result->load(), 1.0f);
    EXPECT_EQ(r.control.active.load(), 0);
    EXPECT_EQ(r.control.appliedRatio.load(), 0.0f);
    EXPECT_EQ(r.window[3], 0.0f);
    EXPECT_EQ(r.sincTable[0], -1.0f);
    EXPECT_EQ(r.sincTable[DriftResampler::kKernelCentre], 0.0f);
    EXPECT_EQ(r.ratioHistory[5], 0.0f);
    EXPECT_EQ(r.rebuildKernel, 1);
    EXPECT_EQ(r.lastKernelLength, 0);
    EXPECT_EQ(r.ring.writeIndex, 0);
}

// The defaults on their own give the streaming output its six texts, whatever they held; the
// other connections' texts are not theirs to touch.
TEST(IoHubDefaults, TheDefaultsAloneGiveTheStreamingOutputItsSixTexts)
{
    IoHub hub(0);
    auto texts = [&hub](int k) {
        return std::array<char*, 6>{hub.streamTextA[k], hub.streamTextB[k], hub.streamTextC[k],
                                    hub.streamTextD[k], hub.streamTextE[k], hub.streamTextF[k]};
    };
    for (int k : {4, 5})
        for (char* text : texts(k))
            std::snprintf(text, 2, "x");
    hub.resetConnectionDefaults();
    const char* const expected[6] = {"", "", "source", "", "", ""};
    for (int i = 0; i < 6; ++i) {
        EXPECT_STREQ(texts(5)[static_cast<std::size_t>(i)], expected[i]) << i;
        EXPECT_STREQ(texts(4)[static_cast<std::size_t>(i)], "x") << i;
    }
}

// The defaults on their own (as the teardown runs them) write the allowed flags, the applied
// buffer sizes and the streaming output's untouched group, which are theirs, and leave what the
// first half of the reset writes.
TEST(IoHubDefaults, TheDefaultsAloneWriteTheirOwnGroupsAndLeaveTheFirstHalfs)
{
    IoHub hub(0);
    for (int k = 0; k < IoHub::kKinds; ++k) {
        hub.connectionAllowed[k] = false;
        hub.appliedBufferSize[k] = 0.5f;
        hub.streamUntouchedA[k] = 7;
        hub.streamUntouchedFlag[k] = 1;
        hub.streamUntouchedB[k] = 7;
        hub.deliveryGain[k] = 0.25f;
        hub.connectionBufferMs[k] = 0.25f;
        hub.blockSize[k] = 256;
        hub.streamParam1[k] = 9;
    }
    hub.resetConnectionDefaults();
    for (int k = 0; k < IoHub::kKinds; ++k) {
        EXPECT_TRUE(hub.connectionAllowed[k].load()) << k;
        EXPECT_EQ(hub.appliedBufferSize[k].load(), -1.0f) << k;
        EXPECT_EQ(hub.deliveryGain[k].load(), 0.25f) << k;
        EXPECT_EQ(hub.connectionBufferMs[k].load(), 0.25f) << k;
        EXPECT_EQ(hub.blockSize[k], 256) << k;
    }
    struct Row {
        int kind;
        int32_t a;
        uint8_t flag;
        int32_t b;
        int32_t param1;
    };
    for (const Row& r : {Row{5, 320, 0, 320, 3}, Row{4, 7, 1, 7, 9}, Row{0, 7, 1, 7, 9}}) {
        EXPECT_EQ(hub.streamUntouchedA[r.kind], r.a) << r.kind;
        EXPECT_EQ(hub.streamUntouchedFlag[r.kind], r.flag) << r.kind;
        EXPECT_EQ(hub.streamUntouchedB[r.kind], r.b) << r.kind;
        EXPECT_EQ(hub.streamParam1[r.kind], r.param1) << r.kind;
    }
}

// The hub's own fields lie in the record's order.
TEST(IoHubDefaults, TheFieldsLieInTheRecordsOrder)
{
    auto hub = std::make_unique<IoHub>(0);
    IoHub& h = *hub;
    const void* fields[] = {&h.alternativeChannelSet,
                            &h.asioChannels,
                            &h.alternativeAsioChannels,
                            &h.connectionEnabled,
                            &h.blockSizeOverrule,
                            &h.blockSize,
                            &h.latencyOverrideOn,
                            &h.latencyOverride,
                            &h.currentLatency,
                            &h.connectionParameter,
                            &h.connectionAllowed,
                            &h.active,
                            &h.activeSpare,
                            &h.appliedConnectionParameter,
                            &h.appliedBlockSizeOverrule,
                            &h.appliedBlockSize,
                            &h.appliedLatency,
                            &h.appliedAsioDevice,
                            &h.appliedAsioBlockSize,
                            &h.deliveryGain,
                            &h.secondVolume,
                            &h.separateGain,
                            &h.connectionBufferMs,
                            &h.streamParam1,
                            &h.streamParam2,
                            &h.streamUntouchedA,
                            &h.streamUntouchedFlag,
                            &h.streamUntouchedB,
                            &h.streamLevel,
                            &h.streamParam3,
                            &h.streamParam4,
                            &h.streamTextA,
                            &h.streamParam5,
                            &h.streamTextB,
                            &h.streamTextC,
                            &h.streamTextD,
                            &h.streamFlagA,
                            &h.streamFlagB,
                            &h.streamTextE,
                            &h.streamTextF,
                            &h.streamExtraFlag,
                            &h.deviceClass,
                            &h.ioState,
                            &h.deviceId,
                            &h.sampleRate,
                            &h.streamChain,
                            &h.appliedStreamChain,
                            &h.autoRestart,
                            &h.restartBelow,
                            &h.restartAbove,
                            &h.belowLatched,
                            &h.aboveLatched,
                            &h.outOfRangeSeconds,
                            &h.restartProgress,
                            &h.restartedAfterOverflow,
                            &h.restartedAfterUnderflow,
                            &h.asioDevice,
                            &h.asioBlockSize,
                            &h.outputResampler,
                            &h.fmChannelDelayOn,
                            &h.runFactors,
                            &h.initByteA,
                            &h.breakAwayWarning,
                            &h.slowFadePending,
                            &h.engineInstanceIndex,
                            &h.outputTargets,
                            &h.initByteC,
                            &h.appliedBufferSize,
                            &h.appliedLevel,
                            &h.appliedOpen,
                            &h.deviceRefreshRequest,
                            &h.reconfigurePending,
                            &h.initBytesD,
                            h.delayLine(),
                            &h.delayWritePosition,
                            &h.instanceNumber,
                            &h.statusSpare,
                            &h.closing,
                            &h.stereoRdsWarning,
                            &h.applyHold,
                            &h.lowLatencyAllowed};
    for (std::size_t i = 1; i < std::size(fields); ++i)
        EXPECT_LT(reinterpret_cast<std::uintptr_t>(fields[i - 1]), reinterpret_cast<std::uintptr_t>(fields[i]))
            << "field " << i;
    // The watchdog fields lie in the record's order among themselves, and the output part names
    // the hub's own arrays.
    const OutputHubState& part = h;
    EXPECT_EQ(&part.autoRestart, &h.autoRestart);
    EXPECT_EQ(&part.restartProgress, &h.restartProgress);
    EXPECT_EQ(&part.appliedBufferSize, &h.appliedBufferSize);
    const void* watchdog[] = {&h.autoRestart,     &h.restartBelow,          &h.restartAbove,
                              &h.belowLatched,    &h.aboveLatched,          &h.outOfRangeSeconds,
                              &h.restartProgress, &h.restartedAfterOverflow, &h.restartedAfterUnderflow,
                              &h.appliedBufferSize};
    for (std::size_t i = 1; i < std::size(watchdog); ++i)
        EXPECT_LT(reinterpret_cast<std::uintptr_t>(watchdog[i - 1]), reinterpret_cast<std::uintptr_t>(watchdog[i]))
            << "watchdog field " << i;
    // The delay line is part of the record, between the applied copies and its write position.
    EXPECT_EQ(reinterpret_cast<const char*>(&h.delayWritePosition) - reinterpret_cast<const char*>(h.delayLine()),
              static_cast<std::ptrdiff_t>(IoHubDefaults::kDelayLineSamples * sizeof(float)));
}

TEST(IoHubDefaults, TheTableRowsNameTheConnections)
{
    const char* names[6] = {"FM output", "Low latency output", "Input", "Input 2", "Normal output", "Streaming output"};
    for (int k = 0; k < 6; ++k)
        EXPECT_STREQ(IoHubDefaults::kConnections[k].name, names[k]);
}

// init starts the hub unlinked: a hub initialised again delivers to no engine until one is set,
// and measures no device through the engine's slot table until that is set again.
TEST(IoHubDefaults, InitClearsTheEngineLinkAndTheSlotTable)
{
    struct NoSlots : IoSlotTable {
        bool bufferFill(int32_t, float&, int32_t&) override { return false; }
        SoundCardInstanceRecord* deviceFor(int32_t) override { return nullptr; }
        void requestRestart(int32_t) override {}
    } slots;
    HubRig rig;
    EXPECT_EQ(rig.hub.slotTable.load(), nullptr);
    rig.hub.slotTable.store(&slots);
    ASSERT_EQ(rig.hub.engineRecord(), &rig.engine);
    rig.hub.init(2);
    EXPECT_EQ(rig.hub.engineRecord(), nullptr);
    EXPECT_EQ(rig.hub.slotTable.load(), nullptr);
    auto b = rig.block(100.0f, 64);
    rig.hub.deliverBlock(4, 2, b.data(), 64, 64, 0, 0, 0);
    EXPECT_TRUE(rig.engine.calls.empty());
}

TEST(IoHubDefaults, InitLeavesTheHubsCopyOfTheInputPlacementUnset)
{
    IoHub hub(0);
    EXPECT_EQ(hub.inputPlacementCopy.core, -1);
    EXPECT_EQ(hub.inputPlacementCopy.mask, 0u);
    EXPECT_FALSE(hub.inputPlacementCopy.forced);
    // What a copy taken from a placement in force would hold goes again with the next init.
    hub.inputPlacementCopy = CpuPlacement{3, 0x8, true};
    hub.init(1);
    EXPECT_EQ(hub.inputPlacementCopy.core, -1);
    EXPECT_EQ(hub.inputPlacementCopy.mask, 0u);
    EXPECT_FALSE(hub.inputPlacementCopy.forced);
}

// The low latency output is allowed only while the hub's condition for it holds and the input is
// not on the -500000 device; the other connections keep what they had.
TEST(IoHubConnections, TheLowLatencyOutputIsAllowedWithItsConditionAndNotBesideTheInputOfMinus500000)
{
    const struct {
        int32_t inputDevice;
        bool condition;
        bool allowed;
    } cases[] = {
        {3, true, true},          {3, false, false},        {-500000, true, false},
        {-500000, false, false},  {-499999, true, true},    {-200000, true, true},
    };
    for (const auto& c : cases) {
        IoHub hub(0);
        hub.deviceId[2] = c.inputDevice;
        hub.lowLatencyAllowed = c.condition;
        hub.connectionAllowed[1] = !c.allowed;
        hub.updateLowLatencyAllowed();
        EXPECT_EQ(hub.connectionAllowed[1].load(), c.allowed) << c.inputDevice << " " << c.condition;
        for (int k : {0, 2, 3, 4, 5})
            EXPECT_TRUE(hub.connectionAllowed[k].load()) << k;
    }
}

} // namespace
