// The sound libraries' messages through the program's own handlers: kept back while the devices
// are scanned; at any other time ALSA's are written one line each and libjack's not at all.
#include "platform/AudioLibraryMessages.h"
#include "platform/JackClient.h"
#include "tests/support/EnvironmentOverride.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string>& lines()
{
    static std::vector<std::string> written;
    return written;
}

void collect(const char* line)
{
    lines().emplace_back(line);
}

class AudioLibraryMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv(AudioLibraryMessages::kShowAllVariable) != nullptr)
            GTEST_SKIP() << AudioLibraryMessages::kShowAllVariable << " is set: every message is written";
        lines().clear();
        AudioLibraryMessages::setWriter(&collect);
        AudioLibraryMessages::deviceFound();
    }
    void TearDown() override { AudioLibraryMessages::setWriter(nullptr); }
};

TEST_F(AudioLibraryMessagesTest, OutsideAScanEachAlsaMessageIsOneLineAndLibjacksAreNotWritten)
{
    const struct {
        int err;
        const char* text;
        const char* line;
    } cases[] = {
        {0, "underrun occurred", "ALSA lib pcm.c:8545:(snd_pcm_recover) underrun occurred"},
        {-2, "cannot find card '0'", "ALSA lib pcm.c:8545:(snd_pcm_recover) cannot find card '0': No such file or directory"},
    };
    for (const auto& c : cases) {
        lines().clear();
        AudioLibraryMessages::fromAlsa("pcm.c", 8545, "snd_pcm_recover", c.err, c.text);
        EXPECT_EQ(lines(), std::vector<std::string>{c.line});
    }
    // What libjack says when its server went away: the program tells the outage itself.
    lines().clear();
    for (const char* text : {"Cannot read socket fd = 23 err = Success", "CheckRes error",
                             "JackSocketClientChannel read fail", "Server is not running"})
        AudioLibraryMessages::fromJack(text);
    EXPECT_EQ(lines(), std::vector<std::string>{});
}

TEST_F(AudioLibraryMessagesTest, AScanKeepsItsMessagesBackAndOneLineSaysNoDeviceWasFound)
{
    const int64_t before = AudioLibraryMessages::heldCount();
    {
        const AudioLibraryMessages::Probe scan;
        {
            const AudioLibraryMessages::Probe nested;
            AudioLibraryMessages::fromJack("Cannot connect to server socket err = No such file or directory");
        }
        AudioLibraryMessages::fromAlsa("confmisc.c", 855, "parse_card", 0, "cannot find card '0'");
    }
    EXPECT_EQ(lines(), std::vector<std::string>{});
    EXPECT_EQ(AudioLibraryMessages::heldCount(), before + 2);

    AudioLibraryMessages::noDeviceFound();
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].rfind("No sound device found: no sound card, and no JACK server is running (", 0), 0u)
        << lines()[0];
    EXPECT_NE(lines()[0].find("ZORVIKRUREZ_AUDIO_MESSAGES=1"), std::string::npos) << lines()[0];
    // A scan repeated while no device comes says nothing more; once one was found, it says it again.
    AudioLibraryMessages::noDeviceFound();
    EXPECT_EQ(lines().size(), 1u);
    AudioLibraryMessages::deviceFound();
    AudioLibraryMessages::noDeviceFound();
    EXPECT_EQ(lines().size(), 2u);

    // After the scan a message is an error of a device in use again.
    AudioLibraryMessages::fromAlsa("pcm.c", 8545, "snd_pcm_recover", 0, "underrun occurred");
    EXPECT_EQ(lines().back(), "ALSA lib pcm.c:8545:(snd_pcm_recover) underrun occurred");
}

TEST_F(AudioLibraryMessagesTest, AlsasOwnMessagesComeThroughTheHandler)
{
    AudioLibraryMessages::route();
    snd_pcm_t* pcm = nullptr;
    ASSERT_LT(snd_pcm_open(&pcm, "zr_no_such_device", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK), 0);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].rfind("ALSA lib ", 0), 0u) << lines()[0];
    EXPECT_NE(lines()[0].find("Unknown PCM zr_no_such_device"), std::string::npos) << lines()[0];

    const int64_t before = AudioLibraryMessages::heldCount();
    {
        const AudioLibraryMessages::Probe scan;
        ASSERT_LT(snd_pcm_open(&pcm, "zr_no_such_device", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK), 0);
    }
    EXPECT_EQ(lines().size(), 1u);
    EXPECT_EQ(AudioLibraryMessages::heldCount(), before + 1);
}

// Looking for a JACK server that is not there: the client says so in its result, and libjack's
// page about it is kept back.
TEST_F(AudioLibraryMessagesTest, LookingForAMissingJackServerWritesNothing)
{
    const EnvironmentOverride server("JACK_DEFAULT_SERVER", "zr_audio_library_messages_no_server");
    const int64_t before = AudioLibraryMessages::heldCount();
    JackClient client;
    std::string error;
    EXPECT_FALSE(client.open("zr_test", error));
    EXPECT_NE(error.find("no JACK server is running"), std::string::npos) << error;
    EXPECT_EQ(lines(), std::vector<std::string>{});
    EXPECT_GT(AudioLibraryMessages::heldCount(), before);
}

}  // namespace
