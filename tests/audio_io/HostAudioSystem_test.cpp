#include "FakePortAudio.h"
#include "audio_io/HostAudioSystem.h"

#include <gtest/gtest.h>

namespace {

void callback(const float*, float*, int, unsigned, void*) {}

struct Libraries : ::testing::Test {
    Libraries()
    {
        alsa.addDevice("hw:0", PortAudioApi::kHostAlsa, "ALSA", 2, 2);
        alsa.addDevice("default", PortAudioApi::kHostAlsa, "ALSA", 32, 32);
        jack.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
        EXPECT_EQ(both.initialize(), PortAudioApi::kNoError);
    }
    PortAudioApi::StreamRequest request(int device, bool input)
    {
        PortAudioApi::StreamRequest r;
        r.device = device;
        r.input = input;
        r.channels = 2;
        r.sampleRate = 48000;
        return r;
    }

    FakePortAudio alsa;
    FakePortAudio jack;
    HostAudioSystem both {alsa, jack};
};

} // namespace

TEST_F(Libraries, TheSecondLibrarysDevicesFollowTheFirstsAndStreamsReachTheirOwner)
{
    ASSERT_EQ(both.deviceCount(), 3);
    const struct {
        int device;
        const char* name;
        FakePortAudio* owner;
        int local;
    } cases[] = {{0, "hw:0", &alsa, 0}, {1, "default", &alsa, 1}, {2, "system", &jack, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        PortAudioApi::DeviceFacts facts;
        ASSERT_TRUE(both.deviceFacts(c.device, facts));
        EXPECT_EQ(facts.name, c.name);
        EXPECT_TRUE(both.isFormatSupported(request(c.device, true)));
        void* stream = nullptr;
        ASSERT_EQ(both.openStream(request(c.device, false), &callback, nullptr, stream), PortAudioApi::kNoError);
        EXPECT_EQ(c.owner->streams.back().request.device, c.local);
        EXPECT_EQ(both.startStream(stream), PortAudioApi::kNoError);
        EXPECT_TRUE(c.owner->streams.back().started);
        EXPECT_EQ(both.closeStream(stream), PortAudioApi::kNoError);
        EXPECT_TRUE(c.owner->streams.back().closed);
    }
    PortAudioApi::DeviceFacts facts;
    EXPECT_FALSE(both.deviceFacts(3, facts));
    EXPECT_FALSE(both.deviceFacts(-1, facts));
    void* stream = nullptr;
    EXPECT_EQ(both.openStream(request(3, true), &callback, nullptr, stream), PortAudioApi::kInvalidDevice);
    EXPECT_EQ(stream, nullptr);
}

TEST_F(Libraries, ALibraryWithoutDevicesOrNotInitialisedCountsNone)
{
    jack.devices.clear();
    EXPECT_EQ(both.deviceCount(), 2);
    alsa.terminate();
    jack.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    EXPECT_EQ(both.deviceCount(), 1);
    PortAudioApi::DeviceFacts facts;
    ASSERT_TRUE(both.deviceFacts(0, facts));
    EXPECT_EQ(facts.name, "system");
}

TEST_F(Libraries, OnlyTheSecondLibraryIsReadAgainAndOnlyWhileNoneOfItsStreamsIsOpen)
{
    void* stream = nullptr;
    ASSERT_EQ(both.openStream(request(2, true), &callback, nullptr, stream), PortAudioApi::kNoError);
    const int alsaReads = alsa.initializeCount;
    const int jackReads = jack.initializeCount;
    EXPECT_FALSE(both.refreshIdleDevices());
    EXPECT_EQ(jack.initializeCount, jackReads);
    both.closeStream(stream);
    // An open stream of the first library does not hold the second one back.
    ASSERT_EQ(both.openStream(request(0, true), &callback, nullptr, stream), PortAudioApi::kNoError);
    EXPECT_TRUE(both.refreshIdleDevices());
    EXPECT_EQ(jack.initializeCount, jackReads + 1);
    EXPECT_EQ(alsa.initializeCount, alsaReads);
    EXPECT_FALSE(alsa.streams.back().closed);
    both.closeStream(stream);
}
