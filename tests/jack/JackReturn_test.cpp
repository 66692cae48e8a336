// A JACK server's return as the listener hears it: the program's output (the regenerated 1000 Hz
// tone at the HD output's volume) starts again from silence and fades in from zero, as after
// "Restart sound cards"; nothing of what the road held before the server went is played.

#include "tests/app/ProgramRun.h"
#include "tests/jack/FadeChecks.h"
#include "tests/jack/JackServer.h"
#include "tests/jack/JackToneClient.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kPeriod = 1024;

// The peak of each period of a recording.
std::vector<float> envelope(const std::vector<float>& recorded)
{
    std::vector<float> peaks;
    for (std::size_t at = 0; at + kPeriod <= recorded.size(); at += kPeriod) {
        float peak = 0.0f;
        for (std::size_t k = at; k < at + kPeriod; ++k)
            peak = std::max(peak, std::fabs(recorded[k]));
        peaks.push_back(peak);
    }
    return peaks;
}

std::string text(const std::vector<float>& peaks, std::size_t from, std::size_t count)
{
    std::string s;
    for (std::size_t k = from; k < std::min(peaks.size(), from + count); ++k)
        s += std::to_string(peaks[k]).substr(0, 5) + " ";
    return s;
}

} // namespace

TEST(JackReturn, AfterTheServersReturnTheOutputStartsFromSilenceAndFadesIn)
{
    ASSERT_TRUE(std::filesystem::exists(kProgram)) << "build the zorvikrurez target first";
    const std::string server = "zrback" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    const std::vector<std::string> env = {"JACK_DEFAULT_SERVER=" + server, "JACK_NO_AUDIO_RESERVATION=1"};
    JackServer jack(server);
    JackToneClient client;
    if (!client.openWhen("rurezback", [&] { return jack.running(); }))
        GTEST_SKIP() << "No JACK server could be started here: " << client.error();

    TempFolder home;
    ProgramRun run({}, home.path(), env);
    ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.")) << run.output() << run.errors();
    ASSERT_TRUE(client.connectWhen("zorvikrurez")) << "the program's JACK ports did not appear\n" << run.output()
                                                   << run.errors();

    // The steady output: the tone at the level it holds once the start's fade-in is over.
    float level = 0.0f;
    for (const auto until = Clock::now() + std::chrono::seconds(60); Clock::now() < until && level < 0.1f;) {
        const std::vector<float> peaks = envelope(client.record(24000, 5000));
        if (peaks.size() < 4)
            continue;
        const auto [low, high] = std::minmax_element(peaks.begin(), peaks.end());
        if (*low > 0.1f && *high - *low < 0.02f * *high)
            level = *low;
    }
    ASSERT_GT(level, 0.1f) << "no steady output before the server stopped\n" << run.output() << run.errors();

    client.close();
    jack.stop();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    jack.start();
    ASSERT_TRUE(client.openWhen("rurezback", [&] { return jack.running(); })) << "the JACK server did not start again";
    ASSERT_TRUE(client.connectWhen("zorvikrurez")) << "the program's ports did not come back\n" << run.output()
                                                   << run.errors();

    // From the moment the ports are back, without a break: silence until the road has fresh
    // audio, then the fade-in from zero, which plays on to the steady level; no sound before the
    // silence (what the road held before the server went) and no second silence after it (a fade
    // that began while nothing was heard and broke off).
    const std::vector<float> heard = client.record(14 * 48000, 60000);
    ASSERT_FALSE(heard.empty()) << "the recording stopped\n" << run.output() << run.errors();
    const std::vector<fadecheck::Silence> quiet = fadecheck::silences(heard, 1024);
    ASSERT_FALSE(quiet.empty()) << "no silence after the return: " << fadecheck::around(heard, 0);
    EXPECT_EQ(quiet.front().from, 0u) << "sound at once after the return: " << fadecheck::around(heard, 0);
    EXPECT_EQ(quiet.size(), 1u) << "the sound broke off at " << (quiet.size() > 1 ? quiet[1].from / 48000.0 : 0.0)
                                << " s: " << fadecheck::around(heard, quiet.size() > 1 ? quiet[1].from : 0);
    ASSERT_LT(quiet.front().to, heard.size()) << "no sound after the server's return\n" << run.output() << run.errors();
    EXPECT_EQ(fadecheck::fadeInFault(heard, quiet.front()), "") << fadecheck::around(heard, quiet.front().to);
    // The fade goes on to the steady level.
    float reached = 0.0f;
    for (const auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until && reached < 0.9f * level;) {
        const std::vector<float> peaks = envelope(client.record(24000, 5000));
        if (!peaks.empty())
            reached = *std::min_element(peaks.begin(), peaks.end());
    }
    EXPECT_GE(reached, 0.9f * level);
    if (HasFailure() || getenv("ZR_TEST_ENVELOPE")) {
        const std::vector<float> periods = envelope(heard);
        std::printf("the periods after the return: %s\n", text(periods, 0, periods.size()).c_str());
    }

    client.close();
    run.signal(SIGTERM);
    ASSERT_NE(run.wait(), -1) << "the program did not end after SIGTERM";
}
