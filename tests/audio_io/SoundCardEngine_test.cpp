#include "FakeAsio.h"
#include "FakeLinks.h"
#include "FakePortAudio.h"
#include "audio_io/AsioDevice.h"
#include "audio_io/DeviceInput.h"
#include "audio_io/DeviceOptionLists.h"
#include "audio_io/EngineInputList.h"
#include "audio_io/EngineLayout.h"
#include "audio_io/EngineTargetList.h"
#include "audio_io/IoStatusReport.h"
#include "audio_io/OutputDelivery.h"
#include "audio_io/OutputRing.h"
#include "audio_io/SoundCardEngine.h"
#include "core/MessageChannel.h"
#include "engine/instance/InstanceStartInfo.h"
#include "platform/AlignedAlloc.h"
#include "platform/PerfCounter.h"
#include "platform/ThreadPlacement.h"
#include "tests/support/HeapCallCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <latch>
#include <string>
#include <mutex>
#include <thread>
#include <vector>
#include "tests/support/StatusTexts.h"

namespace {

int64_t gClockMs = 0;
int64_t testClock()
{
    return gClockMs;
}

IoConfig stereo(int device)
{
    IoConfig config;
    config.enabled = true;
    config.device = device;
    config.leftChannel = 0;
    config.rightChannel = 1;
    config.sampleRate = 48000;
    config.latencyMode = 2;
    config.framesPerBuffer = 256;
    config.bufferSeconds = 0.05f;
    return config;
}

// A placement table that counts its reads: the engine's threads read theirs at the top of every
// round, so the reads show that a thread runs. It also notes whether a read came while the
// library was not initialised.
struct CountingPlacements : PlacementSource {
    const PortAudioApi* library = nullptr;
    mutable std::atomic<int> reads {0};
    mutable std::atomic<int> lastRecord {-1};
    mutable std::atomic<bool> readBeforeLibrary {false};
    bool placement(int record, CpuPlacement& out) const override
    {
        if (library != nullptr && !library->initialized())
            readBeforeLibrary = true;
        ++reads;
        lastRecord = record;
        out = CpuPlacement{};
        return true;
    }
};

// A PortAudio whose first initialisation waits until the test opens the gate.
struct GatedPortAudio : FakePortAudio {
    std::atomic<bool> entering {false};
    std::latch entered {1};
    std::latch gate {1};
    int initialize() override
    {
        if (!entering.exchange(true))
            entered.count_down();
        gate.wait();
        return FakePortAudio::initialize();
    }
};

std::atomic<bool> gStopAsked {false};
bool stopAsked()
{
    return gStopAsked.load();
}

// The engine without its threads: the test runs the passes of both threads in turn.
struct EngineFixture : ::testing::Test {
    EngineFixture()
    {
        api.initialize();
        engine.createHandles();
        engine.createAsioDevice();
        attach.slotsB = 0;
        EXPECT_TRUE(engine.attachRunner(&runner, false));
    }
    void passes(int count = 2)
    {
        for (int i = 0; i < count; ++i) {
            engine.processingPass();
            engine.overseerPass(10);
        }
        engine.processingPass();
    }
    // Input and Normal output on device index.
    void route(int input, int output)
    {
        IoSettings settings;
        settings.io[kKindInput] = stereo(input);
        settings.io[kKindNormalOutput] = stereo(output);
        engine.applyIoSettings(settings);
    }
    // Input and Normal output on device index, running, the engine and the device on the test
    // clock (at 0); the device.
    SoundCardDevice* runOnTestClock(int index)
    {
        route(index, index);
        passes();
        SoundCardDevice* device = engine.device(1);
        if (device != nullptr)
            device->msClock = &testClock;
        engine.msClock = &testClock;
        gClockMs = 0;
        return device;
    }
    std::vector<float> frames(int count, float value)
    {
        return std::vector<float>(2 * std::size_t(count), value);
    }

    FakePortAudio api;
    FakeAsioRegistry registry;
    AsioIO asio {registry};
    SoundCardEngine engine {api, asio};
    FakeRunner runner;
    FakeSink& sink = runner;
    FakeProcessor& processor = runner;
    FakeAttach& attach = runner;
};

} // namespace

// Changed I/O settings hold every delivery back from the I/O-settings step until the next device
// step has taken them over; the same settings again change nothing.
TEST_F(EngineFixture, PushedIoSettingsHoldTheDeliveriesUntilTheDeviceStepTakesThemOver)
{
    const int card = api.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    route(card, card);
    EXPECT_TRUE(processor.reconfigurePending);
    engine.processingPass();
    EXPECT_FALSE(processor.reconfigurePending) << "the device step took the settings over";
    passes();
    route(card, card);
    EXPECT_FALSE(processor.reconfigurePending) << "nothing changed";
    IoSettings settings;
    settings.io[kKindInput] = stereo(card);
    settings.io[kKindNormalOutput] = stereo(card);
    settings.io[kKindNormalOutput].framesPerBuffer = 512;
    engine.applyIoSettings(settings);
    EXPECT_TRUE(processor.reconfigurePending);
    engine.processingPass();
    EXPECT_FALSE(processor.reconfigurePending);
}

// The start step leaves no ASIO choice in effect (driver -1, block size 0) whatever was in effect
// before; the requested choices stay for the device step to hand on.
TEST_F(EngineFixture, TheStartStepPutsTheAsioChoicesInEffectBackToNone)
{
    EngineInstance* record = engine.engineInstance();
    ASSERT_EQ(record->state.load(), EngineInstance::kStartRequested);
    record->asioSettings.driver.set(3);
    record->asioSettings.blockSize.set(2);
    engine.processingPass();
    ASSERT_EQ(record->state.load(), EngineInstance::kRunning);
    EXPECT_EQ(record->asioSettings.driver.current(), -1);
    EXPECT_EQ(record->asioSettings.blockSize.current(), 0);
    EXPECT_EQ(record->asioSettings.driver.committed(), 3);
    EXPECT_EQ(record->asioSettings.blockSize.committed(), 2);
}

// The pass that takes a stop forgets the runner at once: the disable step that follows reaches
// no block ring and no processor of a runner that is going away.
TEST_F(EngineFixture, TheStopStepForgetsTheRunnerAsItMovesTheRecordOn)
{
    passes();
    EngineInstance* record = engine.engineInstance();
    ASSERT_EQ(record->state.load(), EngineInstance::kRunning);
    ASSERT_EQ(record->runner, &runner);
    EXPECT_EQ(record->handover.runner, record->sink()) << "the hand-over serves the attached runner";
    record->state.store(EngineInstance::kStopRequested);
    engine.processingPass();
    EXPECT_EQ(record->state.load(), EngineInstance::kStopAcknowledged);
    EXPECT_EQ(record->runner, nullptr);
    EXPECT_EQ(record->handover.runner, nullptr);
    engine.overseerPass(10);
    engine.overseerPass(10);
    EXPECT_EQ(record->state.load(), EngineInstance::kDisabled);
}

// A refresh request of the hub is taken by the next I/O-settings step: every open device shows
// again what its streams say (a text they no longer say goes), and every connection is pushed
// anew, also with settings that did not change, without reopening a device that runs. Without
// the request the same settings change nothing.
TEST_F(EngineFixture, ADeviceRefreshRequestRepublishesTheErrorTextsAndPushesEveryConnection)
{
    const int card = api.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    SoundCardDevice* device = runOnTestClock(card);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(api.running());
    ASSERT_FALSE(processor.reconfigurePending);
    const std::size_t streams = api.streams.size();
    const struct {
        bool request;
        const char* text;
        bool pushed;
    } cases[] = {
        {false, "A text the streams no longer say", false},
        {true, "", true},
    };
    device->setError("A text the streams no longer say");
    for (const auto& c : cases) {
        processor.deviceRefreshRequest = c.request;
        route(card, card);
        EXPECT_FALSE(processor.deviceRefreshRequest) << c.request;
        EXPECT_EQ(device->errorText.get(), c.text) << c.request;
        EXPECT_EQ(processor.reconfigurePending, c.pushed) << c.request;
        passes();
        EXPECT_FALSE(processor.reconfigurePending) << c.request;
    }
    EXPECT_TRUE(api.running());
    EXPECT_EQ(api.streams.size(), streams) << "a running device is not reopened";
    EXPECT_EQ(ioStatusText(engine, kKindInput), "");
}

// The hand-over thread reads its placement at the top of every round, also of the rounds that
// find work still pending and do not wait: steady audio never keeps a new placement waiting.
TEST_F(EngineFixture, TheHandOverRoundTakesItsPlacementAlsoWhenWorkIsPending)
{
    CountingPlacements placements;
    ASSERT_TRUE(engine.setThreadPlacements({}, {&placements, 3}));
    for (int round = 1; round <= 3; ++round) {
        engine.locks().workPending.store(true);
        EXPECT_TRUE(engine.handoverRound());
        EXPECT_EQ(placements.reads.load(), round) << "round " << round;
    }
    EXPECT_EQ(placements.lastRecord.load(), 3);
    EXPECT_FALSE(engine.setThreadPlacements({}, {})) << "no table named any more";
}

TEST_F(EngineFixture, AnInputAndAnOutputOnOneCardShareADeviceAndCarryAudio)
{
    const int card = api.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    route(card, card);
    passes();
    ASSERT_EQ(engine.deviceCount(), 2); // the engine's own device and one shared stream device
    ASSERT_TRUE(api.running());
    EXPECT_EQ(ioStatusText(engine, kKindInput), "");

    std::vector<float> out(2 * 256);
    api.runOutput(out.data(), 256); // the first callback lets the target bind its ring
    const auto in = frames(256, 0.25f);
    api.runInput(in.data(), 256);   // places the readers
    api.runInput(in.data(), 256);
    passes(1);
    ASSERT_FALSE(sink.blocks.empty());
    EXPECT_EQ(sink.blocks.back().frames, 256);
    EXPECT_FLOAT_EQ(sink.blocks.back().input[0], 8192.0f);
    EXPECT_EQ(processor.queuedB, 256);

    std::vector<float> block(2 * OutputDelivery::kChannelStride, 16384.0f);
    const float gains[2] = {1.0f, 1.0f};
    // The delivery as the hub makes it: under the engine mutex, into the output slot's targets.
    ASSERT_TRUE(engine.lockEngine(1000));
    engine.deliverToTargets(engine.instanceNumber(), slotIndexForKind(kKindNormalOutput), 2, block.data(), 256, 256, gains,
                            0, 0);
    engine.unlockEngine();
    // The ring is placed at its first read: the block plays whole, after the silence that makes
    // up the output's fill.
    std::vector<float> played;
    for (int period = 0; period < 400 && std::count(played.begin(), played.end(), 0.5f) < 512; ++period) {
        api.runOutput(out.data(), 256);
        played.insert(played.end(), out.begin(), out.end());
    }
    const auto first = std::find(played.begin(), played.end(), 0.5f);
    ASSERT_NE(first, played.end()) << "the block was never played";
    EXPECT_GT(first - played.begin(), 0) << "the fill comes first";
    EXPECT_TRUE(std::all_of(played.begin(), first, [](float v) { return v == 0.0f; }));
    ASSERT_GE(played.end() - first, 512);
    EXPECT_TRUE(std::all_of(first, first + 512, [](float v) { return v == 0.5f; }));
}

TEST_F(EngineFixture, WithoutAnySoundCardTheInputsSaySoAndNothingIsProcessed)
{
    route(-1, -1);
    passes();
    EXPECT_EQ(ioStatusText(engine, kKindInput), "No sound cards found");
    EXPECT_EQ(ioStatusText(engine, kKindNormalOutput), "No sound cards found");
    EXPECT_TRUE(api.streams.empty());
    EXPECT_TRUE(sink.blocks.empty());
    EXPECT_EQ(engine.deviceCount(), 1);
}

TEST_F(EngineFixture, AnInvalidDeviceIsReportedAndTheInputSoundsTheWarningTone)
{
    api.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    route(7, -1);
    engine.engineInstance()->inputList(0)->msClock = &testClock;
    gClockMs = 1000;
    passes();
    EXPECT_EQ(ioStatusText(engine, kKindInput), "Could not fetch PortAudio device information");
    EXPECT_TRUE(api.streams.empty());
    gClockMs += 2000 / 48 + 1; // a little more than 2048 frames' worth
    for (int i = 0; i < 200; ++i) // let the tone start (silent for its first 1.6 s)
        passes(1), gClockMs += 43;
    ASSERT_FALSE(sink.blocks.empty()); // the processing keeps its pace
    float peak = 0.0f;
    for (const FakeSink::Block& b : sink.blocks)
        for (float v : b.input)
            peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 500.0f);
    EXPECT_LE(peak, 1024.0f);
}

TEST_F(EngineFixture, DevicesAreSharedByTheirSixParameters)
{
    api.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    StreamDevice::OpenParameters p;
    p.deviceIndex = 0;
    p.latencyFactor = 1.0f;
    EXPECT_EQ(engine.acquireDevice(false, 1, p), 0); // mode 1: the engine's own device
    EXPECT_EQ(engine.acquireDevice(true, 3, p), -1);
    EXPECT_EQ(engine.acquireDevice(false, 0, p), -1); // no such device and none may be made
    const int first = engine.acquireDevice(true, 0, p);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(engine.acquireDevice(true, 0, p), first);
    // Every device of the table syncs its channels under the engine's device mutex.
    for (const int index : {0, first})
        EXPECT_EQ(engine.device(index)->engineMutex, &engine.locks().deviceMutex) << index;
    p.latencyFactor = 1.0001f;
    EXPECT_EQ(engine.acquireDevice(true, 0, p), 2);
    EXPECT_EQ(engine.deviceCount(), 3);

    // Unused devices are released after two recovery passes, and their entries used again.
    engine.overseerPass(10);
    EXPECT_EQ(engine.closableDevices(), 2);
    EXPECT_NE(engine.device(1), nullptr);
    engine.overseerPass(10);
    EXPECT_EQ(engine.device(1), nullptr);
    EXPECT_EQ(engine.acquireDevice(true, 0, p), 1);
    EXPECT_EQ(engine.deviceCount(), 3);
}

// The recovery passes take turns: one counts the unused devices, the next releases every device
// unused by then, also one that was not there yet at the count, and counts none.
TEST_F(EngineFixture, ARecoveryPassAfterACountReleasesEveryUnusedDevice)
{
    api.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    StreamDevice::OpenParameters p;
    p.deviceIndex = 0;
    p.latencyFactor = 1.0f;
    ASSERT_EQ(engine.acquireDevice(true, 0, p), 1);
    engine.overseerPass(10);
    EXPECT_EQ(engine.closableDevices(), 1);
    p.latencyFactor = 1.0001f;
    ASSERT_EQ(engine.acquireDevice(true, 0, p), 2); // unused from its start
    engine.overseerPass(10);
    EXPECT_EQ(engine.device(1), nullptr);
    EXPECT_EQ(engine.device(2), nullptr) << "unused when the releasing pass came";
    EXPECT_EQ(engine.closableDevices(), 0) << "the releasing pass counts none";
    EXPECT_NE(engine.device(0), nullptr) << "the engine's own device stays";

}

// The engine's own ASIO device is only given once it exists: before it is made the first entry
// may hold a stream device, which is never handed out as the ASIO device.
TEST(SoundCardEngineAsio, TheOwnDeviceIsGivenOnlyOnceItExists)
{
    for (const bool streamFirst : {false, true}) {
        FakePortAudio api;
        FakeAsioRegistry registry;
        AsioIO asio(registry);
        SoundCardEngine engine(api, asio);
        engine.createHandles();
        api.initialize();
        api.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
        EXPECT_EQ(engine.acquireDevice(false, 1, {}), -1) << "nothing made yet";
        int expected = 0;
        if (streamFirst) {
            StreamDevice::OpenParameters p;
            p.deviceIndex = 0;
            p.latencyFactor = 1.0f;
            ASSERT_EQ(engine.acquireDevice(true, 0, p), 0);
            EXPECT_EQ(engine.acquireDevice(false, 1, {}), -1) << "entry 0 is a stream device";
            expected = 1;
        }
        engine.createAsioDevice();
        EXPECT_EQ(engine.acquireDevice(false, 1, {}), expected) << streamFirst;
    }
}

TEST_F(EngineFixture, ADeviceThatStopsCallingBackIsReopened)
{
    const int card = api.addDevice("hw:1", PortAudioApi::kHostAlsa, "ALSA", 2, 2);
    route(card, card);
    passes();
    ASSERT_TRUE(api.running());
    SoundCardDevice* device = engine.device(1);
    ASSERT_NE(device, nullptr);
    const std::size_t opened = api.streams.size();
    device->timeoutMs = 100;
    engine.overseerPass(1000);
    EXPECT_EQ(device->lastErrorText.get(), "Device timed out - reopen attempt 1");
    EXPECT_GT(api.streams.size(), opened); // closed and opened again at once
    EXPECT_TRUE(api.running());
}

// A restart request closes the device and clears its current error text at once, whether or not
// the device may be opened again yet; the last-error text keeps what it said. The attempt
// throttle then holds the reopen back until its wait has passed.
TEST_F(EngineFixture, ARestartClearsTheErrorTextAndTheThrottleHoldsTheReopen)
{
    const int card = api.addDevice("hw:1", PortAudioApi::kHostAlsa, "ALSA", 2, 2);
    SoundCardDevice* device = runOnTestClock(card);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(api.running());
    device->setError("Device timed out - reopen attempt 1");
    device->openAttempts = 1;
    device->lastAttemptMs = gClockMs; // the next attempt waits 5 s
    device->restartFlag.setCommitted(true);
    const std::size_t opened = api.streams.size();

    engine.overseerPass(100);
    EXPECT_FALSE(device->openFlag.current()) << "closed";
    EXPECT_FALSE(device->restartFlag.committed());
    EXPECT_EQ(device->errorText.get(), "");
    EXPECT_EQ(ioStatusText(engine, kKindNormalOutput), "");
    EXPECT_EQ(device->lastErrorText.get(), "Device timed out - reopen attempt 1");

    for (int i = 0; i < 4; ++i) {
        gClockMs += 1000;
        engine.overseerPass(1000);
    }
    EXPECT_EQ(api.streams.size(), opened) << "no attempt before the throttle's 5 s";
    EXPECT_FALSE(device->openFlag.current());
    gClockMs += 1000;
    engine.overseerPass(1000);
    EXPECT_GT(api.streams.size(), opened);
    EXPECT_TRUE(device->openFlag.current());
    EXPECT_TRUE(api.running());
}

// The service step reads the capture rings while it gathers a block and moves its readers,
// holding the service mutex. A reopen lays the rings out anew only once it has that mutex too:
// until then what was captured stays as it was.
TEST_F(EngineFixture, AReopenLaysTheCaptureRingsOutAnewOnlyBetweenServiceSteps)
{
    const int card = api.addDevice("hw:1", PortAudioApi::kHostAlsa, "ALSA", 2, 2);
    route(card, card);
    passes();
    ASSERT_TRUE(api.running());
    SoundCardDevice* device = engine.device(1);
    ASSERT_NE(device, nullptr);
    const DeviceInput* input = dynamic_cast<const DeviceInput*>(device);
    ASSERT_NE(input, nullptr);
    const auto in = frames(256, 0.25f);
    api.runInput(in.data(), 256);
    ASSERT_EQ(input->writePosition(), 256);
    ASSERT_EQ(input->channelRing(0)[0], 8192.0f);
    auto streamCount = [&] {
        std::lock_guard<std::recursive_mutex> lock(api.mutex);
        return api.streams.size();
    };
    const std::size_t opened = streamCount();

    ASSERT_TRUE(engine.locks().serviceMutex.tryLock()) << "a service step in progress";
    device->timeoutMs = 100;
    std::thread overseer([&] { engine.overseerPass(1000); });
    for (int i = 0; i < 5000 && streamCount() == opened; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GT(streamCount(), opened) << "the streams were opened again";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(input->writePosition(), 256) << "the rings are not laid out under the service step";
    EXPECT_EQ(input->channelRing(0)[0], 8192.0f);
    engine.locks().serviceMutex.unlock();
    overseer.join();
    EXPECT_EQ(input->writePosition(), 0) << "laid out anew once the step is over";
    EXPECT_EQ(input->channelRing(0)[0], 0.0f);
    EXPECT_TRUE(api.running());
}

TEST_F(EngineFixture, AJackServerThatStoppedLeavesItsStreamsAndAsksForANewProcess)
{
    const int jack = api.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    route(jack, jack);
    passes();
    ASSERT_TRUE(api.running());
    SoundCardDevice* device = engine.device(1);
    device->timeoutMs = 100;
    engine.overseerPass(1000);
    // Stopping or closing the streams would hang the library and then abort the process.
    EXPECT_EQ(api.abandonedCount, 2);
    for (const FakePortAudio::Stream& stream : api.streams)
        EXPECT_FALSE(stream.closed);
    EXPECT_TRUE(device->hostLost());
    const int terminated = api.terminateCount;
    for (int i = 0; i < 3; ++i)
        engine.overseerPass(10000);
    EXPECT_EQ(api.terminateCount, terminated); // no re-reading of the devices either
    EXPECT_EQ(ioStatusText(engine, kKindInput), "Device timed out - reopen attempt 1");
}

TEST_F(EngineFixture, ADeviceThatWentAwayIsFoundAgainAfterPortAudioReReadsItsDevices)
{
    const FakePortAudio::Device alsa = api.devices[std::size_t(api.addDevice("hw:0", PortAudioApi::kHostAlsa, "ALSA", 2, 2))];
    const int jack = api.addDevice("USB Audio (hw:2,0)", PortAudioApi::kHostAlsa, "ALSA", 2, 2);
    const FakePortAudio::Device server = api.devices[std::size_t(jack)];
    SoundCardDevice* device = runOnTestClock(jack);
    ASSERT_TRUE(api.running());

    // The card is unplugged: the device times out and cannot be opened again ...
    api.openError = PortAudioApi::kInvalidDevice;
    api.devicesAfterInitialize = {alsa};
    api.replaceOnInitialize = true;
    device->timeoutMs = 100;
    engine.overseerPass(1000);
    EXPECT_FALSE(device->openFlag.current());
    EXPECT_FALSE(device->errorText.empty());
    EXPECT_EQ(ioStatusText(engine, kKindInput), device->errorText.get());
    // ... and PortAudio, asked for its devices again, does not list it.
    const int initialized = api.initializeCount;
    engine.overseerPass(10);
    EXPECT_EQ(api.initializeCount, initialized + 1);
    EXPECT_EQ(device->asStreamDevice()->deviceIndex(), -1);

    // It is plugged in again, in another place of the list; the next allowed attempts find and open it.
    api.openError = PortAudioApi::kNoError;
    api.devicesAfterInitialize = {server, alsa};
    api.replaceOnInitialize = true;
    gClockMs += 5000;
    engine.overseerPass(10);
    EXPECT_EQ(api.initializeCount, initialized + 2);
    EXPECT_EQ(device->asStreamDevice()->deviceIndex(), 0);
    ASSERT_TRUE(api.running());
    EXPECT_EQ(api.openStreamOf(true)->request.device, 0);
    EXPECT_TRUE(device->errorText.empty());
}

// An engine on the fake audio library with its handles, and a runner to attach.
struct SoundCardEngineAttach : ::testing::Test {
    SoundCardEngineAttach() { engine.createHandles(); }

    FakePortAudio api;
    FakeAsioRegistry registry;
    AsioIO asio {registry};
    SoundCardEngine engine {api, asio};
    FakeRunner runner;
    FakeAttach& attach = runner;
};

// The attach hands the runner the engine's record, and with it the start record, once it has the
// record and before it counts the runner; the runner's start comes after. An attach that cannot
// have the record hands over nothing.
TEST_F(SoundCardEngineAttach, TheRunnerTakesTheRecordBeforeItIsCounted)
{
    attach.slotsB = 0;
    InstanceStartInfo start;
    int countedAtTake = -1;
    int startedAtTake = -1;
    bool recordAtTake = false;
    attach.onTakeRecord = [&] {
        countedAtTake = engine.attachedRunners();
        startedAtTake = attach.started;
        recordAtTake = engine.engineInstance() != nullptr;
    };
    ASSERT_TRUE(engine.attachRunner(&runner, false, &start));
    EXPECT_EQ(attach.recordTaken, 1);
    EXPECT_EQ(attach.takenStart, &start);
    EXPECT_TRUE(recordAtTake) << "the record exists when it is handed over";
    EXPECT_EQ(countedAtTake, 0) << "not yet counted";
    EXPECT_EQ(startedAtTake, 0) << "not yet started";
    EXPECT_EQ(engine.attachedRunners(), 1);
    EXPECT_EQ(attach.started, 1);
}

TEST_F(SoundCardEngineAttach, AnAttachThatCannotHaveTheRecordDoesNotGoOn)
{
    std::thread holder([&] {
        ASSERT_TRUE(engine.instanceMutex().tryLock());
        testing::internal::CaptureStderr();
        EXPECT_FALSE(engine.attachRunner(&runner, false));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("Could not attach"), std::string::npos);
        engine.instanceMutex().unlock();
    });
    holder.join();
    EXPECT_EQ(attach.started, 0);
    EXPECT_EQ(attach.recordTaken, 0);
    EXPECT_EQ(engine.attachedRunners(), 0);
    EXPECT_EQ(engine.engineInstance(), nullptr); // the record was not touched
}

// The instance record sits on a 64-byte boundary; when its storage cannot be had, the engine says
// so with the record's size and goes on without it, and the next attempt builds it.
TEST(SoundCardEngineRecord, TheInstanceRecordIsAlignedAndItsFailedAllocationIsTold)
{
    static_assert(alignof(EngineInstance) >= 64);
    FakePortAudio api;
    FakeAsioRegistry registry;
    AsioIO asio(registry);
    SoundCardEngine engine(api, asio);
    EXPECT_EQ(engine.overseerCounter(), 0);

    fail_aligned_allocation_after(0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(engine.ensureInstance(), nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    fail_aligned_allocation_after(-1);
    EXPECT_EQ(said, "Memory allocation of size " + std::to_string(sizeof(EngineInstance)) + " failed.\n");
    EXPECT_EQ(engine.engineInstance(), nullptr);

    EngineInstance* record = engine.ensureInstance();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(record) % 64, 0u);
    EXPECT_EQ(record->instanceNumber, 0);
    EXPECT_EQ(record->state.load(), EngineInstance::kIdle);
}

TEST_F(EngineFixture, TheAsioPathRunsOnTheEnginesOwnDevice)
{
    registry.names = {"Fake ASIO"};
    AsioIO host(registry);
    SoundCardEngine asioEngine(api, host);
    asioEngine.createHandles();
    asioEngine.createAsioDevice();
    FakeRunner asioRunner;
    static_cast<FakeAttach&>(asioRunner).slotsB = attach.slotsB;
    ASSERT_TRUE(asioEngine.attachRunner(&asioRunner, false));
    IoSettings settings;
    settings.io[kKindInput] = stereo(IoConfig::kAsioDevice);
    settings.asioDriver = 0;
    asioEngine.applyIoSettings(settings);
    for (int i = 0; i < 2; ++i) {
        asioEngine.processingPass();
        asioEngine.overseerPass(10);
    }
    ASSERT_NE(registry.last, nullptr);
    EXPECT_TRUE(registry.last->started);
    EXPECT_TRUE(host.connected.load());
    asioEngine.asioDevice()->stop();
}

TEST(SoundCardEngineThreads, SetUpAttachRunAndShutDown)
{
    FakePortAudio api;
    const int card = api.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    FakeAsioRegistry registry;
    AsioIO asio(registry);
    FakeRunner runner;
    FakeSink& sink = runner;
    FakeAttach& attach = runner;
    attach.slotsB = 0;
    {
        SoundCardEngine engine(api, asio);
        ASSERT_TRUE(engine.setUp(false));
        EXPECT_TRUE(api.isInitialized.load()); // initialised by the overseer before the set-up returned
        EXPECT_EQ(engine.overseerCounter(), 0);
        ASSERT_NE(engine.engineInstance(), nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(engine.engineInstance()) % 64, 0u);
        EXPECT_EQ(engine.deviceCount(), 1);
        EXPECT_EQ(engine.fixedDeviceCount(), 1);
        EXPECT_NE(engine.asioDevice(), nullptr);
        EXPECT_EQ(engine.attachedRunners(), 0);
        ASSERT_TRUE(engine.attachRunner(&runner, false));
        EXPECT_EQ(engine.attachedRunners(), 1);

        IoSettings settings;
        settings.io[kKindInput] = stereo(card);
        engine.applyIoSettings(settings);
        const int64_t deadline = processClockMs() + 10000;
        while (!api.running(true) && processClockMs() < deadline)
            engine.overseerRoundEvent().wait(100);
        ASSERT_TRUE(api.running(true));
        const std::vector<float> in(2 * 512, 0.5f);
        while (sink.written.load() == 0 && processClockMs() < deadline) {
            api.runInput(in.data(), 512);
            Sleep(5);
        }
        ASSERT_GT(sink.written.load(), 0);
        {
            // What the card played in is what the runner is handed, in the processing's sample
            // scale (32,768 is full scale).
            std::lock_guard<std::mutex> lock(sink.blocksMutex);
            const FakeSink::Block& first = sink.blocks.front();
            ASSERT_GT(first.frames, 0);
            EXPECT_EQ(first.rate, 48000);
            for (int i = 0; i < 2 * first.frames; ++i)
                ASSERT_EQ(first.input[static_cast<std::size_t>(i)], 0.5f * 32768.0f) << i;
        }

        EXPECT_TRUE(engine.detachRunner());
        EXPECT_EQ(engine.engineInstance()->state.load(), EngineInstance::kDisabled);
        EXPECT_EQ(engine.attachedRunners(), 0);
        engine.shutdown();
        EXPECT_FALSE(api.isInitialized.load());
        EXPECT_FALSE(engine.isStopping()) << "the overseer's end takes the stop back";
    }
}

// The engine's handles live from the set-up to the shutdown: none at first use, every one after
// the set-up except its start event, which the set-up closes once the overseer has signalled it.
// The set-up starts the device table from nothing, also over what an earlier use without the
// threads left in it: the engine's own device is then the one device, in entry 0.
TEST(SoundCardEngineThreads, TheSetUpMakesItsHandlesAndStartsTheDeviceTableAfresh)
{
    auto flags = [](const SoundCardEngine::Handles& h) {
        return std::vector<bool> {h.deviceMutex,    h.serviceMutex, h.instanceMutex,      h.processingEvent,
                                  h.overseerThread, h.overseerEvent, h.spareEvent,       h.overseerRoundEvent,
                                  h.handoverThread, h.overseerStartEvent};
    };
    const std::vector<bool> none(10, false);
    const std::vector<bool> allButTheStartEvent {true, true, true, true, true, true, true, true, true, false};
    enum class Before { nothing, useWithoutThreads, setUpAndShutdown };
    struct Case {
        const char* what;
        Before before;
    };
    for (const Case& c : {Case {"a first set-up", Before::nothing},
                          Case {"a set-up over an earlier use", Before::useWithoutThreads},
                          Case {"a set-up after a shutdown", Before::setUpAndShutdown}}) {
        FakePortAudio api;
        api.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
        FakeAsioRegistry registry;
        AsioIO asio(registry);
        SoundCardEngine engine(api, asio);
        EXPECT_EQ(flags(engine.handles()), none) << c.what;
        for (int i = 0; i < SoundCardEngine::kMaxDevices; ++i)
            ASSERT_EQ(engine.device(i), nullptr) << c.what << ", entry " << i;
        if (c.before == Before::setUpAndShutdown) {
            ASSERT_TRUE(engine.setUp(false)) << c.what;
            engine.shutdown();
        }
        if (c.before == Before::useWithoutThreads) {
            engine.createHandles();
            api.initialize();
            engine.createAsioDevice();
            StreamDevice::OpenParameters p;
            p.latencyFactor = 1.0f;
            ASSERT_EQ(engine.acquireDevice(true, 0, p), 1);
            ASSERT_NE(engine.ensureInstance(), nullptr);
            api.terminate();
        }
        ASSERT_TRUE(engine.setUp(false)) << c.what;
        EXPECT_EQ(flags(engine.handles()), allButTheStartEvent) << c.what;
        EXPECT_EQ(engine.deviceCount(), 1) << c.what;
        EXPECT_EQ(engine.fixedDeviceCount(), 1) << c.what;
        ASSERT_NE(engine.asioDevice(), nullptr) << c.what;
        EXPECT_EQ(engine.asioDeviceIndex(), 0) << c.what;
        EXPECT_EQ(engine.device(0), engine.asioDevice()) << c.what;
        EXPECT_EQ(engine.device(1), nullptr) << c.what;
        EXPECT_EQ(engine.attachedRunners(), 0) << c.what;
        EXPECT_FALSE(engine.isStopping()) << c.what;
        EXPECT_FALSE(engine.setUp(false)) << c.what << ": set up already";
        engine.shutdown();
        const SoundCardEngine::Handles closed = engine.handles();
        EXPECT_EQ((std::vector<bool> {closed.deviceMutex, closed.serviceMutex, closed.instanceMutex,
                                      closed.processingEvent, closed.overseerEvent, closed.overseerStartEvent}),
                  std::vector<bool>(6, false))
            << c.what;
    }
}

// At first use neither engine thread follows a placement, and nothing has been applied; the
// placements given after the attach reach the slot of the thread they name, and a placement not
// given switches its thread's off without forgetting the setting.
TEST(SoundCardEngineRecord, AtFirstUseNeitherThreadFollowsAPlacement)
{
    FakePortAudio api;
    FakeAsioRegistry registry;
    AsioIO asio(registry);
    SoundCardEngine engine(api, asio);
    const ThreadPlacementSlot* slots[] = {&engine.overseerPlacement(), &engine.handoverThread().placement};
    for (const ThreadPlacementSlot* slot : slots) {
        EXPECT_FALSE(slot->enabled);
        EXPECT_EQ(slot->settings.table, nullptr);
        EXPECT_EQ(slot->appliedMask, -1);
        EXPECT_EQ(slot->appliedIdealProcessor, -1);
        EXPECT_FALSE(slot->active);
    }
    EXPECT_FALSE(engine.handoverThread().handle.isStarted());
    EXPECT_FALSE(engine.handoverThread().exited.load());

    CountingPlacements table;
    engine.setThreadPlacements({&table, 1}, {});
    EXPECT_TRUE(engine.overseerPlacement().enabled);
    EXPECT_EQ(engine.overseerPlacement().settings.table, &table);
    EXPECT_EQ(engine.overseerPlacement().settings.record, 1);
    EXPECT_FALSE(engine.handoverThread().placement.enabled);
    // A setting without a table switches the placement off and leaves the stored one as it was.
    CountingPlacements handover;
    EXPECT_TRUE(engine.setThreadPlacements({}, {&handover, 2}));
    EXPECT_FALSE(engine.overseerPlacement().enabled);
    EXPECT_EQ(engine.overseerPlacement().settings.table, &table);
    EXPECT_EQ(engine.overseerPlacement().settings.record, 1);
    EXPECT_TRUE(engine.handoverThread().placement.enabled);
    EXPECT_FALSE(engine.setThreadPlacements({}, {}));
    EXPECT_FALSE(engine.handoverThread().placement.enabled);
    EXPECT_EQ(engine.handoverThread().placement.settings.table, &handover);
    EXPECT_EQ(engine.handoverThread().placement.settings.record, 2);
}

// The set-up returns only once the overseer has initialised PortAudio, however long that takes,
// and the hand-over thread starts only after it: it never meets the library uninitialised.
TEST(SoundCardEngineThreads, TheSetUpWaitsForPortAudioBeforeTheHandOverThreadStarts)
{
    GatedPortAudio api;
    FakeAsioRegistry registry;
    AsioIO asio(registry);
    CountingPlacements handover;
    handover.library = &api;
    SoundCardEngine engine(api, asio);
    engine.setThreadPlacements({}, {&handover, 0});
    std::atomic<bool> returned {false};
    bool setUp = false;
    std::thread main([&] {
        setUp = engine.setUp(false);
        returned = true;
    });
    api.entered.wait();
    EXPECT_FALSE(returned.load());
    EXPECT_EQ(handover.reads.load(), 0);
    api.gate.count_down();
    main.join();
    EXPECT_TRUE(setUp);
    EXPECT_TRUE(api.isInitialized.load());
    while (handover.reads.load() == 0)
        std::this_thread::yield();
    EXPECT_FALSE(handover.readBeforeLibrary.load());
    engine.setThreadPlacements({}, {});
    engine.shutdown();
}

// A stop of the program while PortAudio still initialises ends the set-up's wait: the set-up
// fails without starting the hand-over thread, and the shutdown still ends the overseer.
TEST(SoundCardEngineThreads, AStopWhileTheLibraryInitialisesEndsTheSetUpWithoutAHandOverThread)
{
    GatedPortAudio api;
    FakeAsioRegistry registry;
    AsioIO asio(registry);
    CountingPlacements handover;
    SoundCardEngine engine(api, asio);
    engine.setThreadPlacements({}, {&handover, 0});
    gStopAsked = false;
    engine.startAbandoned = &stopAsked;
    bool setUp = true;
    std::thread main([&] { setUp = engine.setUp(false); });
    api.entered.wait();
    gStopAsked = true;
    main.join();
    EXPECT_FALSE(setUp);
    EXPECT_FALSE(engine.handoverThread().handle.isStarted());
    api.gate.count_down();
    engine.setThreadPlacements({}, {});
    engine.shutdown();
    EXPECT_EQ(handover.reads.load(), 0);
    EXPECT_FALSE(api.isInitialized.load()) << "the overseer ended and terminated the library";
    gStopAsked = false;
}

TEST_F(EngineFixture, AStreamThatLostItsServerIsClosedAtOnceAndReopenedOnceTheServerIsBack)
{
    const FakePortAudio::Device alsa = api.devices[std::size_t(api.addDevice("hw:0", PortAudioApi::kHostAlsa, "ALSA", 2, 2))];
    const int jack = api.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    const FakePortAudio::Device server = api.devices[std::size_t(jack)];
    SoundCardDevice* device = runOnTestClock(jack);
    ASSERT_TRUE(api.running());

    // The server stops: no waiting for the watchdog, no abandoned streams, no new process.
    api.hostGone = true;
    api.openError = PortAudioApi::kInvalidDevice;
    api.devicesAfterInitialize = {alsa};
    api.replaceOnInitialize = true;
    engine.overseerPass(10);
    EXPECT_FALSE(device->openFlag.current());
    EXPECT_EQ(api.abandonedCount, 0);
    for (const FakePortAudio::Stream& stream : api.streams)
        EXPECT_TRUE(stream.closed);
    EXPECT_FALSE(device->hostLost());
    EXPECT_FALSE(ioStatusText(engine, kKindInput).empty());

    // It starts again: the next allowed re-reading finds it and the device runs again.
    api.hostGone = false;
    api.openError = PortAudioApi::kNoError;
    api.devicesAfterInitialize = {alsa, server};
    api.replaceOnInitialize = true;
    for (int i = 0; i < 3 && !api.running(); ++i) {
        gClockMs += 6000;
        engine.overseerPass(10);
        passes();
    }
    EXPECT_TRUE(api.running());
    EXPECT_TRUE(device->errorText.empty());
}

// The JACK server comes back at another rate while the device is being reopened at the old one:
// the restart the new settings ask for meanwhile is kept, so the device opens again at the new
// rate instead of staying at the old one with every I/O reporting a rate conflict.
TEST_F(EngineFixture, ARestartAskedForWhileTheDeviceOpensIsKept)
{
    const int jack = api.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2,
                                   {44100, 48000});
    const FakePortAudio::Device server = api.devices[std::size_t(jack)];
    SoundCardDevice* device = runOnTestClock(jack);
    ASSERT_TRUE(api.running());

    api.hostGone = true;
    api.openError = PortAudioApi::kInvalidDevice;
    api.devicesAfterInitialize = {};
    api.replaceOnInitialize = true;
    engine.overseerPass(10);
    ASSERT_FALSE(device->openFlag.current());

    // Back at 44.1 kHz: the settings follow it while the reopen at 48 kHz is under way.
    api.hostGone = false;
    api.openError = PortAudioApi::kNoError;
    api.devicesAfterInitialize = {server};
    api.replaceOnInitialize = true;
    bool applied = false;
    api.whileOpening = [&] {
        IoSettings settings;
        settings.io[kKindInput] = stereo(jack);
        settings.io[kKindNormalOutput] = stereo(jack);
        settings.io[kKindInput].sampleRate = settings.io[kKindNormalOutput].sampleRate = 44100;
        processor.restartRequest = true;
        engine.applyIoSettings(settings);
        applied = true;
    };
    for (int i = 0; i < 6; ++i) {
        gClockMs += 6000;
        engine.overseerPass(10);
        passes();
    }
    ASSERT_TRUE(applied) << "the device was not opened again";
    EXPECT_TRUE(api.running());
    EXPECT_EQ(device->sampleRate.load(), 44100);
    ASSERT_FALSE(api.streams.empty());
    EXPECT_EQ(int(api.streams.back().request.sampleRate), 44100);
    EXPECT_EQ(ioStatusText(engine, kKindNormalOutput).find("Can't set sample rate"), std::string::npos)
        << ioStatusText(engine, kKindNormalOutput);
}

// "Restart sound cards" fades the outputs out before the streams stop: the overseer keeps them
// running until the device has played the tenth of a second of the fade-out, then opens them
// again; a device that plays nothing meanwhile is stopped after a second all the same.
TEST_F(EngineFixture, ARestartFadesTheOutputsOutBeforeItStopsTheStreams)
{
    const int card = api.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    for (bool playing : {true, false}) {
        SoundCardDevice* device = runOnTestClock(card);
        ASSERT_NE(device, nullptr);
        ASSERT_TRUE(api.running());
        std::vector<float> out(2 * 256);
        api.runOutput(out.data(), 256);
        const std::size_t opened = api.streams.size();
        processor.restartRequest = true;
        route(card, card);
        OutputChannelBank* bank = device->streamTable();
        ASSERT_TRUE(bank->fadingOut()) << "playing " << playing;

        int waitedMs = 0;
        while (api.streams.size() == opened && waitedMs < 2000) {
            if (playing)
                api.runOutput(out.data(), 256);
            const bool faded = bank->fadedOut();
            engine.overseerPass(50);
            waitedMs += 50;
            if (playing && !faded) {
                EXPECT_EQ(api.streams.size(), opened) << "stopped before the fade-out was played";
            }
        }
        EXPECT_GT(api.streams.size(), opened) << "the streams were not opened again";
        if (playing)
            EXPECT_LE(waitedMs, 1000) << "19 periods of 256 frames play 4800";
        else
            EXPECT_GE(waitedMs, 1000) << "a device that plays nothing is given a second";
        EXPECT_LE(waitedMs, 1100);
        EXPECT_FALSE(bank->fadingOut()) << "the streams play as before once they run again";
        processor.restartRequest = false;
    }
}

// A JACK server whose rate is changed while it runs (a desktop's clock.force-rate) calls the
// streams back at the new rate before the processing follows it: what the rings hold was made for
// the old rate, and the outputs go silent from that first period on. The restart for the new rate
// has no fade-out to wait for; a rate that comes back before the processing followed it restarts
// the streams all the same, so that the outputs are heard again.
TEST_F(EngineFixture, OutputsWhoseHostRateMovedGoSilentAtOnceUntilTheStreamsRunAgain)
{
    const int card = api.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    const struct {
        const char* what;
        bool rateComesBack;
    } cases[] = {{"the processing follows the new rate", false}, {"the rate comes back first", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SoundCardDevice* device = runOnTestClock(card);
        ASSERT_NE(device, nullptr);
        std::vector<float> out(2 * 256);
        api.runOutput(out.data(), 256);  // the first callback lets the target bind its ring
        passes(1);
        OutputChannelBank* bank = device->streamTable();
        // Four blocks of half the full scale: the first plays after the output's fill.
        std::vector<float> block(2 * OutputDelivery::kChannelStride, 16384.0f);
        const float gains[2] = {1.0f, 1.0f};
        ASSERT_TRUE(engine.lockEngine(1000));
        for (int b = 0; b < 4; ++b)
            engine.deliverToTargets(engine.instanceNumber(), slotIndexForKind(kKindNormalOutput), 2, block.data(), 256,
                                    256, gains, 0, 0);
        engine.unlockEngine();
        for (int period = 0; period < 400 && out[0] != 0.5f; ++period)
            api.runOutput(out.data(), 256);
        ASSERT_EQ(out[0], 0.5f) << "the output plays what its ring holds";
        const std::size_t opened = api.streams.size();

        api.runOutput(out.data(), 256, PortAudioApi::kRateMoved);
        EXPECT_EQ(std::count(out.begin(), out.end(), 0.0f), 512) << "silent from the first period at the new rate";
        if (c.rateComesBack) {
            api.runOutput(out.data(), 256);
            EXPECT_EQ(std::count(out.begin(), out.end(), 0.0f), 512) << "silent until the streams run again";
        } else {
            processor.restartRequest = true;
            route(card, card);
        }
        engine.overseerPass(10);
        EXPECT_GT(api.streams.size(), opened) << "the streams were not opened again at once";
        EXPECT_FALSE(bank->fadingOut());
        processor.restartRequest = false;
    }
}

// A device closed because nothing uses it any more, not for a restart, leaves nothing of its
// errors behind: its current and its last-error text are both cleared (a restart keeps the last
// one, see above).
TEST_F(EngineFixture, ADeviceClosedWithoutARestartForgetsItsLastError)
{
    const int card = api.addDevice("hw:1", PortAudioApi::kHostAlsa, "ALSA", 2, 2);
    SoundCardDevice* device = runOnTestClock(card);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->openFlag.current());
    device->setError("Device timed out - reopen attempt 1");
    device->lastErrorText.set("Device timed out - reopen attempt 1");
    engine.applyIoSettings(IoSettings{});
    std::vector<float> out(2 * 256);
    for (int i = 0; i < 100 && device->openFlag.current(); ++i) {
        api.runOutput(out.data(), 256);
        passes(1);
    }
    EXPECT_FALSE(device->openFlag.current()) << "closed";
    EXPECT_EQ(device->errorText.get(), "");
    EXPECT_EQ(device->lastErrorText.get(), "");
}

// An output switched off while its device plays on (the input stays on it) fades its channels
// out over 0.1 s before it lets them go, as a stop fades the device out: the channels keep their
// ring until the fade has played, then play silence.
TEST_F(EngineFixture, AnOutputSwitchedOffFadesItsChannelsOutBeforeItLetsThemGo)
{
    const int card = api.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    SoundCardDevice* device = runOnTestClock(card);
    ASSERT_NE(device, nullptr);
    std::vector<float> out(2 * 256);
    api.runOutput(out.data(), 256);  // the first callback lets the target bind its ring
    passes(1);
    OutputChannelBank* bank = device->streamTable();
    ASSERT_NE(bank->rings[0].load(), nullptr);

    IoSettings settings;
    settings.io[kKindInput] = stereo(card);
    settings.io[kKindNormalOutput] = stereo(card);
    settings.io[kKindNormalOutput].enabled = false;
    engine.applyIoSettings(settings);
    passes(1);
    EXPECT_NE(bank->rings[0].load(), nullptr) << "let go before the fade-out was played";
    int periods = 0;
    while (bank->rings[0].load() != nullptr && periods < 100) {
        api.runOutput(out.data(), 256);
        passes(1);
        ++periods;
    }
    EXPECT_EQ(bank->rings[0].load(), nullptr);
    EXPECT_EQ(bank->rings[1].load(), nullptr);
    EXPECT_GE(periods, 18) << "0.1 s at 48 kHz is 19 periods of 256 frames";
    EXPECT_LE(periods, 20);
    EXPECT_TRUE(api.running()) << "the device plays on for its input";
}

// The open pass opens and sets up every device that is to be open, marking each open and to run
// (its committed running flag); the devices start after that pass: a card opened first is not
// started yet while the next one opens, and both run at the end of the overseer's pass.
TEST_F(EngineFixture, TheOpenPassOpensAndSetsUpEveryDeviceBeforeAnyStarts)
{
    const int first = api.addDevice("first", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    const int second = api.addDevice("second", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    route(first, second);
    engine.processingPass();
    ASSERT_EQ(engine.deviceCount(), 3) << "the engine's own device and the two cards";
    SoundCardDevice* opened = engine.device(1);
    bool seen = false;
    bool startedWhileNextOpens = true;
    bool marked = false;
    api.whileOpening = [&] {
        // The first card's stream opens now; the hook waits for the next card's.
        api.whileOpening = [&] {
            seen = true;
            std::lock_guard<std::recursive_mutex> lock(api.mutex);
            startedWhileNextOpens = std::any_of(api.streams.begin(), api.streams.end(),
                                                [](const FakePortAudio::Stream& s) { return s.started; });
            marked = opened->openFlag.current() && opened->runningFlag.committed() && !opened->runningFlag.current()
                     && !opened->restartFlag.current();
        };
    };
    engine.overseerPass(10);
    ASSERT_TRUE(seen) << "the second card was not opened in the same pass";
    EXPECT_FALSE(startedWhileNextOpens);
    EXPECT_TRUE(marked) << "the first card is open and to run, not running yet";
    EXPECT_TRUE(engine.device(1)->runs());
    EXPECT_TRUE(engine.device(2)->runs());
    EXPECT_TRUE(engine.device(1)->runningFlag.current());
}

// Taking the instance out of service drops every request and runs the device step, which lets
// the output's channels go and forgets its device; nothing is left pending a release. The device
// work of the same overseer pass closes the device nothing uses any more, and only the next pass
// says the instance is disabled, after one more device step: the stop, which waits for that, goes
// on with no device left open for the instance.
TEST_F(EngineFixture, TakenOutOfServiceAnOutputLetsItsChannelsGoAndTheNextPassDisablesTheInstance)
{
    const int card = api.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    SoundCardDevice* device = runOnTestClock(card);
    ASSERT_NE(device, nullptr);
    OutputChannelBank* bank = device->streamTable();
    EngineInstance* record = engine.engineInstance();
    EngineTargetRecord& target = record->targetList(kSlotNormalOutput)->target(0);
    const int32_t channel = target.claimedChannels[0];
    ASSERT_GE(channel, 0);
    ASSERT_EQ(bank->channels[channel].committed(), (ChannelAssignment {0, kSlotNormalOutput, 0}));

    record->state.store(EngineInstance::kStopRequested);
    engine.processingPass();
    ASSERT_EQ(record->state.load(), EngineInstance::kStopAcknowledged);
    engine.overseerPass(10);
    EXPECT_EQ(record->state.load(), EngineInstance::kDisabling) << "disabled in the pass that took it out of service";
    EXPECT_EQ(bank->channels[channel].committed(), ChannelAssignment::unassigned());
    EXPECT_EQ(target.claimedChannels[0], -1);
    EXPECT_FALSE(target.releasePending);
    EXPECT_EQ(target.deviceSlot.deviceNow(), nullptr);
    EXPECT_FALSE(device->openFlag.current()) << "the device that nothing uses is closed";
    EXPECT_FALSE(api.running());
    engine.overseerPass(10);
    EXPECT_EQ(record->state.load(), EngineInstance::kDisabled);
}

// The program's stop takes the processing away from the outputs, whose rings then play silence:
// the outputs fade out first, and the stop goes on once the fade has played.
TEST_F(EngineFixture, AStopFadesThePlayingOutputsOutBeforeTheProcessingGoes)
{
    const int card = api.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    SoundCardDevice* device = runOnTestClock(card);
    ASSERT_NE(device, nullptr);
    std::vector<float> out(2 * 256);
    api.runOutput(out.data(), 256);
    OutputChannelBank* bank = device->streamTable();
    ASSERT_NE(bank, nullptr);
    ASSERT_FALSE(bank->fadingOut());

    std::atomic<bool> stopped {false};
    std::thread stop([&] {
        engine.fadeOutBeforeStop(10000);
        stopped.store(true);
    });
    int periods = 0;
    while (!stopped.load() && periods < 2000) {
        api.runOutput(out.data(), 256);
        ++periods;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stop.join();
    EXPECT_TRUE(stopped.load()) << "the stop did not go on once the fade had played";
    EXPECT_TRUE(bank->fadedOut());
    EXPECT_GE(periods, 18) << "0.1 s at 48 kHz is 19 periods of 256 frames";
}

// What the user is told while the JACK server stops and comes back: one true line per I/O
// each way, however many reopen attempts and device readings lie between.
TEST_F(EngineFixture, AJackServerThatStopsAndComesBackIsToldOnceEachWay)
{
    const FakePortAudio::Device alsa = api.devices[std::size_t(api.addDevice("hw:0", PortAudioApi::kHostAlsa, "ALSA", 2, 2))];
    const int jack = api.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    const FakePortAudio::Device server = api.devices[std::size_t(jack)];
    runOnTestClock(jack);
    ASSERT_TRUE(api.running());
    IoStatusReport report;
    std::vector<std::string> lines;
    auto look = [&] {
        for (int kind : {kKindInput, kKindNormalOutput}) {
            std::string line;
            if (report.update(kind, ioStatusText(engine, kind), engine.ioServed(kind), line))
                lines.push_back(std::string(kind == kKindInput ? "Input" : "Normal output") + ": " + line);
        }
    };
    auto run = [&](int rounds) {
        for (int i = 0; i < rounds; ++i) {
            gClockMs += 6000;
            engine.overseerPass(10);
            look();
            passes();
            look();
        }
    };
    look();
    EXPECT_TRUE(lines.empty()) << "a device that runs says nothing";

    api.hostGone = true;
    api.openError = PortAudioApi::kInvalidDevice;
    api.devicesAfterInitialize = {alsa};
    api.replaceOnInitialize = true;
    run(6);
    // A commit of the settings meanwhile (the same choices) keeps what the I/Os say: the chosen
    // device is away, not "No sound cards found".
    route(jack, jack);
    run(2);
    EXPECT_EQ(lines, (std::vector<std::string> {"Input: No JACK server is running, waiting for it",
                                                "Normal output: No JACK server is running, waiting for it"}));

    lines.clear();
    api.hostGone = false;
    api.openError = PortAudioApi::kNoError;
    api.devicesAfterInitialize = {alsa, server};
    api.replaceOnInitialize = true;
    run(4);
    ASSERT_TRUE(api.running());
    EXPECT_EQ(lines, (std::vector<std::string> {"Input: Device working again", "Normal output: Device working again"}));
}

TEST_F(EngineFixture, WithoutAnyDeviceAtStartTheDefaultDeviceIsTakenOnceTheDevicesListOne)
{
    engine.msClock = &testClock;
    gClockMs = 0;
    IoSettings settings;
    settings.io[kKindInput] = stereo(-1);
    settings.io[kKindInput].deviceLabel = "No sound cards found";
    settings.io[kKindNormalOutput] = stereo(-1);
    settings.io[kKindNormalOutput].deviceLabel = "No sound cards found";
    engine.applyIoSettings(settings);
    passes();
    EXPECT_EQ(ioStatusText(engine, kKindInput), "No sound cards found");
    EXPECT_FALSE(api.running());

    // A JACK server starts: the devices are read again and the input and output take it.
    FakePortAudio::Device server;
    server.facts.name = "system";
    server.facts.hostApiType = PortAudioApi::kHostJack;
    server.facts.hostApiName = "JACK Audio Connection Kit";
    server.facts.maxInputChannels = 2;
    server.facts.maxOutputChannels = 2;
    server.rates = {48000};
    api.devicesAfterInitialize = {server};
    api.replaceOnInitialize = true;
    engine.overseerPass(10);
    for (int i = 0; i < 3 && !api.running(); ++i) {
        passes();
        gClockMs += 6000;
    }
    EXPECT_TRUE(api.running());
    EXPECT_EQ(api.openStreamOf(true)->request.device, 0);
}

// While a chosen device stays missing, the devices are read again after 5 s, then after one
// second more each time, never more than every 30 s; a device that comes back ends it.
TEST_F(EngineFixture, ReadingTheDevicesAgainWaitsLongerAfterEachTryUpToHalfAMinute)
{
    engine.msClock = &testClock;
    gClockMs = 0;
    IoSettings settings;
    settings.io[kKindInput] = stereo(-1);
    settings.io[kKindInput].deviceLabel = "USB Audio (hw:2,0) (ALSA)";
    engine.applyIoSettings(settings);
    std::vector<int64_t> reads;
    int counted = api.initializeCount;
    for (gClockMs = 0; gClockMs <= 600000; gClockMs += 1000) {
        engine.overseerPass(10);
        if (api.initializeCount != counted) {
            counted = api.initializeCount;
            reads.push_back(gClockMs);
        }
    }
    ASSERT_GE(reads.size(), 20u);
    for (std::size_t i = 1; i < reads.size(); ++i)
        EXPECT_EQ(reads[i] - reads[i - 1], std::min<int64_t>(1000 * static_cast<int64_t>(i) + 4000, 30000))
            << "read " << i;
}

TEST_F(EngineFixture, AChosenDeviceIsFoundByItsLabelWhenTheDevicesAreReadAgainInAnotherOrder)
{
    engine.msClock = &testClock;
    gClockMs = 0;
    const int usb = api.addDevice("USB Audio (hw:2,0)", PortAudioApi::kHostAlsa, "ALSA", 2, 2);
    const FakePortAudio::Device card = api.devices[std::size_t(usb)];
    const std::string label = "USB Audio (hw:2,0) (ALSA)";
    ASSERT_EQ(DeviceOptionLists::findByLabel(engine.directory(), true, label), usb);
    IoSettings settings;
    settings.io[kKindInput] = stereo(usb);
    settings.io[kKindInput].deviceLabel = label;
    engine.applyIoSettings(settings);
    passes();
    ASSERT_TRUE(api.running(true));
    engine.device(1)->msClock = &testClock;

    // The input's card is unplugged and comes back behind another card.
    api.hostGone = true;
    api.openError = PortAudioApi::kInvalidDevice;
    api.devicesAfterInitialize = {};
    api.replaceOnInitialize = true;
    engine.overseerPass(10);
    passes();
    api.hostGone = false;
    api.openError = PortAudioApi::kNoError;
    FakePortAudio::Device other = card;
    other.facts.name = "hw:0";
    api.devicesAfterInitialize = {other, card};
    api.replaceOnInitialize = true;
    for (int i = 0; i < 3 && !api.running(true); ++i) {
        gClockMs += 6000;
        engine.overseerPass(10);
        passes();
    }
    ASSERT_TRUE(api.running(true));
    EXPECT_EQ(api.openStreamOf(true)->request.device, 1);
    // A later commit of the same settings (index 0 of the first reading) keeps the card found.
    engine.applyIoSettings(settings);
    passes();
    EXPECT_EQ(api.openStreamOf(true)->request.device, 1);
}

TEST_F(EngineFixture, ASilentJackDeviceOfTheProgramsOwnClientIsReopenedNotAbandoned)
{
    api.closableWithoutHost = true;
    const int jack = api.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    route(jack, jack);
    passes();
    ASSERT_TRUE(api.running());
    const std::size_t opened = api.streams.size();
    engine.device(1)->timeoutMs = 100;
    engine.overseerPass(1000);
    EXPECT_EQ(api.abandonedCount, 0);
    EXPECT_FALSE(engine.device(1)->hostLost());
    EXPECT_GT(api.streams.size(), opened);
    EXPECT_TRUE(api.running());
}

// Blocks the road dropped (an output ring without room, a delivery that could not have the
// device mutex in time) are lost audio too: told once as an episode with their count, and its
// end; the dropping delivery touches no heap.
TEST_F(EngineFixture, DroppedBlocksAreToldAsOneEpisodeWithTheirCount)
{
    const int card = api.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    runOnTestClock(card);
    ASSERT_TRUE(api.running());
    std::vector<float> out(2 * 256);
    api.runOutput(out.data(), 256); // the first callback lets the target bind its ring
    passes(1);
    EngineTargetList* list = engine.engineInstance()->targetList(slotIndexForKind(kKindNormalOutput));
    ASSERT_NE(list, nullptr);
    OutputRing* ring = list->target(0).ringInUse();
    ASSERT_NE(ring, nullptr);
    ASSERT_GT(ring->size, 700);
    const int before = MessageChannel::process().count();
    engine.overseerPass(10); // the first look takes the totals as they are

    // A device that stopped playing: its ring holds more than two periods ahead.
    ring->synced = true;
    ring->waitForSpace = true;
    ring->blockLength = 256;
    ring->writePos = int32_t((int64_t(ring->readPos.load()) + 600) % ring->size);
    std::vector<float> block(2 * OutputDelivery::kChannelStride, 100.0f);
    const float gains[2] = {1.0f, 1.0f};
    HeapCallCounter counter;
    ASSERT_TRUE(engine.lockEngine(1000));
    engine.deliverToTargets(engine.instanceNumber(), slotIndexForKind(kKindNormalOutput), 2, block.data(), 256, 256, gains,
                            0, 0);
    engine.unlockEngine();
    engine.countDroppedBlock(); // the hub's delivery without the mutex
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
    EXPECT_EQ(ring->droppedBlocks.load(), 1);
    ring->waitForSpace = false;

    gClockMs += 100;
    engine.overseerPass(10);
    EXPECT_EQ(MessageChannel::process().count(), before + 1);
    EXPECT_EQ(MessageChannel::process().text(), "Audio dropouts: 2 blocks lost");
    // One more block lost within the episode: no second beginning.
    gClockMs += 1000;
    engine.countDroppedBlock();
    engine.overseerPass(10);
    EXPECT_EQ(MessageChannel::process().count(), before + 1);
    for (int i = 0; i < 6; ++i) {
        gClockMs += 1000;
        engine.overseerPass(10);
    }
    EXPECT_EQ(MessageChannel::process().text(), "Audio dropouts ended: 3 blocks lost in 1.0 s");
    // A quiet road says nothing more.
    MessageChannel::process().clearPending();
    for (int i = 0; i < 20; ++i) {
        gClockMs += 1000;
        engine.overseerPass(10);
    }
    EXPECT_EQ(MessageChannel::process().count(), before + 1);
    EXPECT_EQ(MessageChannel::process().text(), "");
}

// Drift correction switched on while the audio runs (the operator's "Synchronize to output", or a
// device with another clock): the hand-over's passes stay off the heap, the reader takes its
// frames uncorrected meanwhile, and once the overseer has built the resampler the reader resamples.
TEST_F(EngineFixture, DriftCorrectionSwitchedOnMidRunKeepsTheHandOverOffTheHeap)
{
    const int card = api.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    route(card, card);
    passes();
    ASSERT_TRUE(api.running());
    EngineInstance& record = *engine.engineInstance();
    sink.keepBlocks = false;
    std::vector<float> out(2 * 256);
    const auto in = frames(256, 0.25f);
    api.runOutput(out.data(), 256);
    api.runInput(in.data(), 256);
    passes(1);
    CaptureReader& reader = engine.device(1)->reader(record.instanceNumber, kSlotInput, 0);
    ASSERT_EQ(reader.resampler, nullptr);

    processor.drift[kSlotInput].mode = DriftControlBlock::kModeOn;
    HeapCallCounter counter;
    for (int i = 0; i < 10; ++i) {
        api.runInput(in.data(), 256);
        engine.processingPass();
    }
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
    EXPECT_GT(sink.taken, 0);
    EXPECT_FALSE(reader.resampling) << "no resampler yet: the frames pass uncorrected";

    engine.overseerPass(10);
    ASSERT_NE(reader.resampler, nullptr);
    counter.restart();
    api.runInput(in.data(), 256);
    engine.processingPass();
    const HeapCalls after = counter.calls();
    EXPECT_EQ(after.total(), 0) << after;
    EXPECT_TRUE(reader.resampling);
    EXPECT_TRUE(processor.reports[kSlotInput].active) << "the resampler reports from the next step on";
}
