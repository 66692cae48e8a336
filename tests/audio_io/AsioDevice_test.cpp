#include "FakeAsio.h"
#include "FakeLinks.h"
#include "FakePortAudio.h"
#include "core/MessageChannel.h"
#include "audio_io/AsioDevice.h"
#include "audio_io/SoundCardEngine.h"
#include "tests/support/HeapCallCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <vector>

namespace {

struct AsioFixture : ::testing::Test {
    AsioFixture()
    {
        registry.names = {"Fake ASIO", "Other driver"};
        host = std::make_unique<AsioIO>(registry);
        device = std::make_unique<AsioDevice>(*host);
        device->driverSelection.setCommitted(0);
    }
    // Requests input channels and output channels (owned by the Normal output).
    void request(std::initializer_list<int> inputs, std::initializer_list<int> outputs)
    {
        for (int c : inputs)
            device->channelValues[c].setCommitted(1);
        for (int c : outputs)
            device->channels[c].setCommitted({0, 2, 0});
    }

    FakeAsioRegistry registry;
    std::unique_ptr<AsioIO> host;
    std::unique_ptr<AsioDevice> device;
};

} // namespace

TEST(AsioIO, TheCatalogueHoldsDisplayNamesAndTheHostStartsUnset)
{
    FakeAsioRegistry registry;
    registry.names = {"Short", std::string(40, 'x'), std::string(31, 'y')};
    AsioIO host(registry);
    ASSERT_EQ(host.catalog().count(), 3);
    EXPECT_EQ(host.catalog().name(1), std::string(28, 'x') + "...");
    EXPECT_EQ(host.catalog().name(2), std::string(31, 'y'));
    EXPECT_EQ(host.catalog().name(3), "");
    EXPECT_EQ(host.blockSize, -1);
    EXPECT_EQ(host.blockSizeInUse.load(), 0);
    EXPECT_EQ(host.driverInputCount, -1);
    EXPECT_EQ(host.driverOutputCount, -1);
    EXPECT_EQ(host.sampleRate, -1.0f);
    EXPECT_FALSE(host.connected.load());
    EXPECT_FALSE(host.driverListCreated());
    EXPECT_EQ(AsioIO::instance().catalog().count(), 0); // no ASIO drivers on this system
    // Until a driver tells about its channels, the records hold nothing: no sample type either.
    for (const AsioChannelInfo& info : host.channelInfos) {
        EXPECT_EQ(info.type, 0);
        EXPECT_EQ(info.channel, 0);
        EXPECT_EQ(info.isInput, 0);
        EXPECT_EQ(info.name[0], '\0');
    }
}

// A new host names no callbacks and no timing log; its period meter waits out its warm-up and its
// rate history is empty.
TEST(AsioIO, TheHostStartsWithoutCallbacksOrTimingLogAndWithAnEmptyMeasurement)
{
    FakeAsioRegistry registry;
    AsioIO host(registry);
    EXPECT_EQ(host.callbacks.bufferSwitch, nullptr);
    EXPECT_EQ(host.callbacks.sampleRateDidChange, nullptr);
    EXPECT_EQ(host.callbacks.asioMessage, nullptr);
    EXPECT_EQ(host.callbacks.bufferSwitchTimeInfo, nullptr);
    EXPECT_FALSE(host.timingLogEnabled);
    EXPECT_EQ(host.timingLog, nullptr);
    EXPECT_EQ(host.periodMeter.warmUp(), 128);
    EXPECT_FALSE(host.periodMeter.full());
    EXPECT_EQ(host.periodMeter.lastRateRatio(), 0.0);
    EXPECT_EQ(host.rateHistory.sum(), 0.0);
    EXPECT_EQ(host.rateHistory.writeIndex(), 0);
    EXPECT_FALSE(host.rateHistory.full());
}

TEST_F(AsioFixture, WithoutADriverSelectedTheOpenFailsAndMarksTheDevice)
{
    for (int selection : {-1, 2}) {
        device->driverSelection.setCommitted(selection);
        device->openAttempts = 0;
        EXPECT_FALSE(device->open());
        EXPECT_EQ(device->errorText.get(), "No ASIO driver selected");
        EXPECT_FALSE(host->driverListCreated());
        EXPECT_TRUE(host->inputChannelOpen[0]); // flagged by every attempt past the running check
        EXPECT_TRUE(device->restartFlag.current());
        EXPECT_FALSE(device->runningFlag.committed());
    }
}

TEST_F(AsioFixture, TheBlockSizeChoiceSelectsTheSizeAndTheRetrySpan)
{
    const struct {
        int choice, size, span;
    } cases[] = {{0, 256, 0}, {-3, 256, 0}, {15, 384, 64}, {40, 4096, 64}};
    for (const auto& c : cases) {
        device->blockSizeChoice.setCommitted(c.choice);
        device->openAttempts = 0;
        ASSERT_TRUE(device->open());
        EXPECT_EQ(host->blockSize, c.size) << c.choice;
        EXPECT_EQ(host->blockSizeRetrySpan, c.span);
        EXPECT_EQ(device->blockSize.load(), c.size);
    }
}

TEST_F(AsioFixture, TheBlockSizeTableHoldsTwentySixSizesAndTheChoiceStopsAt22)
{
    const std::vector<int32_t> expected = {0,   16,  32,  48,  64,  80,   96,   112,  128, 144, 160, 176, 192,
                                           240, 256, 384, 480, 512, 720, 960, 1024, 2048, 4096, -1,  -1,  -1};
    EXPECT_EQ(std::vector<int32_t>(std::begin(AsioDevice::kBlockSizes), std::end(AsioDevice::kBlockSizes)), expected);

    // The open reaches the table through the clamp, so no choice lands on a trailing -1.
    const struct {
        int choice, size;
    } cases[] = {{-9999, 256}, {22, 4096}, {23, 4096}, {25, 4096}, {26, 4096}};
    for (const auto& c : cases) {
        device->blockSizeChoice.setCommitted(c.choice);
        device->openAttempts = 0;
        ASSERT_TRUE(device->open()) << c.choice;
        EXPECT_EQ(host->blockSize, c.size) << c.choice;
    }
}

TEST_F(AsioFixture, OpenedChannelsAreListedInputsFirstAndMissingOutputsLoseTheirOwner)
{
    request({0, 1}, {3});
    ASSERT_TRUE(device->open());
    EXPECT_EQ(host->bufferChannels[0], 0);
    EXPECT_EQ(host->bufferChannels[1], 1);
    EXPECT_EQ(host->bufferChannels[2], -1);
    EXPECT_EQ(host->inputBufferCount, 2);
    EXPECT_EQ(host->outputBufferCount, 0);
    EXPECT_EQ(device->channels[3].committed(), ChannelAssignment::unassigned());
    EXPECT_TRUE(device->outputMissing);
    EXPECT_FALSE(device->inputMissing);
    EXPECT_EQ(host->driverInfo.driverVersion, 7);
    EXPECT_STREQ(host->driverInfo.errorMessage, "No ASIO Driver Error");

    registry.script.inputs = 8;
    registry.script.outputs = 8;
    host->openAllChannels = true;
    device->openAttempts = 0;
    ASSERT_TRUE(device->open());
    EXPECT_EQ(host->inputBufferCount, 8);
    EXPECT_EQ(host->outputBufferCount, 8);
    EXPECT_EQ(host->bufferChannels[8], 0);
    EXPECT_EQ(host->bufferChannels[15], 7);
}

TEST_F(AsioFixture, DriverFailuresAreToldAndReleaseTheDriver)
{
    const struct {
        void (*arrange)(FakeAsioRegistry&);
        const char* text;
    } cases[] = {
        {[](FakeAsioRegistry& r) { r.createFails = true; }, "Could not load ASIO driver"},
        {[](FakeAsioRegistry& r) { r.script.initFails = true; }, "Could not initialize ASIO driver"},
        {[](FakeAsioRegistry& r) { r.script.channelsFail = true; }, "Could not get ASIO supported channels info"},
        {[](FakeAsioRegistry& r) { r.script.sizesFail = true; }, "Could not get ASIO perferred block size"},
    };
    for (const auto& c : cases) {
        FakeAsioRegistry registry;
        registry.names = {"Fake ASIO"};
        c.arrange(registry);
        AsioIO host(registry);
        AsioDevice device(host);
        device.driverSelection.setCommitted(0);
        EXPECT_FALSE(device.open());
        EXPECT_EQ(device.errorText.get(), c.text);
        EXPECT_EQ(host.currentDriver(), nullptr);
        EXPECT_EQ(device.driverInputChannels, 0);
    }
}

TEST_F(AsioFixture, AnOpenWhileADriverRunsLeavesItAlone)
{
    request({0}, {0, 1});
    ASSERT_TRUE(device->open());
    ASSERT_TRUE(device->setupChannels(48000));
    ASSERT_TRUE(device->start());
    const int before = registry.created;
    device->openAttempts = 0;
    EXPECT_FALSE(device->open());
    EXPECT_TRUE(host->connected.load());
    EXPECT_EQ(registry.created, before);
    EXPECT_NE(host->currentDriver(), nullptr);
}

TEST_F(AsioFixture, BuffersAreCreatedWithinTheRetrySpan)
{
    request({0}, {0});
    device->blockSizeChoice.setCommitted(14); // 256, retry span = the driver's minimum 64
    registry.script.acceptedSizes = {300};
    ASSERT_TRUE(device->open());
    EXPECT_EQ(host->blockSizeInUse.load(), 0) << "no buffers yet";
    ASSERT_TRUE(device->setupChannels(48000));
    EXPECT_EQ(host->blockSize, 300);
    EXPECT_EQ(host->blockSizeInUse.load(), 300);
    EXPECT_EQ(registry.last->rate, 48000.0);

    // The size in use stays what the last buffers were created with while the driver is gone
    // and while a new creation fails.
    registry.script.acceptedSizes = {999};
    device->stop();
    EXPECT_FALSE(host->connected.load());
    EXPECT_EQ(host->blockSizeInUse.load(), 300);
    device->openAttempts = 0;
    ASSERT_TRUE(device->open());
    EXPECT_FALSE(device->setupChannels(48000));
    EXPECT_EQ(device->errorText.get(),
              "ASIO channel not available (does not exist or is in use; creating buffer failed)");
    EXPECT_EQ(host->blockSizeInUse.load(), 300);
}

TEST_F(AsioFixture, AFailedStartReleasesTheDriver)
{
    request({0}, {});
    registry.script.startFails = true;
    ASSERT_TRUE(device->open());
    ASSERT_TRUE(device->setupChannels(48000));
    EXPECT_FALSE(device->start());
    EXPECT_FALSE(host->connected.load());
    EXPECT_EQ(device->errorText.get(), "Starting ASIO processing failed (settings were set correctly)");
}

// The host going away with a driver running shuts itself before the driver's buffers are given
// back, as the device's own stop does: a buffer switch that still comes finds it shut.
TEST_F(AsioFixture, TheHostIsShutBeforeTheBuffersAreGivenBack)
{
    request({0}, {0});
    ASSERT_TRUE(device->open());
    ASSERT_TRUE(device->setupChannels(48000));
    ASSERT_TRUE(device->start());
    ASSERT_TRUE(host->connected.load());
    registry.script.watchedConnected = &host->connected;
    // The host goes while the device stays; a fresh host takes its place for the device's end.
    AsioIO* place = host.get();
    place->~AsioIO();
    new (place) AsioIO(registry);
    EXPECT_EQ(registry.script.connectedAtDispose, std::vector<bool> {false});
}

// The start goes by the channels in effect (the channel set-up brings the requests into effect);
// here no driver is loaded, so a start that goes to the driver fails.
TEST(AsioStart, TheStartGoesByTheChannelsInEffect)
{
    const struct {
        const char* name;
        bool input, inEffect, starts;
    } cases[] = {
        {"input requested, not in effect", true, false, true},
        {"output requested, not in effect", false, false, true},
        {"input in effect, no longer requested", true, true, false},
        {"output in effect, no longer requested", false, true, false},
    };
    for (const auto& c : cases) {
        FakeAsioRegistry registry;
        AsioIO host(registry);
        AsioDevice device(host);
        if (c.input)
            c.inEffect ? device.channelValues[3].setCurrent(1) : device.channelValues[3].setCommitted(1);
        else
            c.inEffect ? device.channels[3].setCurrent({0, 2, 0}) : device.channels[3].setCommitted({0, 2, 0});
        EXPECT_EQ(device.start(), c.starts) << c.name;
        EXPECT_FALSE(host.connected.load()) << c.name;
        EXPECT_EQ(device.errorText.get(), c.starts ? "" : "Starting ASIO processing failed (settings were set correctly)")
            << c.name;
    }
}

TEST_F(AsioFixture, TheBufferSwitchPlaysRingsCapturesInputsAndCompletesThePeriod)
{
    FakeSyncHost sync;
    device->syncHost = &sync;
    AudioWakeEvent wake;
    device->wakeEvent = &wake;
    request({1}, {0, 1});
    registry.script.preferred = 4;
    ASSERT_TRUE(device->open());
    ASSERT_TRUE(device->setupChannels(48000));
    ASSERT_TRUE(device->start());
    FakeAsioDriver& driver = *registry.last;

    OutputRing ring;
    ring.size = 16;
    ring.samples[0].prepare(16);
    ring.samples[1].prepare(16);
    ring.connected = true;
    for (int k = 0; k < 16; ++k) {
        ring.samples[0].data()[k] = 0.01f * float(k);
        ring.samples[1].data()[k] = -0.01f * float(k);
    }
    device->bindRing(0, &ring, 0);
    device->bindRing(1, &ring, 1);
    device->captureFrames(nullptr, 0, 2); // synchronise the capture
    // Buffers: input channel 1 first, then outputs 0 and 1.
    for (int i = 0; i < 4; ++i)
        driver.buffer(0, 1)[i] = 0.5f;

    driver.runPeriod(1);

    EXPECT_TRUE(ring.synced.load());
    const float* left = driver.buffer(1, 1);
    const float* right = driver.buffer(2, 1);
    EXPECT_FLOAT_EQ(left[1], 0.01f);
    EXPECT_FLOAT_EQ(right[3], -0.03f);
    EXPECT_EQ(ring.samples[0].data()[2], 0.0f); // played, cleared
    EXPECT_EQ(ring.readPos.load(), 4);
    EXPECT_FLOAT_EQ(device->channelRing(1)[0], 16384.0f);
    EXPECT_TRUE(wake.wait(0));
    EXPECT_TRUE(host->switchEvent.wait(0));
    EXPECT_TRUE(sync.lastRaw); // the engine's own device is placed by its raw input distance
    EXPECT_EQ(device->msSinceCallback.load(), 0);

    HeapCallCounter counter;
    for (int i = 0; i < 8; ++i)
        driver.runPeriod(i & 1);
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls; // the buffer switch allocates nothing

    device->stop();
    const int before = MessageChannel::process().count();
    host->bufferSwitch(0, true);
    EXPECT_EQ(MessageChannel::process().count(), before + 1);
    EXPECT_EQ(MessageChannel::process().text(), "AsioIO: BufferSwitch called with connected == false (driver error?).");
}

// A driver that plays outputs alone wakes the engine in every period all the same, without
// taking memory on its thread.
TEST_F(AsioFixture, TheBufferSwitchOfAnOutputsOnlyDriverWakesTheEngineEveryPeriod)
{
    FakeSyncHost sync;
    device->syncHost = &sync;
    AudioWakeEvent wake;
    device->wakeEvent = &wake;
    request({}, {0, 1});
    registry.script.preferred = 4;
    ASSERT_TRUE(device->open());
    ASSERT_TRUE(device->setupChannels(48000));
    ASSERT_TRUE(device->start());
    FakeAsioDriver& driver = *registry.last;
    device->msSinceCallback.store(700);
    HeapCallCounter counter;
    for (int i = 0; i < 4; ++i) {
        driver.runPeriod(i & 1);
        EXPECT_TRUE(wake.wait(0)) << "period " << i;
    }
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
    EXPECT_EQ(device->msSinceCallback.load(), 0);
    device->stop();
}

// The open recounts the channels requested on each side into the committed counts; the channel
// set-up puts them in effect.
TEST_F(AsioFixture, TheOpenRecountsTheRequestedChannelsOfEachSide)
{
    registry.script.inputs = 8;
    registry.script.outputs = 8;
    request({0, 1}, {2, 3, 4});
    EXPECT_EQ(device->requestedInputs.committed(), 0);
    EXPECT_EQ(device->requestedOutputs.committed(), 0);
    ASSERT_TRUE(device->open());
    EXPECT_EQ(device->requestedInputs.committed(), 2);
    EXPECT_EQ(device->requestedOutputs.committed(), 3);
    EXPECT_EQ(device->requestedInputs.current(), 0);
    EXPECT_EQ(host->inputBufferCount, 2);
    EXPECT_EQ(host->outputBufferCount, 3);
    ASSERT_TRUE(device->setupChannels(48000));
    EXPECT_EQ(device->requestedInputs.current(), 2);
    EXPECT_EQ(device->requestedOutputs.current(), 3);
    EXPECT_EQ(device->channelCount.current(), 3);
    device->stop();
}

TEST_F(AsioFixture, TheDriversResetRequestsAreNoted)
{
    for (int selector : {3, 5, 6}) {
        host->resetRequested = false;
        host->asioMessage(selector, 0);
        EXPECT_TRUE(host->resetRequested.load());
    }
    host->resetRequested = false;
    host->asioMessage(1, 0);
    EXPECT_FALSE(host->resetRequested.load());
}

// The channel set-up hands the driver the host's four callbacks: a period with time information is
// the same period as a plain one and gives the driver its time information back, and a driver
// message reaches the host.
TEST_F(AsioFixture, TheDriverReachesTheHostThroughItsFourCallbacks)
{
    FakeSyncHost sync;
    device->syncHost = &sync;
    request({}, {0});
    registry.script.preferred = 4;
    ASSERT_TRUE(device->open());
    ASSERT_TRUE(device->setupChannels(48000));
    ASSERT_TRUE(device->start());
    FakeAsioDriver& driver = *registry.last;
    EXPECT_TRUE(host->callbacks.bufferSwitch != nullptr);
    EXPECT_TRUE(host->callbacks.sampleRateDidChange != nullptr);
    EXPECT_TRUE(host->callbacks.asioMessage != nullptr);
    EXPECT_TRUE(host->callbacks.bufferSwitchTimeInfo != nullptr);

    OutputRing ring;
    ring.size = 8;
    ring.samples[0].prepare(8);
    ring.connected = true;
    for (int k = 0; k < 8; ++k)
        ring.samples[0].data()[k] = 0.125f * float(k);
    device->bindRing(0, &ring, 0);
    alignas(8) unsigned char timeInfo[64] = {};
    AsioTime* time = reinterpret_cast<AsioTime*>(timeInfo);
    HeapCallCounter counter;
    EXPECT_EQ(driver.runPeriodWithTime(1, time), time);
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
    EXPECT_FLOAT_EQ(driver.buffer(0, 1)[3], 0.375f);
    EXPECT_EQ(ring.readPos.load(), 4);
    EXPECT_TRUE(host->switchEvent.wait(0));

    host->resetRequested = false;
    EXPECT_EQ(driver.sendMessage(3, 0), 1);
    EXPECT_TRUE(host->resetRequested.load());
    device->stop();
}

// The buffer switch writes one timing-log entry per period while the log is enabled and named,
// and none otherwise, taking no memory on the driver's thread.
TEST_F(AsioFixture, TheBufferSwitchFeedsTheTimingLogWhileItIsEnabled)
{
    FakeSyncHost sync;
    device->syncHost = &sync;
    request({}, {0});
    registry.script.preferred = 4;
    ASSERT_TRUE(device->open());
    ASSERT_TRUE(device->setupChannels(48000));
    ASSERT_TRUE(device->start());
    FakeAsioDriver& driver = *registry.last;
    const struct {
        bool enabled;
        bool named;
        int64_t entries;
    } cases[] = {{false, true, 0}, {true, false, 0}, {true, true, 2}};
    for (const auto& c : cases) {
        AsioTimingLog log(16);
        host->timingLogEnabled = c.enabled;
        host->timingLog = c.named ? &log : nullptr;
        HeapCallCounter counter;
        driver.runPeriod(1);
        driver.runPeriod(0);
        const HeapCalls calls = counter.calls();
        EXPECT_EQ(calls.total(), 0) << calls;
        EXPECT_EQ(log.count(), c.entries) << c.enabled << c.named;
        if (c.entries == 2) {
            EXPECT_EQ(log.entry(0).index, 1);
            EXPECT_EQ(log.entry(1).index, 0);
            EXPECT_EQ(log.entry(1).frames, 4);
            EXPECT_GE(log.entry(1).stampNanoseconds, log.entry(0).stampNanoseconds);
        }
        host->timingLog = nullptr;
    }
    device->stop();
}

// The device's rate query appends each full window's ratio to the host's rate history, and the
// next open empties that history again.
TEST_F(AsioFixture, TheRateQueryAveragesInTheHostsRateHistoryAndTheOpenEmptiesIt)
{
    const double period = 1.0 / 1000.0;
    int64_t now = 1;
    for (int i = 0; i <= PeriodMeter<AsioIO::kMeterWindow>::kWarmUp + AsioIO::kMeterWindow; ++i) {
        host->periodMeter.recordPeriod(period, now);
        now += 1001000; // a device clock 0.1 % slow
    }
    ASSERT_TRUE(host->periodMeter.full());
    EXPECT_EQ(device->rateRatio(), -1.0); // the history is not full yet
    EXPECT_EQ(host->rateHistory.writeIndex(), 1);
    EXPECT_NEAR(host->rateHistory.sum(), 1.001, 1e-9);
    EXPECT_EQ(device->rateRatio(), -1.0); // nothing new: the last result
    EXPECT_EQ(host->rateHistory.writeIndex(), 1);

    ASSERT_TRUE(device->open());
    EXPECT_EQ(host->rateHistory.writeIndex(), 0);
    EXPECT_EQ(host->rateHistory.sum(), 0.0);
    EXPECT_FALSE(host->periodMeter.full());
    EXPECT_EQ(host->periodMeter.lastRateRatio(), 0.0);
}

namespace {

// The affinity masks a thread was given, in order.
class PlacementRecorder : public ThreadPlacementApi {
public:
    void setAffinityMask(const ThreadHandle&, uint32_t mask) override { masks.push_back(mask); }
    void setIdealProcessor(const ThreadHandle&, int32_t) override {}
    std::vector<uint32_t> masks;
};

// An instance's placements in force, every entry readable.
struct PlacementTable : PlacementSource {
    CpuPlacement entries[32];
    bool placement(int record, CpuPlacement& out) const override
    {
        out = entries[record];
        return true;
    }
};

} // namespace

// The driver's thread follows the audio input placement that the engine is given: each buffer
// switch reads it and the system is called when it changed; once the engine names no table the
// switch keeps what it applied.
TEST(AsioPlacement, TheBufferSwitchFollowsTheInputPlacementTheEngineIsGiven)
{
    FakePortAudio api;
    FakeAsioRegistry registry;
    registry.names = {"Fake ASIO"};
    PlacementRecorder recorder;
    AsioIO host(registry, recorder);
    SoundCardEngine engine(api, host);
    AsioDevice device(host);
    device.driverSelection.setCommitted(0);
    device.channelValues[0].setCommitted(1);
    ASSERT_TRUE(device.open());
    ASSERT_TRUE(device.setupChannels(48000));
    ASSERT_TRUE(device.start());
    FakeAsioDriver& driver = *registry.last;
    constexpr int kInputEntry = 22;
    PlacementTable table;
    ASSERT_TRUE(engine.setThreadPlacements({}, {&table, kInputEntry}));

    const struct {
        const char* step;
        bool named;
        CpuPlacement placement;
        std::vector<uint32_t> masks;
    } steps[] = {
        {"pinned to processor 1: placed at the first switch", true, {1, 0xFFFFFFFF, true}, {0x2}},
        {"unchanged: the system is not called again", true, {1, 0xFFFFFFFF, true}, {0x2}},
        {"moved to processor 3", true, {3, 0xFFFFFFFF, true}, {0x2, 0x8}},
        {"no table named any more", false, {0, 0xFFFFFFFF, true}, {0x2, 0x8}},
    };
    for (const auto& s : steps) {
        if (!s.named) {
            EXPECT_FALSE(engine.setThreadPlacements({}, {}));
        }
        table.entries[kInputEntry] = s.placement;
        driver.runPeriod(0);
        EXPECT_EQ(recorder.masks, s.masks) << s.step;
    }
    device.stop();
}
