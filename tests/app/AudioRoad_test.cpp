#include "app/AudioRoad.h"
#include "app/InstanceRunner.h"
#include "app/PageValueCommit.h"
#include "audio_io/DeviceOptionLists.h"
#include "audio_io/EngineLayout.h"
#include "audio_io/ProcessorLink.h"
#include "audio_io/SoundCardEngine.h"
#include "engine/framework/FrameworkA.h"
#include "engine/framework/FrameworkB.h"
#include "engine/framework/IoSlotTable.h"
#include "engine/instance/InstanceProcessor.h"
#include "engine/instance/IoHub.h"
#include "engine/instance/ProcessingState.h"
#include "settings/PageLiveValues.h"
#include "tests/app/RoadPacing.h"
#include "tests/app/RunnerStarts.h"
#include "tests/audio_io/FakeAsio.h"
#include "tests/audio_io/FakePortAudio.h"
#include "tests/support/HeapCallCounter.h"
#include "tests/support/ToneFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sched.h>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include "tests/support/StatusTexts.h"

// A sound card in memory, the engine over it, the runner and a processor: what the road runs
// between.
class AudioRoadOverCard : public ::testing::Test {
protected:
    FakePortAudio api;
    FakeAsioRegistry registry;
    AsioIO asio{registry};
    SoundCardEngine engine{api, asio};
    InstanceRunner runner;
    InstanceProcessor processor;
    RoadPacing pacing{api, engine, runner};

    // The settings pass's values for a 48 kHz processor with the Normal output on and its buffer
    // at 0.3 seconds.
    static PageLiveValues normalOutputAt48k()
    {
        PageLiveValues live;
        live.processor.sampleRate = 48000;
        live.processor.normalOutputEnabled = true;
        live.processor.normalOutputBuffer = 0.3f;
        return live;
    }

    // The regenerated tone's amplitude on the output at volume 1: 32767 of the 32768 full scale.
    static constexpr double kToneLevel = 32767.0 / 32768.0;
    // Frames of the output measured at the end of a stretch (a whole number of 1000 Hz periods).
    static constexpr std::size_t kMeasured = 24000;

    bool waitUntilRunning()
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!api.running() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return api.running();
    }

    // The started road plays through the card: its input and its normal output (buffer 0.1 s) at
    // 48 kHz. True once the card's streams run.
    bool playThroughCard(AudioRoad& road, int card)
    {
        PageLiveValues live;
        live.processor.sampleRate = 48000;
        live.processor.normalOutputEnabled = true;
        live.processor.normalOutputBuffer = 0.1f;
        live.io.input1Device = card;
        live.io.normalOutputDevice = card;
        road.applySettings(live);
        return waitUntilRunning();
    }
};

// The hand-over gives Input's channels the gains the processing's mode step renewed for its last
// block: a committed gain reaches them with the block after it, not at the commit.
TEST_F(AudioRoadOverCard, TheHandOverTakesInputsGainsFromTheLastBlocksModeStep)
{
    AudioRoad road(runner, engine);
    ASSERT_TRUE(road.prepareEngine(false));
    ASSERT_TRUE(startRoad(road, runner, processor));
    ProcessorLink& link = road;
    processor.settings.input1Gain = 4.0f;
    processor.settings.input1GainBalance = 2.0f;
    processor.commitSettings();
    EXPECT_EQ(link.inputGainLeft(), 1.0f) << "no block has run since the commit";
    EXPECT_EQ(link.inputGainRight(), 1.0f);
    processor.takeBlockSettings();
    processor.updateModeFlags();
    EXPECT_EQ(link.inputGainLeft(), 4.0f);
    EXPECT_EQ(link.inputGainRight(), 8.0f) << "the balance doubles the second gain";
    // The hand-over thread reads them for every block: no heap call.
    {
        HeapCallCounter counter;
        float sum = 0.0f;
        for (int i = 0; i < 100; ++i)
            sum += link.inputGainLeft() + link.inputGainRight();
        const HeapCalls calls = counter.calls();
        EXPECT_EQ(calls.total(), 0) << calls;
        EXPECT_EQ(sum, 1200.0f);
    }
    road.stop();
}

TEST(AudioRoad, SettingsBecomeTheEnginesIoConfiguration)
{
    PageLiveValues live;
    live.processor.sampleRate = 48000;
    live.io.input1Device = 3;
    live.io.normalOutputDevice = -2;
    live.processor.normalOutputEnabled = true;
    live.processor.normalOutputBuffer = 0.0f;
    IoSettings s = AudioRoad::ioSettingsFrom(live);
    const IoConfig& input = s.io[2];
    EXPECT_TRUE(input.enabled);
    EXPECT_EQ(input.device, 3);
    EXPECT_EQ(input.sampleRate, 48000);
    EXPECT_EQ(input.framesPerBuffer, AudioRoad::kDefaultFramesPerBuffer);
    const IoConfig& normal = s.io[4];
    EXPECT_TRUE(normal.enabled);
    EXPECT_EQ(normal.device, -1) << "an unset choice is no device";
    EXPECT_FLOAT_EQ(normal.bufferSeconds, AudioRoad::kDefaultOutputBufferSeconds);
    EXPECT_FALSE(s.io[3].enabled);
    for (int kind : {0, 1, 5})
        EXPECT_FALSE(s.io[kind].enabled) << kind;
    // Every output asks for the rate it opens at, never a negative one, so that the drift
    // correction's automatic mode still follows the clocks of the devices.
    for (int kind : {0, 1, 4})
        EXPECT_FLOAT_EQ(s.io[kind].requestedRate, 48000.0f) << kind;

    // The ASIO path takes the ASIO channel pairs; a block-size overrule sets the buffer.
    live.io.input1Device = IoConfig::kAsioDevice;
    live.io.asioChannels = {8, 9, 10, 11, 4, 5, 0, 1, 6, 7};
    live.io.input1BlockMode = 1;
    live.io.input1BlockSize = 256;
    live.processor.normalOutputBuffer = 0.5f;
    s = AudioRoad::ioSettingsFrom(live);
    EXPECT_EQ(s.io[2].device, IoConfig::kAsioDevice);
    EXPECT_EQ(s.io[2].leftChannel, 4);
    EXPECT_EQ(s.io[2].rightChannel, 5);
    EXPECT_EQ(s.io[2].framesPerBuffer, 256);
    EXPECT_FLOAT_EQ(s.io[4].bufferSeconds, 0.5f);
    // The FM and the low latency output on ASIO take the first two pairs.
    live.io.fmOutputDevice = IoConfig::kAsioDevice;
    live.io.lowLatencyOutputDevice = IoConfig::kAsioDevice;
    s = AudioRoad::ioSettingsFrom(live);
    EXPECT_EQ(s.io[0].leftChannel, 8);
    EXPECT_EQ(s.io[0].rightChannel, 9);
    EXPECT_EQ(s.io[1].leftChannel, 10);
    EXPECT_EQ(s.io[1].rightChannel, 11);
}

// The block-size overrule of the main input and the HD output as their streams open: "No" leaves
// the buffer to the host at the device's usual latency (latency mode 0, factor 1), "Via Suggested"
// asks for the block size as the latency (mode 1), "Via BlockSize" for it as the buffer (mode 2).
// Input 2 and the other outputs have no overrule: they open as with "No".
TEST(AudioRoad, TheBlockSizeOverruleChoosesHowTheStreamsOpen)
{
    const struct {
        int32_t mode, size;
        int32_t latencyMode, frames;
    } cases[] = {
        {0, 256, 0, AudioRoad::kDefaultFramesPerBuffer},
        {1, 256, 1, 256},
        {2, 480, 2, 480},
        {2, 0, 0, AudioRoad::kDefaultFramesPerBuffer},  // no block size to apply
        {7, 256, 0, AudioRoad::kDefaultFramesPerBuffer}, // no entry of the list
    };
    for (const auto& c : cases) {
        PageLiveValues live;
        live.processor.input2Enabled = true;
        live.processor.normalOutputEnabled = true;
        live.io.input1BlockMode = live.io.normalOutputBlockMode = c.mode;
        live.io.input1BlockSize = live.io.normalOutputBlockSize = c.size;
        const IoSettings s = AudioRoad::ioSettingsFrom(live);
        for (int kind : {kKindInput, kKindNormalOutput}) {
            EXPECT_EQ(s.io[kind].latencyMode, c.latencyMode) << "mode " << c.mode << ", kind " << kind;
            EXPECT_EQ(s.io[kind].framesPerBuffer, c.frames) << "mode " << c.mode << ", kind " << kind;
            EXPECT_FLOAT_EQ(s.io[kind].latencyFactor, 1.0f);
        }
        for (int kind : {kKindInput2, kKindFmOutput, kKindLowLatencyOutput})
            EXPECT_EQ(s.io[kind].latencyMode, 0) << "kind " << kind;
    }
}

// The FM and the low latency output run on their devices while the hub's switches want them (the
// commit writes the switches, the low latency output's only while framework A exists to serve it);
// without a hub, and the streaming output always, they stay off.
TEST(AudioRoad, TheFmAndLowLatencyOutputsFollowTheHubsSwitches)
{
    PageLiveValues live;
    live.io.fmOutputDevice = 5;
    live.io.lowLatencyOutputDevice = 6;
    InstanceProcessor processor;
    const struct {
        bool fm, lowLatency;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    // The low latency output follows its switch and the hub's allowance of it, with framework A
    // or without: the settings commit wants it from its switch alone, and the allowance (which
    // nothing of this edition raises) keeps the engine from opening it.
    IoHub& hub = processor.ioHub();
    for (bool frameworkA : {false, true}) {
        if (frameworkA)
            processor.createFrameworkA();
        for (const bool allowed : {true, false}) {
            for (const auto& c : cases) {
                hub.connectionAllowed[1] = allowed;
                processor.settings.fmOutputEnabled = c.fm;
                processor.settings.lowLatencyOutputEnabled = c.lowLatency;
                processor.commitSettings();
                const IoSettings s = AudioRoad::ioSettingsFrom(live, &processor.ioHub());
                EXPECT_EQ(s.io[0].enabled, c.fm);
                EXPECT_EQ(s.io[1].enabled, c.lowLatency && allowed) << "framework A " << frameworkA;
                EXPECT_EQ(s.io[0].device, 5);
                EXPECT_EQ(s.io[1].device, 6);
                EXPECT_FALSE(s.io[5].enabled);
                EXPECT_GT(s.io[1].bufferSeconds, 0.0f);
            }
        }
    }
    const IoSettings none = AudioRoad::ioSettingsFrom(live);
    EXPECT_FALSE(none.io[0].enabled);
    EXPECT_FALSE(none.io[1].enabled);
}

// A device opens with its default latency times the I/O page's safety-buffer factor of its host
// API while that override is on; a host API without such an override (ALSA) opens with 1.0.
// A connection the hub does not allow is not opened, however much it is wanted.
TEST(AudioRoad, TheOutputsTheHubFollowsOpenOnlyWhileAllowed)
{
    PageLiveValues live;
    live.processor.sampleRate = 48000;
    InstanceProcessor processor;
    processor.createFrameworkA();
    processor.settings.fmOutputEnabled = true;
    processor.settings.lowLatencyOutputEnabled = true;
    processor.commitSettings();
    IoHub& hub = processor.ioHub();
    for (int kind : {0, 1}) {
        for (bool allowed : {true, false}) {
            hub.connectionAllowed[kind] = allowed;
            const IoSettings s = AudioRoad::ioSettingsFrom(live, &hub);
            EXPECT_EQ(s.io[kind].enabled, allowed) << kind;
            EXPECT_TRUE(s.io[1 - kind].enabled) << kind;
        }
        hub.connectionAllowed[kind] = true;
    }
}

TEST(AudioRoad, TheSafetyBufferFactorFollowsTheDevicesHostApi)
{
    IoHubValues io;
    io.latencyFactor = {0.5f, 0.7f, 0.3f, 0.9f};
    io.latencyOverride = {true, false, true, true};
    const struct {
        int32_t hostApi;
        float factor;
    } cases[] = {
        {PortAudioApi::kHostMme, 0.5f},   {PortAudioApi::kHostDirectSound, 1.0f}, {PortAudioApi::kHostWasapi, 0.3f},
        {PortAudioApi::kHostWdmKs, 0.9f}, {PortAudioApi::kHostAlsa, 1.0f},        {PortAudioApi::kHostJack, 1.0f},
        {0, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AudioRoad::safetyBufferFactor(c.hostApi, io), c.factor) << c.hostApi;
    io.latencyFactor[0] = 0.0f;
    EXPECT_EQ(AudioRoad::safetyBufferFactor(PortAudioApi::kHostMme, io), 0.0f) << "0 % is a factor of its own";
    io.latencyFactor[0] = NAN;
    EXPECT_EQ(AudioRoad::safetyBufferFactor(PortAudioApi::kHostMme, io), 1.0f) << "no factor to take";
}

TEST_F(AudioRoadOverCard, AnMmeCardOpensWithItsSafetyBuffer)
{
    const int card = api.addDevice("card", PortAudioApi::kHostMme, "MME", 2, 2);
    const int alsa = api.addDevice("alsa", PortAudioApi::kHostAlsa, "ALSA", 2, 2);
    processor.settings.inputSampleRate = 48000;
    processor.commitSettings();
    AudioRoad road(runner, engine);
    ASSERT_TRUE(road.prepareEngine(false));
    ASSERT_TRUE(startRoad(road, runner, processor));
    const struct {
        int device;
        double latency;
    } cases[] = {{card, 0.5 * 0.05}, {alsa, 0.05}};
    for (const auto& c : cases) {
        PageLiveValues live;
        live.processor.sampleRate = 48000;
        live.io.input1Device = c.device;
        live.io.latencyOverride[0] = true;
        live.io.latencyFactor[0] = 0.5f;
        road.applySettings(live);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        const FakePortAudio::Stream* in = nullptr;
        while (std::chrono::steady_clock::now() < until) {
            {
                std::lock_guard<std::recursive_mutex> lock(api.mutex);
                in = api.openStreamOf(true);
                if (in != nullptr && in->request.device == c.device)
                    break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::lock_guard<std::recursive_mutex> lock(api.mutex);
        in = api.openStreamOf(true);
        ASSERT_NE(in, nullptr) << c.device;
        ASSERT_EQ(in->request.device, c.device);
        EXPECT_DOUBLE_EQ(in->request.suggestedLatency, c.latency) << c.device;
    }
    road.stop();
}

TEST_F(AudioRoadOverCard, TheAttachNotesWhereTheProcessorKeepsTheAudioInputThreadsPlacement)
{
    AudioRoad road(runner, engine);
    ASSERT_TRUE(road.prepareEngine(false));
    ASSERT_TRUE(startRoad(road, runner, processor));
    const EngineInstance* record = engine.engineInstance();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->lastTargetValues.table, &processor);
    EXPECT_EQ(record->lastTargetValues.record, TargetSlots::kAudioInputEntry);
    road.stop();
}

// The processor is built before the engine attach here, from a start record whose channel word
// is still -1; the attach gives the hub the 0 it would have given that word.
TEST_F(AudioRoadOverCard, TheAttachSetsTheHubsEngineIndex)
{
    ASSERT_EQ(processor.ioHub().engineInstanceIndex, -1);
    AudioRoad road(runner, engine);
    ASSERT_TRUE(road.prepareEngine(false));
    ASSERT_TRUE(startRoad(road, runner, processor));
    EXPECT_EQ(processor.ioHub().engineInstanceIndex, 0);
    road.stop();
}

// The engine's link takes Input 2's switch and the restart request from the I/O hub: the commit
// writes the switch there, "Restart sound cards" sets the request there, and the engine's take
// clears it.
TEST_F(AudioRoadOverCard, Input2sSwitchAndTheRestartRequestAreTheHubs)
{
    AudioRoad road(runner, engine);
    ASSERT_TRUE(road.prepareEngine(false));
    ASSERT_TRUE(startRoad(road, runner, processor));
    IoHub& hub = processor.ioHub();
    for (const bool on : {true, false}) {
        processor.settings.input2Enabled = on;
        processor.commitSettings();
        EXPECT_EQ(hub.input2On.load(), on);
        EXPECT_EQ(road.input2On(), on);
    }
    hub.restartRequest = true;
    EXPECT_TRUE(road.takeRestartRequest());
    EXPECT_FALSE(hub.restartRequest.load());
    EXPECT_FALSE(road.takeRestartRequest()) << "taken once";
    // The button's request reaches the hub (and the engine's settings pass in the same pass
    // takes it: the hub holds none afterwards, and the road none of its own).
    PageLiveValues live;
    live.processor.sampleRate = 48000;
    live.io.restartRequest = true;
    road.applySettings(live);
    EXPECT_FALSE(live.io.restartRequest) << "the page's request is handed on";
    EXPECT_FALSE(hub.restartRequest.load());
    EXPECT_FALSE(road.takeRestartRequest());
    road.stop();
}

// The processor's reading of an I/O being enabled is the flag the I/O-settings pass keeps from
// the I/O's requested enable flag: switched on, allowed and with a device to run on; the hub's
// wanted switch alone does not make it so.
TEST_F(AudioRoadOverCard, AnIoIsEnabledForTheProcessorAsTheSettingsPassAppliedIt)
{
    const int card = api.addDevice("card", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    AudioRoad road(runner, engine);
    ASSERT_TRUE(road.prepareEngine(false));
    ASSERT_TRUE(startRoad(road, runner, processor));
    IoHub& hub = processor.ioHub();
    const struct {
        const char* what;
        bool input2On;
        int32_t input2Device;
        bool lowLatencyWanted;
        bool lowLatencyAllowed;
        bool input2Enabled;
        bool lowLatencyEnabled;
    } cases[] = {
        {"both on with devices", true, 0, true, true, true, true},
        {"Input 2 without a device", true, -1, true, true, false, true},
        {"the low latency output not allowed", true, 0, true, false, true, false},
        {"both off", false, 0, false, true, false, false},
    };
    for (const auto& c : cases) {
        PageLiveValues live;
        live.processor.sampleRate = 48000;
        live.processor.input2Enabled = c.input2On;
        live.io.input1Device = card;
        live.io.input2Device = c.input2Device < 0 ? -1 : card;
        live.io.lowLatencyOutputDevice = card;
        hub.connectionEnabled[kKindLowLatencyOutput] = c.lowLatencyWanted;
        hub.lowLatencyAllowed = c.lowLatencyAllowed;
        road.applySettings(live);
        EXPECT_TRUE(road.ioEnabled(kKindInput)) << c.what;
        EXPECT_EQ(road.ioEnabled(kKindInput2), c.input2Enabled) << c.what;
        EXPECT_EQ(road.ioEnabled(kKindLowLatencyOutput), c.lowLatencyEnabled) << c.what;
    }
    road.stop();
}

// The start record and the with-GUI flag travel through the engine's attach to the runner's
// start: the attach writes the engine's record of the instance (the road) and the channel word's
// 0 into the record, and a start with the GUI puts the runner in GUI mode.
TEST_F(AudioRoadOverCard, TheAttachFillsTheStartRecordAndHandsTheGuiFlagToTheRunner)
{
    AudioRoad road(runner, engine);
    ASSERT_TRUE(road.prepareEngine(false));
    InstanceStartInfo record;
    ASSERT_EQ(record.channel, -1);
    ASSERT_FALSE(runner.guiMode());
    ASSERT_TRUE(startRoad(road, runner, processor, true, &record));
    EXPECT_EQ(record.engineInstanceRecord, static_cast<EnginePort*>(&road));
    EXPECT_EQ(record.channel, 0);
    EXPECT_EQ(record.instanceNumber, 0);
    EXPECT_TRUE(runner.guiMode());
    road.stop();
}

// The runner's start inside the attach creates the instance from the record the attach has
// filled (the road as the engine's record, the channel word 0), and the road takes the processor
// it created, linked to the road; a start that creates none fails the attach, with its message.
TEST_F(AudioRoadOverCard, TheInstanceIsCreatedInsideTheAttachFromTheFilledRecord)
{
    AudioRoad road(runner, engine);
    ASSERT_TRUE(road.prepareEngine(false));
    InstanceStartInfo record;
    const EnginePort* seenEngine = nullptr;
    int32_t seenChannel = -1;
    runner.setInstanceCreation([&](const InstanceStartInfo* r, int32_t, InstanceRunner&) -> InstanceProcessor* {
        seenEngine = r->engineInstanceRecord;
        seenChannel = r->channel;
        return &processor;
    });
    ASSERT_TRUE(road.start(false, &record));
    EXPECT_EQ(seenEngine, static_cast<EnginePort*>(&road));
    EXPECT_EQ(seenChannel, 0);
    EXPECT_EQ(runner.attachedProcessor(), &processor);
    EXPECT_EQ(processor.ioHub().engineRecord(), static_cast<EnginePort*>(&road));
    EXPECT_EQ(processor.ioHub().engineInstanceIndex, 0);
    road.stop();
    runner.setInstanceCreation([](const InstanceStartInfo*, int32_t, InstanceRunner&) -> InstanceProcessor* {
        return nullptr;
    });
    testing::internal::CaptureStderr();
    EXPECT_FALSE(road.start());
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "Could not attach the processing instance to the sound card engine."),
              std::string::npos);
    EXPECT_EQ(runner.attachedProcessor(), nullptr);
    EXPECT_EQ(processor.ioHub().engineRecord(), nullptr);
}

// The whole road over a sound card in memory: the test plays the card's input and output
// periods. Whatever the input carries, the Rurez stage replaces it by its regenerated tone at the
// Rurez frequency (1000 Hz), which runs on in phase from block to block; the HD output plays that
// tone at its volume. The input here is a 440 Hz tone, so a trace of it would show.
TEST_F(AudioRoadOverCard, TheOutputCarriesTheRegeneratedRurezToneAtTheVolume)
{
    const int card = api.addDevice("card", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    processor.settings.inputSampleRate = 48000;
    processor.settings.normalOutputEnabled = true;
    processor.commitSettings();
    {
        AudioRoad road(runner, engine);
        ASSERT_TRUE(road.prepareEngine(false));
        ASSERT_TRUE(startRoad(road, runner, processor));
        EXPECT_EQ(runner.attachedProcessor(), &processor);

        ASSERT_TRUE(playThroughCard(road, card));

        // Each volume for three seconds (the first one also covers the output's one-second
        // fade-in), of which the last half second is measured.
        const struct {
            float volume;
        } cases[] = {{1.0f}, {0.25f}, {1.0f}};
        double fullLevel = 0.0;
        for (const auto& c : cases) {
            processor.settings.normalOutputVolume = c.volume;
            processor.commitSettings();
            const RoadPacing::Played played = pacing.play(3.0, 440.0, 0.5f);
            ASSERT_GE(played.left.size(), kMeasured) << "the output did not run";
            for (const std::vector<float>* channel : {&played.left, &played.right}) {
                const std::vector<float> tail(channel->end() - kMeasured, channel->end());
                const ToneFit tone = ToneFit::of(tail, 1000.0, 48000.0);
                EXPECT_NEAR(tone.frequency, 1000.0, 0.1) << "volume " << c.volume;
                EXPECT_NEAR(tone.amplitude, c.volume * kToneLevel, 0.01 * c.volume) << "volume " << c.volume;
                EXPECT_LT(tone.maxResidual, 0.01 * c.volume)
                    << "a pure 1000 Hz tone without a break in phase and no trace of the input, volume " << c.volume;
            }
            if (c.volume == 1.0f)
                fullLevel = ToneFit::of({played.left.end() - kMeasured, played.left.end()}, 1000.0, 48000.0).amplitude;
        }
        EXPECT_GT(fullLevel, 0.9);
        road.stop();
        EXPECT_EQ(runner.attachedProcessor(), nullptr);
    }
    engine.shutdown();
}

// A quit path (a close question's answer): the output fades out while the processing still
// fills it, and only then is the runner asked to quit, from which on the hand-over takes no block.
TEST_F(AudioRoadOverCard, AQuitRequestFadesTheOutputOutBeforeTheHandOverStops)
{
    const int card = api.addDevice("card", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    processor.settings.inputSampleRate = 48000;
    processor.settings.normalOutputEnabled = true;
    processor.commitSettings();
    {
        AudioRoad road(runner, engine);
        ASSERT_TRUE(road.prepareEngine(false));
        ASSERT_TRUE(startRoad(road, runner, processor));
        ASSERT_TRUE(playThroughCard(road, card));
        pacing.play(2.0, 440.0, 0.5f);
        const InputBlockSink& sink = road;
        ASSERT_FALSE(sink.quitRequested());

        std::atomic<bool> asked {false};
        std::thread quit([&] {
            road.requestQuit();
            asked.store(true);
        });
        std::vector<float> heard;
        for (int k = 0; k < 200 && !asked.load(); ++k) {
            const RoadPacing::Played played = pacing.play(double(RoadPacing::kPeriod) / 48000.0, 440.0, 0.5f);
            heard.insert(heard.end(), played.left.begin(), played.left.end());
        }
        quit.join();
        EXPECT_TRUE(runner.quitRequested());
        EXPECT_TRUE(sink.quitRequested()) << "the hand-over goes on taking blocks after the quit request";
        std::size_t last = heard.size();
        while (last > 0 && std::fabs(heard[last - 1]) < 0.01f)
            --last;
        ASSERT_GT(last, 480u) << "no tone while the quit was asked for";
        float tail = 0.0f;
        for (std::size_t k = last - 480; k < last; ++k)
            tail = std::max(tail, std::fabs(heard[k]));
        EXPECT_LT(tail, 0.5 * kToneLevel) << "the tone broke off at the quit request instead of fading out";
        road.stop();
    }
    engine.shutdown();
}

namespace {

// Where a stretch of the output first sounds: the fade-in starts there from exact silence (its
// first millisecond no louder than a one-second fade from zero makes it), and the sound does not
// break off again (no run of a period of exact zeros once it started).
void expectFadeInFromSilence(const std::vector<float>& left, double level, const char* what)
{
    const auto first = std::find_if(left.begin(), left.end(), [](float v) { return v != 0.0f; });
    ASSERT_NE(first, left.end()) << what << ": no sound";
    const std::size_t at = std::size_t(first - left.begin());
    float peak = 0.0f;
    for (std::size_t k = at; k < std::min(left.size(), at + 48); ++k)
        peak = std::max(peak, std::fabs(left[k]));
    EXPECT_LE(peak, 48.0 / 48000.0 * level * 1.05) << what << ": the sound starts at frame " << at << " at " << peak;
    std::size_t zeros = 0;
    for (std::size_t k = at; k < left.size(); ++k) {
        zeros = left[k] == 0.0f ? zeros + 1 : 0;
        if (zeros == std::size_t(RoadPacing::kPeriod)) {
            ADD_FAILURE() << what << ": the sound that started at frame " << at << " breaks off at frame "
                          << k + 1 - zeros;
            break;
        }
    }
}

} // namespace

// The HD output switched off and on again (as a preset does) starts as after a restart: nothing
// of what it played before, and from silence with the fade-in, not at once at the full level.
TEST_F(AudioRoadOverCard, AnHdOutputSwitchedBackOnStartsFromSilenceAndFadesIn)
{
    const int card = api.addDevice("card", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    processor.settings.inputSampleRate = 48000;
    processor.settings.normalOutputEnabled = true;
    processor.commitSettings();
    {
        AudioRoad road(runner, engine);
        ASSERT_TRUE(road.prepareEngine(false));
        ASSERT_TRUE(startRoad(road, runner, processor));
        ASSERT_TRUE(playThroughCard(road, card));
        const RoadPacing::Played before = pacing.play(4.0, 440.0, 0.5f);
        ASSERT_GE(before.left.size(), kMeasured) << "the output did not run";
        const double level = ToneFit::of({before.left.end() - kMeasured, before.left.end()}, 1000.0, 48000.0).amplitude;
        ASSERT_GT(level, 0.9);
        expectFadeInFromSilence(before.left, level, "the start");

        PageLiveValues live;
        live.processor.sampleRate = 48000;
        live.processor.normalOutputBuffer = 0.1f;
        live.io.input1Device = card;
        live.io.normalOutputDevice = card;
        live.processor.normalOutputEnabled = false;
        road.applySettings(live);
        pacing.play(2.0, 440.0, 0.5f);
        live.processor.normalOutputEnabled = true;
        road.applySettings(live);
        const RoadPacing::Played after = pacing.play(6.0, 440.0, 0.5f);

        // The peak of each period: silence until the sound starts, which starts with the fade's
        // first steps; no start out of silence at a level near the tone's.
        bool sounding = false;
        std::string shown;
        for (std::size_t at = 0; at + RoadPacing::kPeriod <= after.left.size(); at += RoadPacing::kPeriod) {
            float peak = 0.0f;
            for (std::size_t k = at; k < at + RoadPacing::kPeriod; ++k)
                peak = std::max(peak, std::fabs(after.left[k]));
            const bool quiet = !sounding;
            if (shown.size() < 400)
                shown += std::to_string(peak).substr(0, 5) + " ";
            EXPECT_FALSE(quiet && peak > 0.25 * level) << "period " << at / RoadPacing::kPeriod << ": " << shown;
            sounding = peak > 0.01 * level;
        }
        ASSERT_GE(after.left.size(), kMeasured) << "the output did not run again";
        EXPECT_NEAR(ToneFit::of({after.left.end() - kMeasured, after.left.end()}, 1000.0, 48000.0).amplitude, level,
                    0.01)
            << shown;
        expectFadeInFromSilence(after.left, level, "switched back on");
        road.stop();
    }
    engine.shutdown();
}

// An output that plays from a new ring fades in again from silence, over its one second; an
// output held silent (its device ran again, the flush that fades it in is still to come) stays
// held.
TEST_F(AudioRoadOverCard, ANewRingRestartsTheOutputsFadeUnlessTheOutputIsHeld)
{
    processor.settings.inputSampleRate = 48000;
    processor.commitSettings();
    {
        AudioRoad road(runner, engine);
        ASSERT_TRUE(road.prepareEngine(false));
        ASSERT_TRUE(startRoad(road, runner, processor));
        IoHub& hub = processor.ioHub();
        hub.fadeGain[kKindNormalOutput] = 1.0f;
        hub.fadeStep[kKindNormalOutput] = 0.0f;
        road.outputRingRenewed(kKindNormalOutput);
        EXPECT_EQ(hub.fadeGain[kKindNormalOutput].load(), 0.0f);
        EXPECT_FLOAT_EQ(hub.fadeStep[kKindNormalOutput].load(), 1.0f / 48000.0f);
        road.holdOutput(kKindNormalOutput);
        road.outputRingRenewed(kKindNormalOutput);
        EXPECT_TRUE(hub.fadeHeld(kKindNormalOutput));
        road.stop();
    }
    engine.shutdown();
}

// An output counts as active only while it is switched on, allowed and has a device to play on
// (the ASIO driver counts as one): only then does the collect step gather the FM rings, and only
// an active output on the ASIO driver takes the provisional overlap tail.
TEST_F(AudioRoadOverCard, TheFmOutputIsActiveOnlyWithADeviceAndWhileAllowed)
{
    const int card = api.addDevice("card", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    processor.settings.inputSampleRate = 48000;
    processor.settings.normalOutputEnabled = true;
    processor.settings.fmOutputEnabled = true;
    processor.settings.soundCardBufferRedundancy = true;
    processor.commitSettings();
    const struct {
        const char* what;
        int32_t device;
        bool allowed;
        bool active;
    } cases[] = {
        {"no device", -1, true, false},
        {"the ASIO driver", IoConfig::kAsioDevice, true, true},
        {"not allowed", IoConfig::kAsioDevice, false, false},
        {"no device again", -1, true, false},
    };
    {
        AudioRoad road(runner, engine);
        ASSERT_TRUE(road.prepareEngine(false));
        ASSERT_TRUE(startRoad(road, runner, processor));
        IoHub& hub = processor.ioHub();
        FrameworkB& framework = processor.frameworkB();
        for (const auto& c : cases) {
            hub.connectionAllowed[kKindFmOutput] = c.allowed;
            PageLiveValues live;
            live.processor.sampleRate = 48000;
            live.processor.normalOutputEnabled = true;
            live.processor.normalOutputBuffer = 0.1f;
            live.io.input1Device = card;
            live.io.normalOutputDevice = card;
            live.io.fmOutputDevice = c.device;
            road.applySettings(live);
            ASSERT_TRUE(waitUntilRunning()) << c.what;
            pacing.play(0.5, 440.0, 0.5f);
            EXPECT_EQ(hub.active[kKindFmOutput].load(), c.active) << c.what;
            EXPECT_EQ(framework.outputStage().collectsFmRings(framework), c.active) << c.what;
            EXPECT_EQ(framework.outputActive.load(), c.active) << c.what;
        }
        road.stop();
    }
    engine.shutdown();
}

// A settings pass writes the connection type of every I/O, the inputs' as well: the type the
// settings commit derived from the device choice (1 the ASIO driver, 3 from -300000 up to -200000,
// 4 for -400000, 5 for -500000, else 0), which the inputs' status history and the outputs' fill
// watchdog follow; the streaming output keeps its type 4, so the watchdog never measures it.
TEST_F(AudioRoadOverCard, TheInputsConnectionTypesFollowTheirDevices)
{
    const int card = api.addDevice("card", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    processor.settings.inputSampleRate = 48000;
    processor.settings.input2Enabled = true;
    processor.commitSettings();
    const struct {
        int32_t input1, input2, normal;
        int32_t state1, state2, normalState;
    } cases[] = {
        {IoConfig::kAsioDevice, card, card, 1, 0, 0},
        {card, IoConfig::kAsioDevice, card, 0, 1, 0},
        {card, card, card, 0, 0, 0},
        {-250000, -300000, -400000, 3, 3, 4},
        {-500000, card, -200001, 5, 0, 3},
        {card, card, IoConfig::kAsioDevice, 0, 0, 1},
    };
    AudioRoad road(runner, engine);
    ASSERT_TRUE(road.prepareEngine(false));
    ASSERT_TRUE(startRoad(road, runner, processor));
    IoHub& hub = processor.ioHub();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.input1 << " " << c.input2 << " " << c.normal);
        PageLiveValues live;
        live.processor.sampleRate = 48000;
        live.processor.input2Enabled = true;
        live.io.input1Device = c.input1;
        live.io.input2Device = c.input2;
        live.io.normalOutputDevice = c.normal;
        // As the program's settings commit: the page values first, then the devices.
        commitPageValues(live, processor);
        road.applySettings(live);
        EXPECT_EQ(hub.ioState[kKindInput].load(), c.state1);
        EXPECT_EQ(hub.ioState[kKindInput2].load(), c.state2);
        EXPECT_EQ(hub.ioState[kKindNormalOutput].load(), c.normalState);
        EXPECT_EQ(hub.ioState[kKindStreamingOutput].load(), 4);
    }
    road.stop();
    engine.shutdown();
}

// A restart flag of an I/O is said as its status text whichever I/O holds it, once its device
// has nothing of its own to say: the overflow before the underflow.
TEST_F(AudioRoadOverCard, EveryIOsRestartFlagsGiveItsRestartText)
{
    AudioRoad road(runner, engine);
    ASSERT_TRUE(road.prepareEngine(false));
    ASSERT_TRUE(startRoad(road, runner, processor));
    IoHub& hub = processor.ioHub();
    for (int kind : {kKindFmOutput, kKindLowLatencyOutput, kKindInput2, kKindStreamingOutput}) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(road.ioStatusText(kind), "");
        hub.restartedAfterUnderflow[kind].store(true);
        EXPECT_EQ(road.ioStatusText(kind), "Stream restarted after BUFFER UNDERFLOW");
        hub.restartedAfterOverflow[kind].store(true);
        EXPECT_EQ(road.ioStatusText(kind), "Stream restarted after BUFFER OVERFLOW");
        hub.restartedAfterUnderflow[kind].store(false);
        hub.restartedAfterOverflow[kind].store(false);
    }
    road.stop();
    engine.shutdown();
}

// No commit writes the input's wanted flag (the hub's reset wants the input): the settings pass
// that hands the I/O settings to the engine sets it from the input's enable request.
TEST_F(AudioRoadOverCard, TheSettingsPassSwitchesTheInputOn)
{
    const int card = api.addDevice("card", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    processor.settings.inputSampleRate = 48000;
    IoHub& hub = processor.ioHub();
    EXPECT_TRUE(hub.connectionEnabled[kKindInput].load()) << "as the hub's reset leaves it";
    hub.connectionEnabled[kKindInput].store(false);
    processor.commitSettings();
    EXPECT_FALSE(hub.connectionEnabled[kKindInput].load()) << "the commit leaves the input's flag alone";
    AudioRoad road(runner, engine);
    ASSERT_TRUE(road.prepareEngine(false));
    ASSERT_TRUE(startRoad(road, runner, processor));
    hub.connectionEnabled[kKindInput].store(false);
    PageLiveValues live;
    live.processor.sampleRate = 48000;
    live.io.input1Device = card;
    live.io.normalOutputDevice = card;
    road.applySettings(live);
    EXPECT_TRUE(hub.connectionEnabled[kKindInput].load());
    road.stop();
    engine.shutdown();
}

// The engine's hand-over reports its failed input checks to the processor the road serves:
// the processor's fault time adds up and, past its limit, asks for the input's reset.
TEST_F(AudioRoadOverCard, TheHandOversFaultTimeIsTheProcessors)
{
    AudioRoad road(runner, engine);
    EXPECT_FALSE(road.addHandOverFault(1.0f)) << "no processor yet";
    ASSERT_TRUE(road.prepareEngine(false));
    ASSERT_TRUE(startRoad(road, runner, processor));
    processor.handOverFaultSeconds = 0.0f;
    EXPECT_FALSE(road.addHandOverFault(20.0f));
    EXPECT_EQ(processor.handOverFaultSeconds, 20.0f);
    EXPECT_TRUE(road.addHandOverFault(20.0f));
    EXPECT_EQ(processor.handOverFaultSeconds, 0.0f);
    road.stop();
    engine.shutdown();
}

// The restart the output's buffer watch asks for reopens the device and starts the output's fade
// and its watch afresh, but the cause of the restart stays in the output's status text: the user
// reads it after the stream runs again. A changed configuration of the output takes it away.
class AudioRoadWatchRestart : public AudioRoadOverCard, public ::testing::WithParamInterface<bool> {};

TEST_P(AudioRoadWatchRestart, TheWatchsRestartKeepsItsCauseInTheStatusText)
{
    const bool separate = GetParam();
    const int card = api.addDevice(separate ? "in" : "card", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    const int out = separate ? api.addDevice("out", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 0, 2) : card;
    auto streams = [this] {
        std::lock_guard<std::recursive_mutex> lock(api.mutex);
        return api.streams.size();
    };
    processor.settings.inputSampleRate = 48000;
    processor.settings.normalOutputEnabled = true;
    processor.commitSettings();
    {
        AudioRoad road(runner, engine);
        ASSERT_TRUE(road.prepareEngine(false));
        ASSERT_TRUE(startRoad(road, runner, processor));
        PageLiveValues live;
        live.processor.sampleRate = 48000;
        live.processor.normalOutputEnabled = true;
        live.processor.normalOutputBuffer = 0.1f;
        live.io.input1Device = card;
        live.io.normalOutputDevice = out;
        road.applySettings(live);
        ASSERT_TRUE(waitUntilRunning());
        pacing.play(2.0, 440.0, 0.5f);
        const std::size_t before = streams();

        // What the watch leaves on its limit: the request, the cause, a stretch that is over.
        IoHub& hub = processor.ioHub();
        IoSlotTable* slots = processor.ioHub().slotTable.load();
        ASSERT_NE(slots, nullptr);
        slots->requestRestart(kKindNormalOutput);
        hub.restartedAfterUnderflow[kKindNormalOutput] = true;
        hub.outOfRangeSeconds[kKindNormalOutput] = 3.0f;
        hub.restartProgress[kKindNormalOutput] = 0.5f;
        hub.belowLatched[kKindNormalOutput] = true;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while ((streams() <= before || !api.running()) && std::chrono::steady_clock::now() < until)
            pacing.play(0.1, 440.0, 0.5f);
        ASSERT_GT(streams(), before) << "the device was opened again";
        pacing.play(1.0, 440.0, 0.5f);
        EXPECT_EQ(road.ioStatusText(kKindNormalOutput), "Stream restarted after BUFFER UNDERFLOW");
        EXPECT_TRUE(hub.restartedAfterUnderflow[kKindNormalOutput].load());
        EXPECT_EQ(hub.outOfRangeSeconds[kKindNormalOutput].load(), 0.0f);
        EXPECT_EQ(hub.restartProgress[kKindNormalOutput].load(), 0.0f);
        EXPECT_FALSE(hub.belowLatched[kKindNormalOutput].load());

        live.processor.normalOutputBuffer = 0.2f;
        road.applySettings(live);
        EXPECT_EQ(road.ioStatusText(kKindNormalOutput), "") << "a changed configuration";
        EXPECT_FALSE(hub.restartedAfterUnderflow[kKindNormalOutput].load());
        road.stop();
    }
    engine.shutdown();
}

INSTANTIATE_TEST_SUITE_P(AudioRoad, AudioRoadWatchRestart, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("OutputOnItsOwnDevice") : std::string("OneCard");
                         });

// The engine's pushed I/O settings reach the hub: it delivers nothing until the device step has
// taken them over.
TEST_F(AudioRoadOverCard, PushedIoSettingsHoldTheHubsDeliveriesUntilTaken)
{
    AudioRoad road(runner, engine);
    ASSERT_TRUE(road.prepareEngine(false));
    ASSERT_TRUE(startRoad(road, runner, processor));
    IoHub& hub = processor.ioHub();
    road.ioReconfigurationPushed();
    EXPECT_TRUE(hub.reconfigurePending.load());
    road.ioReconfigurationTaken();
    EXPECT_FALSE(hub.reconfigurePending.load());
    road.stop();
    engine.shutdown();
}

// The settings pass rewrites the low latency output's allowed flag, and does nothing at all
// while the hub holds the I/O settings back: the outputs' applied buffers stay as they were.
TEST_F(AudioRoadOverCard, TheSettingsPassWaitsForTheHubsHoldAndRewritesTheLowLatencyPermission)
{
    AudioRoad road(runner, engine);
    ASSERT_TRUE(road.prepareEngine(false));
    ASSERT_TRUE(startRoad(road, runner, processor));
    IoHub& hub = processor.ioHub();
    PageLiveValues live = normalOutputAt48k();
    hub.deviceId[2] = 3;
    hub.lowLatencyAllowed = false;
    hub.applyHold = true;
    const float heldBuffer = hub.appliedBufferSize[4].load();
    road.applySettings(live);
    EXPECT_EQ(hub.appliedBufferSize[4].load(), heldBuffer) << "held";
    EXPECT_TRUE(hub.connectionAllowed[1].load()) << "held";

    hub.applyHold = false;
    road.applySettings(live);
    EXPECT_FLOAT_EQ(hub.appliedBufferSize[4].load(), 0.3f);
    EXPECT_FALSE(hub.connectionAllowed[1].load()) << "no condition";
    hub.lowLatencyAllowed = true;
    road.applySettings(live);
    EXPECT_TRUE(hub.connectionAllowed[1].load());
    hub.deviceId[2] = -500000;
    road.applySettings(live);
    EXPECT_FALSE(hub.connectionAllowed[1].load()) << "input on -500000";
    road.stop();
    engine.shutdown();
}

// The settings pass applies the hub's wanted values: the hub's applied copies then hold what was
// applied (device, rate, block size, latency, buffer, ASIO driver), and only a connection whose
// wanted values differ from them loses its restart cause; the stop forgets them, so the next
// start applies every connection anew.
TEST_F(AudioRoadOverCard, TheSettingsPassWritesTheHubsAppliedCopies)
{
    AudioRoad road(runner, engine);
    ASSERT_TRUE(road.prepareEngine(false));
    ASSERT_TRUE(startRoad(road, runner, processor));
    IoHub& hub = processor.ioHub();
    PageLiveValues live = normalOutputAt48k();
    hub.deviceId[4] = 1;
    hub.blockSize[4] = 512;
    hub.asioDevice = 0;
    road.applySettings(live);
    EXPECT_EQ(hub.appliedDeviceId[4], 1);
    EXPECT_EQ(hub.appliedSampleRate[4], 48000);
    EXPECT_EQ(hub.appliedBlockSize[4], 512);
    EXPECT_EQ(hub.appliedLatency[4], hub.currentLatency[4]);
    EXPECT_FLOAT_EQ(hub.appliedBufferSize[4].load(), 0.3f);
    EXPECT_EQ(hub.appliedAsioDevice, 0);
    EXPECT_EQ(hub.appliedAsioBlockSize, hub.asioBlockSize.load());

    hub.restartedAfterOverflow[4] = true;
    hub.restartedAfterOverflow[2] = true;
    road.applySettings(live);
    EXPECT_TRUE(hub.restartedAfterOverflow[4].load()) << "nothing differs";
    hub.blockSize[4] = 256;
    road.applySettings(live);
    EXPECT_EQ(hub.appliedBlockSize[4], 256);
    EXPECT_FALSE(hub.restartedAfterOverflow[4].load()) << "its block size differed";
    EXPECT_TRUE(hub.restartedAfterOverflow[2].load()) << "the input's values did not";
    road.stop();
    EXPECT_EQ(hub.appliedDeviceId[4], -1);
    EXPECT_EQ(hub.appliedSampleRate[4], -1);
    engine.shutdown();
}

// A flush of the runner's ring (a changed input device): the dropped frames leave framework B's
// frame balance, never below 0, and so do the frames gathered toward the next block (those of the
// previous flush coming back); the block phase follows the dropped and the gathered frames.
TEST_F(AudioRoadOverCard, AFlushTakesTheDroppedFramesOffTheFrameBalance)
{
    processor.settings.inputSampleRate = 48000;
    processor.commitSettings();
    {
        AudioRoad road(runner, engine);
        ASSERT_TRUE(road.prepareEngine(false));
        ASSERT_TRUE(startRoad(road, runner, processor));
        FrameworkB& framework = processor.frameworkB();
        ProcessingState& state = *processor.processingState();
        // No device: nothing else moves the balance or the gathering meanwhile.
        framework.addQueuedFrames(1000);
        const int32_t balance = framework.queuedFrames();
        const int32_t gathered = framework.fillCount();
        ASSERT_GT(balance, 10 + gathered);
        EXPECT_TRUE(road.resyncAfterFlush(10, 0));
        EXPECT_EQ(framework.queuedFrames(), balance - 10 - gathered);
        EXPECT_EQ(state.blockPhase.load(), (65536 - 10 - gathered) % 512);
        EXPECT_TRUE(road.resyncAfterFlush(balance + 300, 0));
        EXPECT_EQ(framework.queuedFrames(), 0) << "overdrawn: the balance stops at 0";
        EXPECT_EQ(state.blockPhase.load(), std::max((65536 - balance - 300 - gathered) % 512, 0));
        EXPECT_TRUE(road.resyncAfterFlush(70000, 0));
        EXPECT_EQ(state.blockPhase.load(), 0) << "more dropped than the phase's span: not below 0";
        road.stop();
    }
    engine.shutdown();
}

// A flush that overdraws framework B's balance restarts its gathering: the frames gathered toward
// the next block are dropped with it, and the next block's frames go in from ring position 0; a
// flush the balance covers lets the gathering go on.
TEST_F(AudioRoadOverCard, AnOverdrawingFlushRestartsFrameworkBsGathering)
{
    processor.settings.inputSampleRate = 48000;
    processor.commitSettings();
    {
        AudioRoad road(runner, engine);
        ASSERT_TRUE(road.prepareEngine(false));
        ASSERT_TRUE(startRoad(road, runner, processor));
        FrameworkB& framework = processor.frameworkB();
        // No device: only the blocks handed over here move the gathering.
        std::vector<float> block(2 * 64, 0.0f);
        road.processBlock(block.data(), 64, 48000);
        const int32_t gathered = framework.fillCount();
        ASSERT_GT(gathered, 0);
        ASSERT_FALSE(framework.positionResetPending());
        framework.addQueuedFrames(1000);
        ASSERT_TRUE(road.resyncAfterFlush(10, 0));
        EXPECT_FALSE(framework.positionResetPending()) << "covered: the gathering goes on";
        ASSERT_TRUE(road.resyncAfterFlush(framework.queuedFrames() + 300, 0));
        EXPECT_TRUE(framework.positionResetPending());
        EXPECT_EQ(framework.resetFill(), gathered);
        EXPECT_EQ(framework.queuedFrames(), 0) << "never below 0";
        road.processBlock(block.data(), 64, 48000);
        EXPECT_EQ(framework.fillCount(), gathered) << "counted afresh from ring position 0";
        EXPECT_EQ(framework.ringWrite(), gathered);
        road.stop();
    }
    engine.shutdown();
}

// The engine's attach restarts the stream through the road's reconfigure request: besides the
// processing path's restart, framework B's gathering starts again, the next block's frames going
// in from ring position 0 and counted afresh toward the next launch.
TEST_F(AudioRoadOverCard, TheAttachsRestartStartsFrameworkBsGatheringAtItsRingsStart)
{
    processor.settings.inputSampleRate = 48000;
    processor.commitSettings();
    {
        AudioRoad road(runner, engine);
        ASSERT_TRUE(road.prepareEngine(false));
        ASSERT_TRUE(startRoad(road, runner, processor));
        FrameworkB& framework = processor.frameworkB();
        // No device: only the blocks handed over here move the gathering.
        std::vector<float> block(2 * 64, 0.0f);
        const int32_t ring = framework.ringFrames();
        const int32_t before = framework.ringWrite();
        road.processBlock(block.data(), 64, 48000);
        const int32_t perBlock = (framework.ringWrite() - before + ring) % ring;
        ASSERT_GT(perBlock, 0);
        ASSERT_LT(2 * perBlock, framework.activeConfig().inputHop()) << "blocks that launch nothing";
        road.processBlock(block.data(), 64, 48000);
        ASSERT_EQ(framework.ringWrite(), (before + 2 * perBlock) % ring);
        road.requestReconfigure();
        road.processBlock(block.data(), 64, 48000);
        EXPECT_EQ(framework.ringWrite(), perBlock);
        EXPECT_EQ(framework.fillCount(), perBlock);
        road.stop();
    }
    engine.shutdown();
}

// The output-ring synchronisation holds a framework's hand-over lock from its take to its
// give-back, so no collect pass changes the frames in flight while the ring is re-seated from
// them; a give-back after a take that found the lock busy leaves the lock to its holder.
TEST_F(AudioRoadOverCard, TheHandOverLockStaysTakenUntilItIsGivenBack)
{
    processor.createFrameworkA();
    AudioRoad road(runner, engine);
    ASSERT_TRUE(road.prepareEngine(false));
    ASSERT_TRUE(startRoad(road, runner, processor));
    ProcessorLink& link = road;
    for (const bool frameworkA : {false, true}) {
        SCOPED_TRACE(frameworkA ? "framework A" : "framework B");
        auto takenElsewhere = [&] {
            bool taken = false;
            std::thread other([&] {
                int buffered = 0;
                taken = link.tryTakeFramework(frameworkA, buffered);
                // Given back either way, as the period's reset does after a failed take.
                link.giveFrameworkBack(frameworkA);
            });
            other.join();
            return taken;
        };
        int buffered = -1;
        ASSERT_TRUE(link.tryTakeFramework(frameworkA, buffered));
        EXPECT_FALSE(takenElsewhere()) << "the take's hold ended before its give-back";
        EXPECT_FALSE(takenElsewhere()) << "a give-back after a failed take freed the holder's lock";
        link.giveFrameworkBack(frameworkA);
        EXPECT_TRUE(takenElsewhere()) << "the give-back left the lock held";
        link.giveFrameworkBack(frameworkA);
        EXPECT_TRUE(takenElsewhere()) << "a give-back holding nothing changed the lock";
    }
    road.stop();
    engine.shutdown();
}

// Framework A's balance holds only what the pre-roll put there: the hand-over's blocks never
// reach it, so a flush takes none of the frames since the flush mark off it, only the frames it
// gathered toward its next block.
TEST_F(AudioRoadOverCard, AFlushLeavesFrameworkAsBalanceToItsOwnGathering)
{
    processor.settings.inputSampleRate = 48000;
    processor.commitSettings();
    processor.createFrameworkA();
    {
        AudioRoad road(runner, engine);
        ASSERT_TRUE(road.prepareEngine(false));
        ASSERT_TRUE(startRoad(road, runner, processor));
        FrameworkA& a = *processor.frameworkA();
        a.addQueuedFrames(4096);
        const int32_t balance = a.queuedFrames();
        const int32_t gathered = a.fillCount();
        ASSERT_GT(balance, 2048 + gathered);
        EXPECT_TRUE(road.resyncAfterFlush(0, 2048));
        EXPECT_EQ(a.queuedFrames(), balance - gathered) << "the frames since the mark left framework A";
        road.stop();
    }
    engine.shutdown();
}

// While the runner stops (it takes itself from the engine first) and no quit was asked for, the
// hand-over still runs its gathering and publishes the inputs' state, and only drops the block;
// a quit request alone stops it before all that.
TEST_F(AudioRoadOverCard, WhileTheRunnerStopsTheHandOverRunsButWritesNoBlock)
{
    AudioRoad road(runner, engine);
    ASSERT_TRUE(road.prepareEngine(false));
    ASSERT_TRUE(startRoad(road, runner, processor));
    const InputBlockSink& sink = road;
    EXPECT_FALSE(sink.quitRequested());
    EXPECT_FALSE(sink.processingStopped());
    bool quitWhileStopping = true;
    bool stoppedWhileStopping = false;
    runner.stop([&] {
        quitWhileStopping = sink.quitRequested();
        stoppedWhileStopping = sink.processingStopped();
        engine.detachRunner();
    });
    EXPECT_FALSE(quitWhileStopping) << "the hand-over would skip the gathering and the inputs' state";
    EXPECT_TRUE(stoppedWhileStopping) << "the hand-over would write blocks that no processing takes";
    road.stop();
    engine.shutdown();
}

// A flush of the runner's ring that the processing keeps the mutex from for longer than the
// flush waits is told to the engine as not done (the engine then asks again at its next step),
// never as a flush of nothing.
TEST_F(AudioRoadOverCard, AFlushTheProcessingKeepsTheMutexFromIsNotDone)
{
    AudioRoad road(runner, engine);
    // The ring's mutex is the runner's from its first start on: its processing thread runs,
    // with nothing attached.
    ASSERT_TRUE(runner.startProcessingThread());
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::thread processing([&] {
        if (!runner.processingMutex().tryLock())
            return;
        held = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        (void)runner.processingMutex().unlock();
    });
    while (!held)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    int dropped = -7;
    int sinceMark = -7;
    EXPECT_FALSE(road.flushQueued(1000, dropped, sinceMark));
    EXPECT_EQ(dropped, -7) << "nothing is reported dropped";
    release = true;
    processing.join();
    EXPECT_TRUE(road.flushQueued(1000, dropped, sinceMark));
    EXPECT_EQ(dropped, 0);
    runner.stop();
}

// A flush tells the engine the frames dropped and the frames written since the flush before
// it, whether or not the processing took them meanwhile.
TEST_F(AudioRoadOverCard, AFlushCountsTheFramesWrittenSinceThePreviousFlush)
{
    AudioRoad road(runner, engine);
    // The ring's mutex is the runner's from its first start on: its processing thread runs, with
    // nothing attached, so the blocks stay queued for the flush.
    ASSERT_TRUE(runner.startProcessingThread());
    const std::vector<float> block(2 * 300, 0.25f);
    struct Step {
        std::vector<int> writes;
        int dropped;
    };
    const Step steps[] = {{{100}, 100}, {{50, 30}, 80}, {{}, 0}, {{300, 7}, 307}};
    for (const Step& step : steps) {
        for (int frames : step.writes)
            ASSERT_TRUE(runner.writeBlock(frames, 48000, block.data(), nullptr, true));
        int dropped = -7;
        int sinceMark = -7;
        ASSERT_TRUE(road.flushQueued(1000, dropped, sinceMark));
        EXPECT_EQ(dropped, step.dropped);
        EXPECT_EQ(sinceMark, step.dropped);
    }
    runner.stop();
}

// What the block hand-over says of the inputs every block reaches the hub, where the input
// meters take the gain of the input in use off their levels.
TEST_F(AudioRoadOverCard, TheInputsInUseReachTheHub)
{
    processor.settings.inputSampleRate = 48000;
    processor.commitSettings();
    {
        AudioRoad road(runner, engine);
        ASSERT_TRUE(road.prepareEngine(false));
        ASSERT_TRUE(startRoad(road, runner, processor));
        ProcessorLink& link = road;
        const IoHub& hub = processor.ioHub();
        const bool cases[][2] = {{true, false}, {true, true}, {false, true}, {true, false}};
        for (const auto& c : cases) {
            link.setInputsActive(c[0], c[1]);
            EXPECT_EQ(hub.mainInputInUse.load(), c[0]) << c[0] << c[1];
            EXPECT_EQ(hub.secondInputInUse.load(), c[1]) << c[0] << c[1];
        }
        road.stop();
    }
    engine.shutdown();
}

// The engine's normal output slot takes its drift settings from the hub's normal output
// resampler (kernel length 6 after the hub's init, not a default record's 16), and its service
// cycle writes the four read-outs and the active flag back into that resampler.
TEST_F(AudioRoadOverCard, TheNormalOutputsDriftCorrectionIsExchangedWithTheHubsResampler)
{
    processor.settings.inputSampleRate = 48000;
    processor.commitSettings();
    ResamplerControl& control = processor.ioHub().outputResampler.control;
    control.correctionGain = 0.02f;
    // Read-outs no engine report holds: the first service cycle replaces them.
    control.ratioEstimate = 7.0f;
    control.correction = 7.0f;
    control.active = 1;
    {
        AudioRoad road(runner, engine);
        ASSERT_TRUE(road.prepareEngine(false));
        ASSERT_TRUE(startRoad(road, runner, processor));
        const ProcessorLink& link = road;
        DriftControlBlock settings;
        link.readDriftSettings(kSlotNormalOutput, settings);
        EXPECT_EQ(settings.kernelLength, IoHubDefaults::kOutputResamplerKernel);
        EXPECT_EQ(settings.correctionGain, 0.02f);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (control.ratioEstimate.load() == 7.0f && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_NE(control.ratioEstimate.load(), 7.0f) << "the engine's report reaches the hub";
        EXPECT_NE(control.correction.load(), 7.0f);
        EXPECT_EQ(control.active.load(), 0) << "nothing is resampled for an output that does not run";
        road.stop();
    }
    engine.shutdown();
}

// Processing follows the server, so nothing is in conflict: the input shows no rate text (the
// rate-conflict text, printed at every start on a 48 kHz server, was untrue).
TEST_F(AudioRoadOverCard, AJackDeviceAtAnotherRateRunsAtItsServersRateWithoutAConflictText)
{
    const int jack = api.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    processor.settings.inputSampleRate = 44100;
    processor.commitSettings();
    {
        AudioRoad road(runner, engine);
        ASSERT_TRUE(road.prepareEngine(false));
        ASSERT_TRUE(startRoad(road, runner, processor));
        PageLiveValues live;
        live.processor.sampleRate = 44100;
        live.io.input1Device = jack;
        road.applySettings(live);
        EXPECT_EQ(road.followedRate(), 48000);
        EXPECT_EQ(processor.settings.inputSampleRate, 48000);

        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!api.running(true) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(api.running(true));
        EXPECT_EQ(api.openStreamOf(true)->request.sampleRate, 48000.0);
        EXPECT_EQ(ioStatusText(engine, kKindInput), "");

        // At the server's rate the setting holds again.
        live.processor.sampleRate = 48000;
        road.applySettings(live);
        EXPECT_EQ(road.followedRate(), 0);
        EXPECT_EQ(ioStatusText(engine, kKindInput), "");
        road.stop();
    }
    engine.shutdown();
}

// The server goes away and comes back at another rate: the road tells that the settings are to be
// applied again, never while no server answers, and applying them follows the new rate (or lets
// the setting hold when the server runs at it). A server back at a rate the program cannot use
// (22050 Hz) is waited for as one that does not answer: the device the input was found on before
// the outage is not followed to that rate, before the devices are read again or after.
TEST_F(AudioRoadOverCard, AJackServerThatComesBackAtAnotherRateAsksForTheSettingsAgain)
{
    const int jack = api.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    processor.settings.inputSampleRate = 44100;
    processor.commitSettings();
    {
        AudioRoad road(runner, engine);
        ASSERT_TRUE(road.prepareEngine(false));
        ASSERT_TRUE(startRoad(road, runner, processor));
        EXPECT_FALSE(road.serverRateMoved()) << "nothing applied yet";
        PageLiveValues live;
        live.processor.sampleRate = 44100;
        live.io.input1Device = jack;
        road.applySettings(live);
        ASSERT_EQ(road.followedRate(), 48000);
        EXPECT_FALSE(road.serverRateMoved());

        // The JACK device runs at its server's rate alone.
        const auto serverAt = [&](double rate) {
            std::lock_guard<std::recursive_mutex> lock(api.mutex);
            api.devices[std::size_t(jack)].facts.defaultSampleRate = rate;
            api.devices[std::size_t(jack)].rates = {int(rate)};
        };
        serverAt(0.0);
        EXPECT_FALSE(road.serverRateMoved()) << "no server answers: the rate in force stays";
        // A server at a rate the program cannot use (22050 Hz, none of the probed rates) is not
        // followed either, and the rate in force stays; the next usable rate is followed again.
        struct Case {
            double server;
            bool usable;
            int32_t followed;
            int32_t inForce;
        };
        const Case cases[] = {{32000.0, true, 32000, 32000}, {44100.0, true, 0, 44100}, {48000.0, true, 48000, 48000},
                              {22050.0, false, 48000, 48000}, {44100.0, true, 0, 44100}};
        for (const Case& c : cases) {
            serverAt(c.server);
            EXPECT_EQ(road.serverRateMoved(), c.usable) << c.server;
            if (c.usable)
                road.applySettings(live);
            EXPECT_EQ(road.followedRate(), c.followed) << c.server;
            EXPECT_EQ(processor.settings.inputSampleRate, c.inForce) << c.server;
            EXPECT_FALSE(road.serverRateMoved()) << c.server;
        }
        // As while no server answers: nothing to follow, the setting's rate holds.
        serverAt(22050.0);
        EXPECT_FALSE(road.serverRateMoved()) << "a server at a rate the program cannot use is waited for";
        road.applySettings(live);
        EXPECT_EQ(road.followedRate(), 0);
        EXPECT_EQ(processor.settings.inputSampleRate, 44100);
        road.stop();
    }
    engine.shutdown();
}

// An input whose device does not run answers no fill and says it has nothing to report, as an
// output's device does; without a device it answers no fill and says nothing.
TEST_F(AudioRoadOverCard, AnInputWhoseDeviceDoesNotRunHasNothingToReport)
{
    const int card = api.addDevice("card", PortAudioApi::kHostAlsa, "ALSA", 2, 2);
    {
        AudioRoad road(runner, engine);
        ASSERT_TRUE(road.prepareEngine(false));
        ASSERT_TRUE(startRoad(road, runner, processor));
        int32_t count = 1;
        int32_t sum = 0;
        bool idle = false;
        EXPECT_FALSE(road.inputFill(0, count, sum, idle));
        EXPECT_FALSE(idle) << "no device";
        api.startError = PortAudioApi::kInvalidDevice;
        PageLiveValues live;
        live.processor.sampleRate = 48000;
        live.io.input1Device = card;
        road.applySettings(live);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (road.ioStatusText(kKindInput).empty() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_FALSE(road.ioStatusText(kKindInput).empty()) << "the start did not fail";
        EXPECT_FALSE(road.inputFill(0, count, sum, idle));
        EXPECT_TRUE(idle);
        road.stop();
    }
    engine.shutdown();
}

// The JACK server behind the main input goes away; a settings load meanwhile starts the
// block-size overrule. The input says what it waits for, the server, all along: not a device
// that cannot be described, nor a missing sound card.
TEST_F(AudioRoadOverCard, AnInputOnAJackServerThatWentSaysItWaitsForTheServerThroughALoad)
{
    const int jack = api.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    {
        AudioRoad road(runner, engine);
        ASSERT_TRUE(road.prepareEngine(false));
        ASSERT_TRUE(startRoad(road, runner, processor));
        // The settings' device lists, as the pages build them.
        std::vector<OptionEntry> inputs, input1, input2, allOutputs, outputs;
        int32_t pair1 = 0, pair2 = 0, output192 = 0;
        road.buildInputDeviceOptions(inputs, input1, input2, pair1, pair2);
        road.buildOutputDeviceOptions(allOutputs, outputs, pair1, pair2, output192);
        // The full lists are what the input choices offer after their "ASIO" entry.
        ASSERT_FALSE(inputs.empty());
        ASSERT_EQ(input1.size(), inputs.size() + 1);
        EXPECT_EQ(input1.front().value, DeviceOptionSource::kAsioEntry);
        for (std::size_t i = 0; i < inputs.size(); ++i)
            EXPECT_EQ(input1[i + 1].value, inputs[i].value) << i;
        EXPECT_FALSE(allOutputs.empty());
        PageLiveValues live;
        live.processor.sampleRate = 48000;
        live.io.input1Device = jack;
        road.applySettings(live);
        const auto runsUntil = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!api.running(true) && std::chrono::steady_clock::now() < runsUntil)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(api.running(true));

        // The server stops: its streams stop calling back, and the next reading lists no device.
        {
            std::lock_guard<std::recursive_mutex> lock(api.mutex);
            api.closableWithoutHost = true;
            api.hostGone = true;
            api.openError = PortAudioApi::kInvalidDevice;
            api.devicesAfterInitialize.clear();
            api.replaceOnInitialize = true;
        }
        const std::string waiting = "No JACK server is running, waiting for it";
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (road.ioStatusText(kKindInput) != waiting && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(road.ioStatusText(kKindInput), waiting);
        while (api.deviceCount() != 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(api.deviceCount(), 0) << "the devices were not read again";

        live.io.input1BlockMode = 1;
        live.io.input1BlockSize = 4096;
        road.applySettings(live);
        // Long enough for the engine's passes to take the load and try the device again.
        std::set<std::string> shown;
        for (int i = 0; i < 300; ++i) {
            shown.insert(road.ioStatusText(kKindInput));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(shown, std::set<std::string> {waiting});
        road.stop();
    }
    engine.shutdown();
}

// A JACK server that answers at a rate the program cannot use is there: its device is among the
// library's, and only the device lists leave it out. An input chosen on it says what the program
// waits for at every look, not that there is no sound card.
TEST_F(AudioRoadOverCard, AnInputOnAJackServerAtARateTheProgramCannotUseSaysWhatItWaitsFor)
{
    const int jack = api.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2, {22050});
    api.devices[std::size_t(jack)].facts.defaultSampleRate = 22050;
    const std::string told = "JACK server at 22050 Hz, a rate the program cannot use; waiting for 48 kHz";
    api.unusableHost = told;
    {
        AudioRoad road(runner, engine);
        ASSERT_TRUE(road.prepareEngine(false));
        ASSERT_TRUE(startRoad(road, runner, processor));
        // The settings file names the JACK device, which the lists did not offer.
        const std::string missing[3] = {"system (JACK Audio Connection Kit)", "", ""};
        road.setMissingChoices(missing);
        PageLiveValues live;
        live.processor.sampleRate = 48000;
        live.io.input1Device = DeviceOptionLists::kNoDeviceValue;
        road.applySettings(live);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (road.ioStatusText(kKindInput).empty() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_GT(api.deviceCount(), 0) << "the server's device is the library's";
        std::set<std::string> shown;
        for (int i = 0; i < 100; ++i) {
            shown.insert(road.ioStatusText(kKindInput));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(shown, std::set<std::string> {told});
        road.stop();
    }
    engine.shutdown();
}

namespace {

// The processors the calling process may run on.
std::vector<int> allowedProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return cpus;
    for (int cpu = 0; cpu < 32; ++cpu)
        if (CPU_ISSET(cpu, &set))
            cpus.push_back(cpu);
    return cpus;
}

// The processors each thread of this process with one of the names may run on, by name (Linux
// keeps 15 characters of a thread's name); a name held by more than one thread counts as unknown.
std::map<std::string, std::vector<int>> placementsOf(const std::vector<std::string>& names)
{
    std::map<std::string, std::vector<int>> found;
    std::map<std::string, int> seen;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (!std::getline(comm, name) || std::find(names.begin(), names.end(), name) == names.end())
            continue;
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(std::stoi(task.path().filename().string()), sizeof set, &set) != 0)
            continue;
        std::vector<int> cpus;
        for (int cpu = 0; cpu < 32; ++cpu)
            if (CPU_ISSET(cpu, &set))
                cpus.push_back(cpu);
        if (++seen[name] == 1)
            found[name] = cpus;
        else
            found.erase(name);
    }
    return found;
}

} // namespace

// The audio threads run where the instance's placements say, and follow a committed change: the
// sound-card engine's device service thread (entry 20) and hand-over thread (entry 22, the audio
// input thread) and framework B's collect thread (entry 23, with the runner's processing thread).
TEST_F(AudioRoadOverCard, TheAudioThreadsRunWhereTheirPlacementsSay)
{
    const std::vector<int> cpus = allowedProcessors();
    if (cpus.size() < 2)
        GTEST_SKIP() << "one processor: every placement looks alike";
    const int card = api.addDevice("card", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    struct Thread {
        const char* name;
        int entry;
        int cpu;
    };
    const Thread threads[] = {{"OverseerThread", 20, cpus.front()},
                              {"SCProcessingThr", 22, cpus.back()},
                              {"Framework<LQLL>", 23, cpus.front()},
                              {"Processing", 23, cpus.front()}};
    std::vector<std::string> names;
    for (const Thread& t : threads)
        names.push_back(t.name);
    // Waits (bounded) until every thread's processors pass fits(thread, processors), feeding the
    // road meanwhile.
    auto settle = [&](auto fits) {
        std::map<std::string, std::vector<int>> now;
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             std::chrono::steady_clock::now() < until;) {
            pacing.play(0.05, 440.0, 0.5f);
            now = placementsOf(names);
            bool all = true;
            for (const Thread& t : threads)
                all = all && fits(t, now[t.name]);
            if (all)
                break;
        }
        return now;
    };
    auto forced = [](const Thread& t, const std::vector<int>& on) { return on == std::vector<int>{t.cpu}; };
    // "Any" lets a thread run on every processor of the machine, which covers those this test may
    // use (a test run under taskset may use fewer).
    auto anywhere = [&](const Thread&, const std::vector<int>& on) {
        return std::includes(on.begin(), on.end(), cpus.begin(), cpus.end());
    };
    auto text = [](const std::vector<int>& cpus) {
        std::string s;
        for (int cpu : cpus)
            s += std::to_string(cpu) + " ";
        return s;
    };

    processor.settings.inputSampleRate = 48000;
    processor.settings.normalOutputEnabled = true;
    for (const Thread& t : threads)
        processor.placementSettings.entries[t.entry] = CpuPlacement{t.cpu, 0xFFFFFFFF, true};
    processor.commitSettings();
    {
        AudioRoad road(runner, engine);
        ASSERT_TRUE(road.prepareEngine(false));
        ASSERT_TRUE(startRoad(road, runner, processor));
        ASSERT_TRUE(playThroughCard(road, card));

        std::map<std::string, std::vector<int>> placed = settle(forced);
        for (const Thread& t : threads)
            EXPECT_TRUE(forced(t, placed[t.name])) << t.name << " runs on " << text(placed[t.name]);

        // "Any" again: each thread goes back to every processor at its next pass.
        for (const Thread& t : threads)
            processor.placementSettings.entries[t.entry] = CpuPlacement{kCpuCoreAny, 0xFFFFFFFF, false};
        processor.commitSettings();
        placed = settle(anywhere);
        for (const Thread& t : threads)
            EXPECT_TRUE(anywhere(t, placed[t.name])) << t.name << " runs on " << text(placed[t.name]);
        road.stop();
    }
    engine.shutdown();
}
