#include "app/AudioRoad.h"
#include "app/InstanceRunner.h"
#include "audio_io/SoundCardEngine.h"
#include "engine/framework/FrameworkB.h"
#include "engine/instance/InstanceProcessor.h"
#include "settings/PageLiveValues.h"
#include "tests/audio_io/FakeAsio.h"
#include "tests/audio_io/FakePortAudio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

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
};

TEST(AudioRoad, InputGainsFollowTheBalance)
{
    struct Case {
        float balance;
        float left;
        float right;
    };
    const Case cases[] = {{1.0f, 2.0f, 2.0f}, {4.0f, 2.0f, 4.0f},  {1.5f, 2.0f, 3.0f},
                          {0.25f, 4.0f, 2.0f}, {0.8f, 2.5f, 2.0f}, {NAN, 2.0f, 2.0f}};
    for (const Case& c : cases) {
        float gains[2];
        AudioRoad::inputGainsFor(2.0f, c.balance, gains);
        EXPECT_FLOAT_EQ(gains[0], c.left) << c.balance;
        EXPECT_FLOAT_EQ(gains[1], c.right) << c.balance;
    }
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

    // The ASIO path takes the ASIO channel pairs; a block-size overrule sets the buffer.
    live.io.input1Device = IoConfig::kAsioDevice;
    live.io.asioChannels = {4, 5, 0, 1, 6, 7};
    live.io.input1BlockMode = 1;
    live.io.input1BlockSize = 256;
    live.processor.normalOutputBuffer = 0.5f;
    s = AudioRoad::ioSettingsFrom(live);
    EXPECT_EQ(s.io[2].device, IoConfig::kAsioDevice);
    EXPECT_EQ(s.io[2].leftChannel, 4);
    EXPECT_EQ(s.io[2].rightChannel, 5);
    EXPECT_EQ(s.io[2].framesPerBuffer, 256);
    EXPECT_FLOAT_EQ(s.io[4].bufferSeconds, 0.5f);
}

// The whole road over a sound card in memory: the test plays the card's input and output
// periods; a tone played into the input comes out of the output.
TEST_F(AudioRoadOverCard, AToneOnTheInputPlaysOnTheOutput)
{
    const int card = api.addDevice("card", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    processor.settings.inputSampleRate = 48000;
    processor.settings.normalOutputEnabled = true;
    processor.commitSettings();
    {
        AudioRoad road(runner, engine);
        ASSERT_TRUE(road.prepareEngine(false));
        ASSERT_TRUE(road.start(processor));
        EXPECT_EQ(runner.attachedProcessor(), &processor);

        PageLiveValues live;
        live.processor.sampleRate = 48000;
        live.processor.normalOutputEnabled = true;
        live.processor.normalOutputBuffer = 0.1f;
        live.io.input1Device = card;
        live.io.normalOutputDevice = card;
        road.applySettings(live);

        constexpr int kPeriod = 1024;
        std::vector<float> tone(2 * kPeriod);
        std::vector<float> out(2 * kPeriod);
        int64_t phase = 0;
        double peak = 0.0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (peak < 0.1 && std::chrono::steady_clock::now() < until) {
            if (!api.running()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            for (int f = 0; f < kPeriod; ++f, ++phase)
                tone[2 * f] = tone[2 * f + 1] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * phase / 48000.0));
            api.runInput(tone.data(), kPeriod);
            api.runOutput(out.data(), kPeriod);
            for (float v : out)
                peak = std::max(peak, static_cast<double>(std::fabs(v)));
            // Real time: the processing thread has one period to take the block.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_GT(peak, 0.1) << "the tone reached the output";
        EXPECT_LT(peak, 0.75);
        road.stop();
        EXPECT_EQ(runner.attachedProcessor(), nullptr);
    }
    engine.shutdown();
}

TEST_F(AudioRoadOverCard, AJackDeviceAtAnotherRateRunsAtItsServersRateAndSaysSo)
{
    const int jack = api.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    processor.settings.inputSampleRate = 44100;
    processor.commitSettings();
    {
        AudioRoad road(runner, engine);
        ASSERT_TRUE(road.prepareEngine(false));
        ASSERT_TRUE(road.start(processor));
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
        EXPECT_EQ(engine.ioStatusText(kKindInput), "Can't set sample rate to 44.1 kHz, device already open at 48.0 kHz");

        // At the server's rate the setting holds again and the note goes.
        live.processor.sampleRate = 48000;
        road.applySettings(live);
        EXPECT_EQ(road.followedRate(), 0);
        EXPECT_EQ(engine.ioStatusText(kKindInput), "");
        road.stop();
    }
    engine.shutdown();
}
