#include "FakePortAudio.h"
#include "tests/support/HeapCallCounter.h"
#include "tests/support/HeapExhaustion.h"
#include "audio_io/AudioWakeEvent.h"
#include "audio_io/StreamDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <vector>

namespace {

struct StreamFixture : ::testing::Test {
    StreamFixture()
    {
        api.isInitialized = true;
        api.addDevice("Line 1 (Sound Card X)", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 4, 6);
    }
    StreamDevice::OpenParameters parameters(int index, int mode = 2, int frames = 256)
    {
        StreamDevice::OpenParameters p;
        p.deviceIndex = index;
        p.latencyMode = mode;
        p.framesPerBuffer = frames;
        p.latencyFactor = 1.5f;
        return p;
    }
    // Requests input channels 0/1 and output channels 2/3 and opens the streams at rate.
    bool openStreams(StreamDevice& device, int rate)
    {
        device.channelValues[0].setCommitted(1);
        device.channelValues[1].setCommitted(1);
        device.channels[2].setCommitted({0, 2, 0});
        device.channels[3].setCommitted({0, 2, 0});
        device.requestedRate = rate;
        return device.open() && device.setupChannels(rate) && device.start();
    }

    FakePortAudio api;
    AsioDriverCatalog catalog;
    DeviceDirectory directory {api, catalog};
};

} // namespace

TEST_F(StreamFixture, TheFirstOpenRecordsTheParametersAndTheChannelsOfBothSides)
{
    StreamDevice device(api, directory);
    EXPECT_EQ(device.inputChannels(), -1);
    device.open(parameters(0));
    EXPECT_EQ(device.inputChannels(), 4);
    EXPECT_EQ(device.outputChannels(), 6);
    ASSERT_NE(device.inputArea(), nullptr);
    ASSERT_NE(device.outputArea(), nullptr);
    EXPECT_FALSE(device.inputArea()->running.load());
    EXPECT_FALSE(device.inputArea()->opened.load());
    EXPECT_EQ(device.inputArea()->sampleRate, 1);
    EXPECT_EQ(device.inputArea()->channelCount, 0);
    EXPECT_EQ(device.outputArea()->display, "Line 1 (Sound Card X) (JACK Audio Connection Kit 48 kHz)");
    EXPECT_TRUE(device.errorText.empty());
    EXPECT_EQ(device.timeoutMs, SoundCardDevice::kCallbackTimeoutMs);
    EXPECT_TRUE(device.isOpenedWith(parameters(0)));
    StreamDevice::OpenParameters other = parameters(0);
    other.latencyFactor = 1.5000001f;
    EXPECT_FALSE(device.isOpenedWith(other)); // the factor is compared as a float
}

// Either side's open opens the whole device, and both sides answer for the whole device: the
// output side's index is the input side's, and a match needs both sides' parameters.
TEST_F(StreamFixture, EitherSidesOpenOpensTheDeviceAndBothSidesAnswerForIt)
{
    for (const bool throughInput : {true, false}) {
        StreamDevice device(api, directory);
        DeviceInput& input = device;
        OutputChannelBank& output = device;
        EXPECT_EQ(input.deviceIndex(), -1);
        EXPECT_EQ(output.deviceIndex(), -1);
        if (throughInput)
            input.openDevice(parameters(0));
        else
            output.openInnerStream(parameters(0));
        EXPECT_NE(device.inputArea(), nullptr) << throughInput;
        EXPECT_NE(device.outputArea(), nullptr) << throughInput;
        EXPECT_EQ(device.inputChannels(), 4) << throughInput;
        EXPECT_EQ(device.outputChannels(), 6) << throughInput;
        EXPECT_TRUE(input.isOpenedWith(parameters(0))) << throughInput;
        EXPECT_TRUE(output.isOpenedWith(parameters(0))) << throughInput;
        EXPECT_FALSE(output.isOpenedWith(parameters(0, 1))) << throughInput;

        device.moveToIndex(3);
        EXPECT_EQ(input.deviceIndex(), 3);
        EXPECT_EQ(output.deviceIndex(), 3);
        EXPECT_FALSE(input.isOpenedWith(parameters(0)));
    }
}

// Each side's area names its side and carries that side's events (the input's first one tells
// that its stream was stopped) and, on the output side, a mutex that no one holds.
TEST_F(StreamFixture, EachAreaBelongsToItsSideAndTheInputsFirstEventTellsAStop)
{
    // Each area holds its rate window's two rings of periods and its ratio history itself.
    static_assert(sizeof(InputStreamArea) > 3 * sizeof(double) * 0x40000);
    static_assert(sizeof(OutputStreamArea) > 3 * sizeof(double) * 0x8000);
    static_assert(sizeof(OutputStreamArea) < 3 * sizeof(double) * 0x8000 + 4096);
    StreamDevice device(api, directory);
    device.open(parameters(0));
    InputStreamArea* in = device.inputArea();
    OutputStreamArea* out = device.outputArea();
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(in->owner, static_cast<DeviceInput*>(&device));
    EXPECT_EQ(out->owner, static_cast<OutputChannelBank*>(&device));
    EXPECT_EQ(in->deviceIndex, 0);
    EXPECT_EQ(out->deviceIndex, 0);
    for (const Event& event : in->events)
        EXPECT_FALSE(event.isSet());
    for (const Event& event : out->events)
        EXPECT_FALSE(event.isSet());
    ASSERT_TRUE(out->mutex.tryLock());
    out->mutex.unlock();

    ASSERT_TRUE(openStreams(device, 48000));
    EXPECT_FALSE(in->events[0].wait(0)); // running: no stop told yet
    device.stop();
    EXPECT_TRUE(in->events[0].wait(0));
    EXPECT_FALSE(in->events[0].wait(0)); // auto-reset: told once
    EXPECT_FALSE(in->events[1].isSet());
    EXPECT_FALSE(in->events[2].isSet());
}

// Every event of both areas is an auto-reset event that the open creates unsignalled: one set
// lets one wait through.
TEST_F(StreamFixture, EveryEventOfBothAreasIsCreatedUnsignalledAndResetsItself)
{
    StreamDevice device(api, directory);
    device.open(parameters(0));
    ASSERT_NE(device.inputArea(), nullptr);
    ASSERT_NE(device.outputArea(), nullptr);
    Event* const events[] = {&device.inputArea()->events[0], &device.inputArea()->events[1],
                             &device.inputArea()->events[2], &device.outputArea()->events[0],
                             &device.outputArea()->events[1]};
    for (std::size_t i = 0; i < std::size(events); ++i) {
        EXPECT_FALSE(events[i]->isSet()) << "event " << i;
        events[i]->set();
        EXPECT_TRUE(events[i]->wait(0)) << "event " << i;
        EXPECT_FALSE(events[i]->wait(0)) << "event " << i;
    }
}

// The areas' fields lie in memory in their order, the events too, which the areas create after
// every other field (the output area after its mutex).
TEST_F(StreamFixture, TheAreasFieldsLieInTheirOrder)
{
    StreamDevice device(api, directory);
    device.open(parameters(0));
    const InputStreamArea* in = device.inputArea();
    const OutputStreamArea* out = device.outputArea();
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    const auto at = [](const auto& field) { return reinterpret_cast<std::uintptr_t>(&field); };
    const std::uintptr_t input[] = {
        at(in->running),      at(in->opened),       at(in->events),         at(in->flowing),
        at(in->rateWindow),   at(in->reservedA),    at(in->owner),          at(in->reservedB),
        at(in->stopping),     at(in->sampleRate),   at(in->deviceIndex),    at(in->channelCount),
        at(in->sampleBytes),  at(in->reservedFloats), at(in->errorText),    at(in->stream),
        at(in->underflows),   at(in->overflows),    at(in->releaseRequested), at(in->busy),
        at(in->deviceName),   at(in->identity),     at(in->display),        at(in->usable),
        at(in->startDone)};
    for (std::size_t i = 1; i < std::size(input); ++i)
        EXPECT_LT(input[i - 1], input[i]) << "input field " << i;
    const std::uintptr_t output[] = {
        at(out->reservedA),    at(out->framesLastCallback), at(out->running),       at(out->opened),
        at(out->events),       at(out->flowing),        at(out->rateWindow),    at(out->deviceIndex),
        at(out->reservedB),    at(out->stopping),       at(out->sampleRate),    at(out->channelCount),
        at(out->sampleBytes),  at(out->startDone),      at(out->reservedC),     at(out->releaseRequested),
        at(out->busy),         at(out->reservedWords),  at(out->errorText),     at(out->mutex),
        at(out->stream),       at(out->underflows),     at(out->overflows),     at(out->deviceName),
        at(out->identity),     at(out->display),        at(out->usable),        at(out->owner)};
    for (std::size_t i = 1; i < std::size(output); ++i)
        EXPECT_LT(output[i - 1], output[i]) << "output field " << i;
}

TEST_F(StreamFixture, AnUnknownDeviceKeepsItsErrorAfterTheOpen)
{
    StreamDevice device(api, directory);
    device.open(parameters(9));
    EXPECT_EQ(device.inputChannels(), 0);
    EXPECT_EQ(device.outputChannels(), 0);
    ASSERT_NE(device.inputArea(), nullptr);
    EXPECT_EQ(device.inputArea()->identity, "Error: Invalid DeviceID");
    EXPECT_FALSE(device.inputArea()->usable);
    EXPECT_EQ(device.errorText.get(), "Could not fetch PortAudio device information");
}

TEST_F(StreamFixture, StreamsOpenWithTheRequestedChannelsLatencyAndBufferSize)
{
    const struct {
        int mode, rate;
        double latency;
        int frames;
    } cases[] = {
        {0, 48000, 1.5 * 0.05, 0}, {1, 96000, 512.0 / 96000.0, 0}, {2, 48000, 0.005, 256},
        {2, 128000, 0.005, 1024},  {3, 64000, 1.5 * 0.05, 512},
    };
    for (const auto& c : cases) {
        api.streams.clear();
        StreamDevice device(api, directory);
        device.open(parameters(0, c.mode));
        ASSERT_TRUE(openStreams(device, c.rate));
        const FakePortAudio::Stream* in = api.openStreamOf(true);
        const FakePortAudio::Stream* out = api.openStreamOf(false);
        ASSERT_NE(in, nullptr);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(in->request.channels, 2);
        EXPECT_EQ(out->request.channels, 4); // up to the highest assigned channel
        EXPECT_DOUBLE_EQ(out->request.suggestedLatency, c.latency) << c.mode;
        EXPECT_EQ(out->request.framesPerBuffer, c.frames) << c.mode;
        EXPECT_TRUE(in->started && out->started);
        EXPECT_TRUE(device.startedFlag.current());
        EXPECT_TRUE(device.channelInStream[3].load());
        EXPECT_EQ(device.channels[2].current(), (ChannelAssignment {0, 2, 0}));
        device.stop();
        EXPECT_TRUE(api.streams[0].closed);
    }
}

TEST_F(StreamFixture, OpenFailuresAreToldInTheUsersTerms)
{
    const struct {
        int error;
        const char* text;
    } cases[] = {
        {PortAudioApi::kDeviceUnavailable, "Device in use"},
        {PortAudioApi::kInvalidSampleRate, "Unsupported sample rate 44100 Hz"},
        {PortAudioApi::kUnanticipatedHostError, "Device in use or doesn't support sample rate 44100 Hz"},
        {-9993, "Error opening (ID 0, 2 ch, srate 44100): error -9993"},
        // The device is the JACK server's: a device the server no longer offers means no server.
        {PortAudioApi::kInvalidDevice, "No JACK server is running, waiting for it"},
    };
    for (const auto& c : cases) {
        api.openError = c.error;
        StreamDevice device(api, directory);
        device.open(parameters(0));
        EXPECT_FALSE(openStreams(device, 44100));
        EXPECT_EQ(device.errorText.get(), c.text);
    }
}

// A device that offers none of the requested output channels gets no output stream: the
// refusal is told without a channel count.
TEST_F(StreamFixture, AnOutputStreamWithNoChannelToOpenIsToldWithoutCounts)
{
    const int index = api.addDevice("Capture only", PortAudioApi::kHostAlsa, "ALSA", 2, 0);
    api.hostError = "the host's reason";
    StreamDevice device(api, directory);
    device.open(parameters(index));
    EXPECT_FALSE(openStreams(device, 48000));
    EXPECT_EQ(device.errorText.get(), "Error opening: error -9998; the host's reason");
}

// The library's text and the host's are two sentences, never run together.
TEST_F(StreamFixture, TheHostsErrorTextFollowsTheLibrarysAfterASeparator)
{
    api.hostError = "no JACK server is running (status 0x11)";
    api.openError = -9993;
    StreamDevice device(api, directory);
    device.open(parameters(0));
    EXPECT_FALSE(openStreams(device, 44100));
    EXPECT_EQ(device.errorText.get(),
              "Error opening (ID 0, 2 ch, srate 44100): error -9993; no JACK server is running (status 0x11)");

    api.openError = PortAudioApi::kNoError;
    api.startError = -9993;
    StreamDevice starting(api, directory);
    starting.open(parameters(0));
    EXPECT_FALSE(openStreams(starting, 48000));
    EXPECT_EQ(starting.errorText.get(),
              "Error starting (2 ch, srate 48000): error -9993; no JACK server is running (status 0x11)");
}

// A JACK device that the devices no longer list (its server went away and the devices were read
// again) says the same as when its server first went: one text for the whole outage.
TEST_F(StreamFixture, AJackDeviceNoLongerListedSaysNoServerIsRunning)
{
    StreamDevice device(api, directory);
    device.open(parameters(0));
    device.moveToIndex(-1);
    EXPECT_FALSE(openStreams(device, 48000));
    EXPECT_EQ(device.errorText.get(), "No JACK server is running, waiting for it");
}

// The server goes while the device starts, after its streams opened (the input's start, or the
// output's once the input runs), or refuses the activation as it stops: the start says that no
// server runs, as an open does, or what the server refused; the attempts after it, while the
// device is no longer listed, say that no server runs, in that one text: not the library's
// "Invalid device", nor the earlier attempt's text of the other side before it.
TEST_F(StreamFixture, AJackServerThatGoesDuringTheStartIsToldAsNoServerThroughTheOutage)
{
    const struct {
        const char* what;
        int error;
        int startsBefore;
        const char* host;
        const char* started;
    } cases[] = {
        {"gone at the input's start", PortAudioApi::kInvalidDevice, 0, "", "No JACK server is running, waiting for it"},
        {"gone at the output's start", PortAudioApi::kInvalidDevice, 1, "", "No JACK server is running, waiting for it"},
        {"refusing the output's activation", PortAudioApi::kUnanticipatedHostError, 1,
         "the JACK server did not activate the program's client",
         "Error starting (4 ch, srate 48000): error -9999; the JACK server did not activate the program's client"},
    };
    for (const auto& c : cases) {
        api.startError = c.error;
        api.startsBeforeError = c.startsBefore;
        api.hostError = c.host;
        StreamDevice device(api, directory);
        device.open(parameters(0));
        EXPECT_FALSE(openStreams(device, 48000)) << c.what;
        EXPECT_EQ(device.errorText.get(), c.started) << c.what;
        device.stop();
        device.moveToIndex(-1);
        device.openAttempts = 0;
        EXPECT_FALSE(openStreams(device, 48000)) << c.what;
        EXPECT_EQ(device.errorText.get(), "No JACK server is running, waiting for it") << c.what;
    }
}

TEST_F(StreamFixture, CallbacksCaptureAndPlayAndClearTheStreamError)
{
    StreamDevice device(api, directory);
    device.open(parameters(0));
    ASSERT_TRUE(openStreams(device, 48000));
    std::vector<float> in(2 * 64, 0.5f);
    ASSERT_TRUE(api.runInput(in.data(), 64));
    ASSERT_TRUE(api.runInput(in.data(), 64));
    EXPECT_TRUE(device.instanceSynced(0));
    EXPECT_EQ(device.writePosition(), 128);
    EXPECT_FLOAT_EQ(device.channelRing(1)[100], 16384.0f);

    std::vector<float> out(4 * 64, 7.0f);
    ASSERT_TRUE(api.runOutput(out.data(), 64, PortAudioApi::kOutputUnderflow));
    for (float sample : out)
        EXPECT_EQ(sample, 0.0f); // nothing bound yet: silence on every channel
    EXPECT_EQ(device.outputArea()->framesLastCallback.load(), 64);
    EXPECT_EQ(device.outputArea()->underflows.load(), 1);
    EXPECT_TRUE(device.callbackActive.load());
}

// The output stream holds the frames per buffer its open asked for (doubled from 64000 Hz,
// quadrupled from 128000 Hz; 0 while the host chooses the buffer size) until its first callback,
// and from then on the frames of its last callback, 0 among them.
TEST_F(StreamFixture, TheOutputStreamHoldsItsFramesPerBufferUntilItsCallbackGivesItsFrames)
{
    const struct {
        int mode;
        int rate;
        int expected;
    } cases[] = {
        {2, 48000, 256}, {3, 48000, 256}, {2, 96000, 512}, {2, 192000, 1024}, {0, 48000, 0}, {1, 48000, 0},
    };
    for (const auto& c : cases) {
        StreamDevice device(api, directory);
        device.open(parameters(0, c.mode, 256));
        ASSERT_TRUE(openStreams(device, c.rate)) << c.mode << " " << c.rate;
        EXPECT_EQ(device.outputArea()->framesLastCallback.load(), c.expected) << c.mode << " " << c.rate;
        std::vector<float> out(6 * 64, 0.0f);
        ASSERT_TRUE(api.runOutput(out.data(), 64));
        EXPECT_EQ(device.outputArea()->framesLastCallback.load(), 64);
        ASSERT_TRUE(api.runOutput(out.data(), 0));
        EXPECT_EQ(device.outputArea()->framesLastCallback.load(), 0);
        device.stop();
    }
}

TEST_F(StreamFixture, RingsAreSizedAfterTheCallbackPeriod)
{
    StreamDevice device(api, directory);
    device.open(parameters(0));
    ASSERT_NE(device.outputArea(), nullptr);
    device.outputArea()->framesLastCallback = 256;
    OutputRing ring;
    device.prepareRing(48000, 0.1f, 0.0f, ring);
    EXPECT_EQ(ring.targetFill, 4864 + 256); // 4800 raised to a multiple of 256, one period more
    EXPECT_EQ(ring.size, 50176);
    EXPECT_FALSE(ring.marksEnabled.load());
    device.prepareRing(192000, 0.1f, 2.0f, ring); // the FM output's extra two seconds
    EXPECT_EQ(ring.size, (96000 + 2 * ring.targetFill + 384000 + 255) / 256 * 256);
}

TEST_F(StreamFixture, TheNameCodePacksFourCharactersAfterTheParenthesis)
{
    const struct {
        const char* name;
        int32_t code;
    } cases[] = {{"Line 1 (Sound Card X)", 0x536F756E}, {"hw", 0x6877}, {"USB Audio", 0x55534220}};
    for (const auto& c : cases) {
        api.devices.clear();
        api.addDevice(c.name, PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
        StreamDevice device(api, directory);
        device.open(parameters(0));
        EXPECT_EQ(device.nameCode(), c.code) << c.name;
    }
}

// The device's code is its second part's (the output side's), the first part's while the
// second has none; a part without channels keeps the code it had whatever its name says now.
TEST_F(StreamFixture, TheNameCodeIsTheOutputSidesThenTheInputSides)
{
    api.devices.clear();
    api.addDevice("Line 1 (Sound Card X)", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    api.addDevice("Mic (Qrst)", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 0);
    StreamDevice device(api, directory);
    device.open(parameters(0));
    ASSERT_NE(device.inputArea(), nullptr);
    ASSERT_NE(device.outputArea(), nullptr);
    device.inputArea()->deviceName = "In (Abcd)";
    device.outputArea()->deviceName = "Out (Wxyz)";
    device.refresh();
    EXPECT_EQ(device.nameCode(), 0x5778797A) << "the second part's code";
    device.outputArea()->deviceName.clear();
    device.refresh();
    EXPECT_EQ(device.nameCode(), 0) << "a found name that is empty codes nothing";
    device.outputArea()->deviceName = "Out (Wxyz)";
    device.refresh();

    device.moveToIndex(1); // no output channels: the output side keeps its code
    device.inputArea()->deviceName = "Mic (Qrst)";
    device.outputArea()->deviceName = "Mic (Qrst)";
    device.refresh();
    EXPECT_EQ(device.nameCode(), 0x5778797A);

    StreamDevice inputOnly(api, directory);
    inputOnly.open(parameters(1));
    EXPECT_EQ(inputOnly.outputChannels(), 0);
    EXPECT_EQ(inputOnly.nameCode(), 0x51727374) << "no second part's code: the first part's";
}

// A reset sets every output assignment free through the record's own set, so both of its
// copies say (-1, -1, -1), and clears the in-stream flags; the input values go to 0.
TEST_F(StreamFixture, TheChannelResetSetsTheAssignmentsFreeInBothCopies)
{
    StreamDevice device(api, directory);
    device.open(parameters(0));
    for (int c : {0, 63}) {
        device.channels[c].setCurrent({1, 2, 3});
        device.channels[c].setCommitted({4, 5, 6});
        device.channelInStream[c].store(true);
        device.channelValues[c].setCurrent(2);
        device.channelValues[c].setCommitted(3);
    }
    device.resetChannelValues();
    for (int c : {0, 63}) {
        EXPECT_EQ(device.channels[c].current(), ChannelAssignment::unassigned()) << c;
        EXPECT_EQ(device.channels[c].committed(), ChannelAssignment::unassigned()) << c;
        EXPECT_FALSE(device.channelInStream[c].load()) << c;
        EXPECT_EQ(device.channelValues[c].current(), 0) << c;
        EXPECT_EQ(device.channelValues[c].committed(), 0) << c;
    }
}

TEST_F(StreamFixture, TheStatusTextJoinsOutputAndInputErrorsUntilAudioFlows)
{
    StreamDevice device(api, directory);
    device.open(parameters(0));
    device.requestedRate = 48000;
    api.openError = PortAudioApi::kDeviceUnavailable;
    device.channelValues[0].setCommitted(1);
    EXPECT_FALSE(device.open());
    EXPECT_EQ(device.errorText.get(), "Device in use");

    device.channelValues[0].setCommitted(0);
    device.channels[0].setCommitted({0, 2, 0});
    api.openError = PortAudioApi::kInvalidSampleRate;
    device.openAttempts = 0;
    EXPECT_FALSE(device.open());
    EXPECT_EQ(device.errorText.get(), "Unsupported sample rate 48000 Hz - Device in use");

    api.openError = PortAudioApi::kNoError;
    device.openAttempts = 0;
    ASSERT_TRUE(device.open() && device.setupChannels(48000) && device.start());
    std::vector<float> out(64, 1.0f);
    ASSERT_TRUE(api.runOutput(out.data(), 64));
    EXPECT_EQ(device.streamErrorText(), "Device in use"); // the output's error is gone once it plays
}

// Each side's copy of its own stream error text: it empties the device's error text and takes the
// side's text (cut to 127 characters) when there is one, flowing or not; the answer says whether
// the device's text is not empty now.
TEST_F(StreamFixture, EachSideCopiesItsOwnStreamErrorText)
{
    StreamDevice device(api, directory);
    device.open(parameters(0));
    EXPECT_TRUE(device.errorText.empty()) << "an open starts with no error text";
    const std::string longText(200, 'x');
    const struct {
        const char* what;
        std::string input, output;
        bool flowing;
        std::string afterOutputCopy, afterInputCopy;
    } cases[] = {
        {"both sides failed", "Device in use", "Unsupported sample rate 48000 Hz", false,
         "Unsupported sample rate 48000 Hz", "Device in use"},
        {"only the input failed", "Device in use", "", false, "", "Device in use"},
        {"a flowing side still copies its text", "", "Device in use", true, "Device in use", ""},
        {"a long text is cut", longText, longText, false, longText.substr(0, 127), longText.substr(0, 127)},
    };
    for (const auto& c : cases) {
        device.inputArea()->errorText.set(c.input);
        device.outputArea()->errorText.set(c.output);
        device.inputArea()->flowing = c.flowing;
        device.outputArea()->flowing = c.flowing;
        device.setError("an earlier text");
        EXPECT_EQ(device.copyStreamErrorText(), !c.afterOutputCopy.empty()) << c.what;
        EXPECT_EQ(device.errorText.get(), c.afterOutputCopy) << c.what;
        device.setError("an earlier text");
        EXPECT_EQ(device.copyStreamErrorTextB(), !c.afterInputCopy.empty()) << c.what;
        EXPECT_EQ(device.errorText.get(), c.afterInputCopy) << c.what;
    }
}

TEST_F(StreamFixture, TheStatusTextIsWhatTheStreamsSayAndNothingWhenTheySayNothing)
{
    StreamDevice device(api, directory);
    device.open(parameters(0));
    ASSERT_TRUE(openStreams(device, 48000));
    device.setError("Device timed out - reopen attempt 1");
    EXPECT_FALSE(device.updateStatusText());
    EXPECT_TRUE(device.errorText.empty()) << device.errorText.get();
}

TEST_F(StreamFixture, AFailedCaptureSetUpStaysInTheStatusText)
{
    if (!HeapExhaustion::available())
        GTEST_SKIP() << "the allocator is the sanitizer's here";
    StreamDevice device(api, directory);
    device.open(parameters(0));
    device.channelValues[0].setCommitted(1);
    device.requestedRate = 48000;
    ASSERT_TRUE(device.open());
    bool set = true;
    {
        HeapExhaustion exhausted;
        set = device.setupChannels(48000);
    }
    ASSERT_FALSE(set);
    EXPECT_TRUE(device.updateStatusText());
    EXPECT_EQ(device.errorText.get().rfind("Memory allocation of size ", 0), 0u) << device.errorText.get();
}

TEST_F(StreamFixture, TheStreamCallbacksAllocateNothing)
{
    StreamDevice device(api, directory);
    // The input callback wakes the engine's hand-over thread, as in the running program.
    AudioWakeEvent handOver;
    device.wakeEvent = &handOver;
    device.open(parameters(0));
    ASSERT_TRUE(openStreams(device, 48000));
    std::vector<float> in(2 * 256, 0.5f);
    std::vector<float> out(4 * 256);
    api.runInput(in.data(), 256);
    api.runOutput(out.data(), 256);
    HeapCallCounter counter;
    for (int i = 0; i < 16; ++i) {
        api.runInput(in.data(), 256, PortAudioApi::kInputOverflow);
        api.runOutput(out.data(), 256);
    }
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
}
