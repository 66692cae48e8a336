// The sound-card engine's restarts of the JACK device as the operator sees them in the JACK graph:
// the engine runs on the program's own JACK client on a server of the test's own (dummy backend),
// its input and HD output on the server's device. The operator patches a tone source into the
// program's inputs and a recorder onto its outputs and takes two physical connections off; every
// restart the program makes of the device keeps that patching as it is.

#include "audio_io/JackStreams.h"
#include "audio_io/PortAudioSystem.h"
#include "audio_io/SoundCardEngine.h"
#include "tests/audio_io/FakeAsio.h"
#include "tests/audio_io/FakeLinks.h"
#include "tests/jack/JackServer.h"
#include "tests/jack/JackToneClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "tests/support/StatusTexts.h"

namespace {

using Clock = std::chrono::steady_clock;
using Names = std::vector<std::string>;

constexpr int kServerStartMs = 15000;
constexpr int kOpenMs = 10000;

IoConfig onTheServer()
{
    IoConfig config;
    config.enabled = true;
    config.device = 0;
    config.sampleRate = 48000;
    config.bufferSeconds = 0.1f;
    return config;
}

} // namespace

TEST(JackReopen, EveryRestartOfTheDeviceKeepsTheOperatorsConnections)
{
    const std::string server = "zrreopen" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    JackServer jackd(server);
    JackToneClient operatorSide;
    const auto serverUntil = Clock::now() + std::chrono::milliseconds(kServerStartMs);
    bool opened = false;
    while (!(opened = operatorSide.open("patchbay")) && jackd.running() && Clock::now() < serverUntil)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (!opened)
        GTEST_SKIP() << "No JACK server could be started here: " << operatorSide.error();

    // The engine without its threads: the test runs the passes of both in turn.
    JackStreams jack(PortAudioSystem::kJackClientName);
    ASSERT_EQ(jack.initialize(), PortAudioApi::kNoError);
    ASSERT_EQ(jack.deviceCount(), 1);
    FakeAsioRegistry registry;
    AsioIO asio {registry};
    SoundCardEngine engine {jack, asio};
    engine.createHandles();
    FakeRunner runner;
    FakeProcessor& processor = runner;
    FakeAttach& attach = runner;
    engine.createAsioDevice();
    attach.slotsB = 0;
    ASSERT_TRUE(engine.attachRunner(&runner, false));
    IoSettings settings;
    settings.io[kKindInput] = onTheServer();
    settings.io[kKindNormalOutput] = onTheServer();
    auto passes = [&] {
        for (int i = 0; i < 2; ++i) {
            engine.processingPass();
            engine.overseerPass(10);
        }
        engine.processingPass();
    };
    // Every status text the I/Os showed on the way.
    std::string shown;
    auto runs = [&] {
        const auto until = Clock::now() + std::chrono::milliseconds(kOpenMs);
        while (!(engine.ioServed(kKindInput) && engine.ioServed(kKindNormalOutput)) && Clock::now() < until) {
            passes();
            for (int kind : {kKindInput, kKindNormalOutput})
                if (const std::string text = ioStatusText(engine, kind); !text.empty())
                    shown += text + "\n";
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return engine.ioServed(kKindInput) && engine.ioServed(kKindNormalOutput);
    };
    engine.applyIoSettings(settings);
    ASSERT_TRUE(runs()) << ioStatusText(engine, kKindInput) << " / " << ioStatusText(engine, kKindNormalOutput);

    // The first open connects the ports to the physical ports of their number; the operator
    // patches the tone source and the recorder in and takes capture 1 and playback 2 off.
    const std::string us = PortAudioSystem::kJackClientName;
    EXPECT_EQ(operatorSide.connectionsOf(us + ":in_1"), Names {"system:capture_1"});
    ASSERT_TRUE(operatorSide.connectTo(us));
    ASSERT_TRUE(operatorSide.disconnect("system:capture_1", us + ":in_1"));
    ASSERT_TRUE(operatorSide.disconnect(us + ":out_2", "system:playback_2"));
    const struct {
        const char* port;
        Names connected;
    } patched[] = {
        {"in_1", {"patchbay:tone_1"}},
        {"in_2", {"patchbay:tone_2", "system:capture_2"}},
        {"out_1", {"patchbay:listen_1", "system:playback_1"}},
        {"out_2", {"patchbay:listen_2"}},
    };

    auto overrule = [&](int mode, int frames) {
        for (int kind : {kKindInput, kKindNormalOutput}) {
            settings.io[kind].latencyMode = mode;
            settings.io[kind].framesPerBuffer = frames;
        }
        engine.applyIoSettings(settings);
    };
    SoundCardDevice* device = engine.device(1);
    ASSERT_NE(device, nullptr);
    const struct {
        const char* what;
        std::function<void()> restart;
    } restarts[] = {
        // "Restart sound cards", as the settings commit hands it to the engine.
        {"a restart of the sound cards", [&] {
             processor.restartRequest = true;
             engine.applyIoSettings(settings);
         }},
        // The HD output's buffer watchdog and the device's own time-out ask for it this way.
        {"a watchdog's restart", [&] { device->restartFlag.setCommitted(true); }},
        // A new sample rate of the settings restarts the devices at it.
        {"a rate change", [&] {
             settings.io[kKindInput].sampleRate = settings.io[kKindNormalOutput].sampleRate = 44100;
             processor.restartRequest = true;
             engine.applyIoSettings(settings);
         }},
        // Other open parameters (a block-size overrule that starts, changes or ends) take other
        // device objects for the same server, which take over from the ones in use.
        {"an overrule that starts", [&] { overrule(1, 4096); }},
        {"an overrule that ends", [&] { overrule(0, 1024); }},
        {"an overrule that starts again", [&] { overrule(2, 4096); }},
        {"a new overruled block size", [&] { overrule(2, 1024); }},
    };
    for (const auto& r : restarts) {
        r.restart();
        engine.overseerPass(10);
        ASSERT_TRUE(runs()) << r.what << ": " << ioStatusText(engine, kKindInput);
        for (const auto& p : patched)
            EXPECT_EQ(operatorSide.connectionsOf(us + ":" + p.port), p.connected) << r.what << ", " << p.port;
        // Nothing but the program itself used the server's device.
        EXPECT_EQ(shown.find("in use"), std::string::npos) << r.what << ":\n" << shown;
        shown.clear();
    }
}

namespace {

// Starts a server of the test's own and a patchbay client on it; false when none starts here.
bool joinPatchbay(JackServer& jackd, JackToneClient& patchbay)
{
    const auto until = Clock::now() + std::chrono::milliseconds(kServerStartMs);
    bool opened = false;
    while (!(opened = patchbay.open("patchbay")) && jackd.running() && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return opened;
}

// The JACK device with an input and an output stream that run once and are closed again, as a
// device restart leaves them.
void openAndClose(JackStreams& jack)
{
    for (bool input : {true, false}) {
        PortAudioApi::StreamRequest request;
        request.device = 0;
        request.input = input;
        request.channels = 2;
        request.sampleRate = 48000;
        void* stream = nullptr;
        auto callback = [](const float*, float*, int, unsigned, void*) {};
        ASSERT_EQ(jack.openStream(request, callback, nullptr, stream), PortAudioApi::kNoError);
        ASSERT_EQ(jack.startStream(stream), PortAudioApi::kNoError);
        ASSERT_EQ(jack.closeStream(stream), PortAudioApi::kNoError);
    }
}

} // namespace

// A new reading of the devices (the library terminated and initialised again, as the device
// recovery and a failed reopen do it) keeps the program's client, its ports and the operator's
// patching while the server runs; a server that went takes them, and the program's next client
// is joined to the physical ports again.
TEST(JackReopen, TheClientAndItsPatchingLiveAsLongAsTheServer)
{
    const std::string server = "zrlives" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    JackServer jackd(server);
    JackToneClient patchbay;
    if (!joinPatchbay(jackd, patchbay))
        GTEST_SKIP() << "No JACK server could be started here: " << patchbay.error();

    const std::string us = "zrlives";
    JackStreams jack(us);
    ASSERT_EQ(jack.initialize(), PortAudioApi::kNoError);
    ASSERT_EQ(jack.deviceCount(), 1);
    openAndClose(jack);
    if (HasFailure())
        return;
    ASSERT_TRUE(patchbay.connectTo(us));
    ASSERT_TRUE(patchbay.disconnect("system:capture_1", us + ":in_1"));
    for (int reading = 0; reading < 2; ++reading) {
        ASSERT_EQ(jack.terminate(), PortAudioApi::kNoError);
        ASSERT_EQ(jack.initialize(), PortAudioApi::kNoError);
        ASSERT_EQ(jack.deviceCount(), 1);
        EXPECT_EQ(patchbay.connectionsOf(us + ":in_1"), Names {"patchbay:tone_1"}) << "reading " << reading;
        EXPECT_EQ(patchbay.connectionsOf(us + ":in_2"), (Names {"patchbay:tone_2", "system:capture_2"}))
            << "reading " << reading;
    }

    patchbay.close();
    jackd.stop();
    jackd.start();
    // The server's new start may find JACK's table of servers full of the servers of tests beside
    // this one: running() starts it again then, and a server on a loaded machine may take a while.
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (!jack.lookForReturnedHost() && jackd.running() && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(jack.deviceCount(), 1) << "the server did not come back";
    openAndClose(jack);
    ASSERT_TRUE(joinPatchbay(jackd, patchbay)) << patchbay.error();
    EXPECT_EQ(patchbay.connectionsOf(us + ":in_1"), Names {"system:capture_1"});
}
