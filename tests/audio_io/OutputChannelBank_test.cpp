#include "FakeLinks.h"
#include "tests/support/HeapCallCounter.h"
#include "TestDevice.h"

#include <gtest/gtest.h>

#include "platform/PerfCounter.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <thread>
#include <vector>

namespace {

// A ring of size frames bound to device channels (instance 0, slot, target 0): channel first as
// ring channel 0 and, when given, second as ring channel 1.
void bindStereo(TestDevice& device, OutputRing& ring, int size, int slot, int first, int second = -1)
{
    ring.size = size;
    ring.samples[0].prepare(std::size_t(size));
    ring.samples[1].prepare(std::size_t(size));
    ring.connected = true;
    ring.synced = true;
    for (int channel : {first, second}) {
        if (channel < 0)
            continue;
        device.channels[channel].set({0, slot, 0});
        device.bindRing(channel, &ring, channel == first ? 0 : 1);
    }
}

} // namespace

TEST(OutputChannelBank, NewBankHasNothingAssignedPendingOrBound)
{
    TestDevice device;
    EXPECT_EQ(device.highestChannel.load(), -1);
    EXPECT_FALSE(device.channelCount.isChanged());
    EXPECT_FALSE(device.callbackActive.load());
    for (int c = 0; c < kDeviceChannels; ++c) {
        EXPECT_FALSE(device.channels[c].isChanged());
        EXPECT_EQ(device.channels[c].current(), ChannelAssignment::unassigned());
        EXPECT_EQ(device.rings[c].load(), nullptr);
        EXPECT_EQ(device.ringChannel[c].load(), -1);
    }
    for (int s = 0; s < kIoSlotCount; ++s) {
        EXPECT_FALSE(device.syncedThisPeriod[0][s].load());
        EXPECT_FALSE(device.syncFailed[0][s].load());
    }
}

// The ring's members lie in memory in their documented order, and the additions of this system
// (the period it was sized for, the dropped-block count) follow the last of them.
TEST(OutputRing, MembersLieInTheirOrderWithTheAdditionsLast)
{
    OutputRing ring;
    const std::uintptr_t at[] = {
        reinterpret_cast<std::uintptr_t>(&ring.size),        reinterpret_cast<std::uintptr_t>(&ring.marksEnabled),
        reinterpret_cast<std::uintptr_t>(&ring.latency),     reinterpret_cast<std::uintptr_t>(&ring.targetFill),
        reinterpret_cast<std::uintptr_t>(&ring.readPos),     reinterpret_cast<std::uintptr_t>(&ring.writePos),
        reinterpret_cast<std::uintptr_t>(&ring.fillFresh),   reinterpret_cast<std::uintptr_t>(&ring.fill),
        reinterpret_cast<std::uintptr_t>(&ring.fillState),   reinterpret_cast<std::uintptr_t>(&ring.channel),
        reinterpret_cast<std::uintptr_t>(&ring.samples),     reinterpret_cast<std::uintptr_t>(&ring.marks),
        reinterpret_cast<std::uintptr_t>(&ring.spaceEvent),  reinterpret_cast<std::uintptr_t>(&ring.connected),
        reinterpret_cast<std::uintptr_t>(&ring.synced),      reinterpret_cast<std::uintptr_t>(&ring.waitForSpace),
        reinterpret_cast<std::uintptr_t>(&ring.blockLength), reinterpret_cast<std::uintptr_t>(&ring.droppedBlocks)};
    for (std::size_t i = 1; i < std::size(at); ++i)
        EXPECT_LT(at[i - 1], at[i]) << "member " << i;
}

TEST(OutputRing, FillRuleWrapsOnlyBeyondHalfTheRing)
{
    const struct {
        int write, read, fill;
    } cases[] = {{10, 20, -10}, {10, 70, 40}, {70, 10, 60}, {50, 50, 0}};
    for (const auto& c : cases) {
        OutputRing ring;
        ring.size = 100;
        ring.writePos = c.write;
        ring.readPos = c.read;
        ring.updateFill();
        EXPECT_EQ(ring.fill.load(), c.fill) << c.write << " " << c.read;
        EXPECT_TRUE(ring.fillFresh.load());
    }
}

TEST(OutputChannelBank, PeriodCompletionAdvancesEachSlotsRingOncePerPeriod)
{
    TestDevice device;
    OutputRing stereo;
    OutputRing other;
    OutputRing waiting;
    bindStereo(device, stereo, 100, 2, 0, 1);
    bindStereo(device, other, 50, 4, 2);
    bindStereo(device, waiting, 100, 5, 3);
    waiting.synced = false;
    stereo.readPos = 90;
    other.waitForSpace = true;
    device.syncedThisPeriod[0][3] = true;
    device.msSinceCallback = 400;

    device.completePeriod(10);

    EXPECT_EQ(stereo.readPos.load(), 0);   // 90 + 10 reaches the size: back to 0, advanced once
    EXPECT_EQ(other.readPos.load(), 10);
    EXPECT_EQ(waiting.readPos.load(), 0);  // not synchronised: stays
    EXPECT_TRUE(other.spaceEvent.wait(0));
    EXPECT_FALSE(other.spaceEvent.wait(0)); // exactly one signal
    EXPECT_FALSE(stereo.spaceEvent.isSet());
    EXPECT_FALSE(device.syncedThisPeriod[0][3].load());
    EXPECT_EQ(device.msSinceCallback.load(), 0);
    EXPECT_TRUE(device.callbackSeen.load());
}

TEST(OutputChannelBank, CallbackPlaysRingsClearsWhatItPlayedAndSilencesTheRest)
{
    TestDevice device;
    OutputRing ring;
    // A stereo target on stream channels 2 and 3, served as ring channels 0 and 1.
    bindStereo(device, ring, 8, 2, 2, 3);
    for (int i = 0; i < 8; ++i) {
        ring.samples[0].data()[i] = float(i + 1);
        ring.samples[1].data()[i] = -float(i + 1);
    }
    ring.samples[0].data()[7] = 3.5f; // beyond +-1: passed on unchanged
    ring.readPos = 6;
    ring.writePos = 2;
    std::vector<float> out(4 * 4, 99.0f);

    device.renderPeriod(out.data(), 4, 4);

    const float left[4] = {7.0f, 3.5f, 1.0f, 2.0f}; // wraps at the ring's end
    const float right[4] = {-7.0f, -8.0f, -1.0f, -2.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out[std::size_t(i * 4 + 0)], 0.0f); // channel 0: nothing assigned
        EXPECT_EQ(out[std::size_t(i * 4 + 1)], 0.0f);
        EXPECT_EQ(out[std::size_t(i * 4 + 2)], left[i]);
        EXPECT_EQ(out[std::size_t(i * 4 + 3)], right[i]);
    }
    for (int k : {6, 7, 0, 1})
        EXPECT_EQ(ring.samples[0].data()[k], 0.0f);
    EXPECT_EQ(ring.readPos.load(), 2);
    EXPECT_TRUE(device.callbackActive.load());

    // The writer did not refill: the next pass over the same slots is silent.
    ring.readPos = 6;
    device.renderPeriod(out.data(), 4, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out[std::size_t(i * 4 + 2)], 0.0f);
}

TEST(OutputChannelBank, ACallbackOfNoFramesOnlyRefreshesTheFills)
{
    TestDevice device;
    OutputRing ring;
    bindStereo(device, ring, 100, 2, 0, 1);
    ring.writePos = 30;
    ring.readPos = 10;
    device.msSinceCallback = 700;
    float out[2] = {5.0f, 5.0f};
    device.renderPeriod(out, 0, 2);
    EXPECT_EQ(ring.fill.load(), 20);
    EXPECT_EQ(ring.readPos.load(), 10);
    EXPECT_EQ(device.msSinceCallback.load(), 700);
    EXPECT_EQ(out[0], 5.0f);
}

TEST(OutputChannelBank, TheCallbackAllocatesNothing)
{
    TestDevice device;
    OutputRing ring;
    bindStereo(device, ring, 1024, 2, 0, 1);
    ring.synced = false;
    FakeSyncHost host;
    device.syncHost = &host;
    std::vector<float> out(2 * 256);
    HeapCallCounter counter;
    for (int i = 0; i < 10; ++i)
        device.renderPeriod(out.data(), 256, 2);
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
}

TEST(OutputChannelBank, AConnectedRingIsPlacedBehindWhatThePipelineHoldsOnce)
{
    // The fill the pipeline leaves for the ring: 200 + 1000 - 300 - 50 = 850 (mod 1000), placed
    // behind the writer, which keeps its position; a writer already further on than that is read
    // from the ring's start.
    const struct {
        bool devicesBusy, frameworkBusy;
        int written;
        bool synced, failed;
        int read;
    } cases[] = {
        {false, false, 5, true, false, 155},
        {false, false, 900, true, false, 0},
        {false, false, 0, true, false, 150},
        {true, false, 5, false, false, 77},  // device mutex busy: tried again next period
        {false, true, 5, false, true, 77},   // framework busy: recorded for resetPendingSyncs
    };
    for (const auto& c : cases) {
        TestDevice device;
        FakeSyncHost host;
        host.devicesBusy = c.devicesBusy;
        host.frameworkBusy = c.frameworkBusy;
        host.buffered = 300;
        host.ready = 50;
        device.syncHost = &host;
        OutputRing ring;
        bindStereo(device, ring, 1000, 2, 0, 1);
        ring.synced = false;
        ring.targetFill = 200;
        ring.readPos = 77;
        ring.writePos = c.written;

        ASSERT_NE(device.channelReadPointer(0, nullptr, false), nullptr);
        EXPECT_EQ(ring.synced.load(), c.synced);
        EXPECT_EQ(device.syncFailed[0][2].load(), c.failed);
        EXPECT_EQ(ring.readPos.load(), c.read) << "written " << c.written;
        EXPECT_EQ(ring.writePos.load(), c.written) << "the writer goes on where it is";
        if (c.synced) {
            EXPECT_TRUE(device.syncedThisPeriod[0][2].load());
            EXPECT_FALSE(host.lastRaw); // a stream device is asked for its deliverable frames
        }
    }
}

// A new ring's first frames (the start of a fade-in) are written before the device first reads
// it: they are played after the silence of the fill, in order and whole, not cut off.
TEST(OutputChannelBank, WhatWasWrittenBeforeTheFirstReadIsPlayedAfterTheFillInOrder)
{
    TestDevice device;
    FakeSyncHost host;
    host.buffered = 0;
    host.ready = 0;
    device.syncHost = &host;
    OutputRing ring;
    bindStereo(device, ring, 4096, 2, 0, 1);
    ring.synced = false;
    ring.targetFill = 1024;
    for (int f = 0; f < 300; ++f) {
        ring.samples[0].data()[f] = float(f + 1) / 1000.0f;
        ring.samples[1].data()[f] = -float(f + 1) / 1000.0f;
    }
    ring.writePos = 300;

    std::vector<float> played;
    std::vector<float> out(2 * 256);
    for (int period = 0; period < 6; ++period) {
        device.renderPeriod(out.data(), 256, 2);
        played.insert(played.end(), out.begin(), out.end());
    }
    // 1024 - 300 frames of silence, then the 300 frames as written, then silence again.
    for (int f = 0; f < 6 * 256; ++f) {
        const float expected = f >= 724 && f < 1024 ? float(f - 723) / 1000.0f : 0.0f;
        ASSERT_EQ(played[std::size_t(2 * f)], expected) << "frame " << f;
        ASSERT_EQ(played[std::size_t(2 * f + 1)], -expected) << "frame " << f;
    }
}

// "Restart sound cards" fades the device out before its streams stop, an output switched off
// fades its channel out alone, and a stream whose rate moved goes silent at once: the gain falls
// by the same step on every frame across the periods, to silence, which it keeps, on the channels
// it is for only, and the callback takes nothing from the heap for it.
TEST(OutputChannelBank, AFadeOutLowersEveryFrameToSilenceAcrossPeriods)
{
    const struct {
        const char* what;
        int32_t frames;  // 0: silent at once
        bool channel1Fades;
        void (*begin)(TestDevice&);
        bool (*faded)(const TestDevice&);
        void (*end)(TestDevice&, OutputRing&);
    } cases[] = {
        {"the device's fade-out", 600, true, [](TestDevice& d) { d.beginFadeOut(600); },
         [](const TestDevice& d) { return d.fadedOut(); }, [](TestDevice& d, OutputRing&) { d.endFadeOut(); }},
        {"channel 0's fade-out", 600, false, [](TestDevice& d) { d.beginChannelFadeOut(0, 600); },
         [](const TestDevice& d) { return d.channelFadedOut(0) && !d.channelFadedOut(1); },
         [](TestDevice& d, OutputRing& ring) { d.bindRing(0, &ring, 0); }},
        {"the silence of a moved rate", 0, true, [](TestDevice& d) { d.silenceAtOnce(); },
         [](const TestDevice& d) { return d.fadedOut(); }, [](TestDevice& d, OutputRing&) { d.endFadeOut(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestDevice device;
        OutputRing ring;
        bindStereo(device, ring, 8192, 2, 0, 1);
        std::fill(ring.samples[0].data(), ring.samples[0].data() + 8192, 0.5f);
        std::fill(ring.samples[1].data(), ring.samples[1].data() + 8192, -0.5f);
        std::vector<float> out(2 * 256);
        device.renderPeriod(out.data(), 256, 2);
        EXPECT_EQ(out[510], 0.5f) << "no fade before it is begun";
        EXPECT_FALSE(device.fadingOut());
        EXPECT_FALSE(device.channelFadedOut(0));

        c.begin(device);
        std::vector<float> played;
        played.reserve(4 * out.size());
        HeapCallCounter counter;
        for (int period = 0; period < 4; ++period) {
            device.renderPeriod(out.data(), 256, 2);
            played.insert(played.end(), out.begin(), out.end());
        }
        const HeapCalls calls = counter.calls();
        EXPECT_EQ(calls.total(), 0) << calls;
        for (int f = 0; f < 4 * 256; ++f) {
            const float gain = f < c.frames ? float(c.frames - f) / float(c.frames) : 0.0f;
            ASSERT_NEAR(played[std::size_t(2 * f)], 0.5f * gain, 1e-6f) << "frame " << f;
            ASSERT_NEAR(played[std::size_t(2 * f + 1)], c.channel1Fades ? -0.5f * gain : -0.5f, 1e-6f) << "frame " << f;
        }
        EXPECT_TRUE(c.faded(device));
        c.end(device, ring);
        device.renderPeriod(out.data(), 256, 2);
        EXPECT_EQ(out[0], 0.5f) << "the channel plays as before once the fade-out ends";
    }
}

TEST(OutputChannelBank, ChannelsWithoutAUsableRingGiveNullOrTheSilenceBlock)
{
    TestDevice device;
    OutputRing ring;
    bindStereo(device, ring, 64, 2, 0, 1);
    ring.connected = false;
    uint8_t mark = 0;
    EXPECT_EQ(device.channelReadPointer(0, nullptr, false), nullptr);
    EXPECT_EQ(device.channelReadPointer(5, nullptr, false), nullptr);
    const float* silence = device.channelReadPointer(5, &mark, true);
    ASSERT_NE(silence, nullptr);
    EXPECT_EQ(silence[0], 0.0f);
    EXPECT_EQ(mark, 1);
}

TEST(OutputChannelBank, PendingSyncsAreSettledAndMarkTheCallbackActive)
{
    TestDevice device;
    FakeSyncHost host;
    device.syncHost = &host;
    device.syncFailed[0][4] = true;
    device.syncedThisPeriod[0][4] = true;
    device.resetPendingSyncs();
    EXPECT_EQ(host.givesBack, 1);
    EXPECT_FALSE(device.syncFailed[0][4].load());
    EXPECT_FALSE(device.syncedThisPeriod[0][4].load());
    EXPECT_TRUE(device.callbackActive.load());
}

// The fill report of a ring of 1000 frames aiming at 100: the distance from the read to the write
// position counts as negative beyond 600 (twice the target plus half the rest of the ring), so a
// reader that has overtaken the writer reads as empty, not full. A distance out of 0 .. 200 keeps
// the side the last report found: below 0 while full counts as full, above 200 while empty counts
// as empty. A saved fill is used once instead of the positions.
TEST(OutputChannelBank, FillReportTakesAnOvertakenReaderAsEmptyAndKeepsTheFaultSide)
{
    const struct {
        int read, write;
        bool saved;
        int savedFill, stateBefore, fill, state;
    } cases[] = {
        {0, 50, false, 0, 0, 50, 0},       // in range
        {0, 200, false, 0, 0, 200, 1},     // at twice the target: full
        {0, 0, false, 0, 0, 0, -1},        // at 0: empty
        {0, 600, false, 0, 0, 200, 1},     // far ahead, not yet beyond 600: full
        {0, 601, false, 0, 0, 0, -1},      // beyond 600: the reader is ahead, empty
        {0, 900, false, 0, 0, 0, -1},      // the reader is 100 frames ahead
        {0, 900, false, 0, 1, 200, 1},     // ... while full: full
        {0, 250, false, 0, 0, 200, 1},     // above 200: full
        {0, 250, false, 0, -1, 0, -1},     // ... while empty: empty
        {10, 5, true, -5, 1, 200, 1},      // a saved overtaken fill while full: full
        {10, 5, true, -5, 0, 0, -1},       // ... else empty
    };
    for (const auto& c : cases) {
        TestDevice device;
        device.markRunning();
        OutputRing ring;
        bindStereo(device, ring, 1000, 4, 0);
        ring.targetFill = 100;
        ring.readPos = c.read;
        ring.writePos = c.write;
        ring.fill = c.savedFill;
        ring.fillFresh = c.saved;
        ring.fillState = c.stateBefore;
        int32_t target = -1;
        int32_t fill = -1;
        ASSERT_TRUE(device.channelFillStatus(0, target, fill));
        EXPECT_EQ(target, 100);
        EXPECT_EQ(fill, c.fill) << c.read << " " << c.write << " saved " << c.saved << " state " << c.stateBefore;
        EXPECT_EQ(ring.fillState.load(), c.state) << c.read << " " << c.write << " state " << c.stateBefore;
        EXPECT_FALSE(ring.fillFresh.load());
    }

    // The saved fill counts once; the next report reads the positions.
    TestDevice device;
    device.markRunning();
    OutputRing ring;
    bindStereo(device, ring, 1000, 4, 0);
    ring.targetFill = 100;
    ring.writePos = 80;
    ring.fill = 30;
    ring.fillFresh = true;
    int32_t target = 0;
    int32_t fill = 0;
    ASSERT_TRUE(device.channelFillStatus(0, target, fill));
    EXPECT_EQ(fill, 30);
    ASSERT_TRUE(device.channelFillStatus(0, target, fill));
    EXPECT_EQ(fill, 80);
}

// No fill is reported for a channel without a ring, for a ring not yet in step, or while the
// device does not run.
TEST(OutputChannelBank, FillReportHasNothingWithoutASynchronisedRingOnARunningDevice)
{
    TestDevice device;
    device.markRunning();
    OutputRing ring;
    int32_t target = 7;
    int32_t fill = 7;
    EXPECT_FALSE(device.channelFillStatus(0, target, fill)) << "no ring";
    bindStereo(device, ring, 1000, 4, 0);
    ring.targetFill = 100;
    ring.synced = false;
    EXPECT_FALSE(device.channelFillStatus(0, target, fill)) << "not synchronised";
    ring.synced = true;
    device.startedFlag.set(false);
    EXPECT_FALSE(device.channelFillStatus(0, target, fill)) << "not running";
    EXPECT_EQ(target, 7);
    EXPECT_EQ(fill, 7);
}

// A release on an engine thread unbinds rings while the device calls back: every period plays
// from the ring it checked, never from a second look that finds the channel unbound.
TEST(OutputChannelBank, RingsUnboundWhileTheCallbackPlaysAreNeverReadUnchecked)
{
    TestDevice device;
    OutputRing ring;
    constexpr int kChannels = 8;
    ring.size = 256;
    ring.samples[0].prepare(256);
    ring.samples[1].prepare(256);
    ring.connected = true;
    ring.synced = true;
    for (int c = 0; c < kChannels; ++c) {
        device.channels[c].set({0, 0, 0});
        device.bindRing(c, &ring, c % 2);
    }
    std::atomic<bool> done {false};
    std::thread engine([&] {
        while (!done.load(std::memory_order_acquire))
            for (int c = 0; c < kChannels; ++c) {
                device.bindRing(c, nullptr, -1);
                device.bindRing(c, &ring, c % 2);
            }
    });
    std::vector<float> out(std::size_t(kChannels) * 16);
    for (int period = 0; period < 200000; ++period)
        device.renderPeriod(out.data(), 16, kChannels);
    done.store(true, std::memory_order_release);
    engine.join();
    EXPECT_EQ(device.rings[0].load(), &ring);
}

// A ring's storage is replaced only after a read pass that may still hold it has ended.
TEST(OutputChannelBank, AReadPassUnderWayHoldsTheRingsSetUpBack)
{
    TestDevice device;
    EXPECT_TRUE(device.awaitReadPass(0));
    device.beginReadPass();
    EXPECT_FALSE(device.awaitReadPass(2));
    std::thread callback([&] {
        Sleep(5);
        device.endReadPass();
    });
    EXPECT_TRUE(device.awaitReadPass(5000));
    callback.join();
    std::vector<float> out(2 * 16);
    device.renderPeriod(out.data(), 16, 2);
    EXPECT_TRUE(device.awaitReadPass(0));
}
