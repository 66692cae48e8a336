#include "FakeLinks.h"
#include "tests/support/HeapCallCounter.h"
#include "TestDevice.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(device.framesLastCallback.load(), 4);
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
    EXPECT_EQ(device.framesLastCallback.load(), 0);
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
    const struct {
        bool devicesBusy, frameworkBusy;
        bool synced, failed;
    } cases[] = {
        {false, false, true, false},
        {true, false, false, false}, // device mutex busy: tried again next period
        {false, true, false, true},  // framework busy: recorded for resetPendingSyncs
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
        ring.writePos = 5;

        ASSERT_NE(device.channelReadPointer(0, nullptr, false), nullptr);
        EXPECT_EQ(ring.synced.load(), c.synced);
        EXPECT_EQ(device.syncFailed[0][2].load(), c.failed);
        if (c.synced) {
            EXPECT_EQ(ring.readPos.load(), 0);
            EXPECT_EQ(ring.writePos.load(), (200 + 1000 - 300 - 50) % 1000);
            EXPECT_TRUE(device.syncedThisPeriod[0][2].load());
            EXPECT_FALSE(host.lastRaw); // a stream device is asked for its deliverable frames
        }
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
