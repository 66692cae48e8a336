// A JACK server's return as the listener hears it: the program's output (the regenerated 1000 Hz
// tone at the HD output's volume) starts again from silence and fades in, as after "Restart
// sound cards"; nothing of what the road held before the server went is played.

#include "tests/app/ProgramRun.h"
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

    // From the moment the ports are back, for ten seconds and on until the sound has held for a
    // whole chunk (chunks of four seconds, the recorder's most; at most forty seconds on a slow
    // machine): silence until the sound starts, and the sound starts with the fade-in's first
    // steps, not at a level near that of the road before the server went; no later start out of
    // silence jumps to such a level either (a fade that ran out while nothing was heard).
    std::vector<std::vector<float>> chunks;
    for (std::size_t frames = 0; frames < 40 * 48000;) {
        chunks.push_back(envelope(client.record(4 * 48000, 10000)));
        ASSERT_FALSE(chunks.back().empty()) << "the recording stopped\n" << run.output() << run.errors();
        frames += chunks.back().size() * kPeriod;
        const std::vector<float>& last = chunks.back();
        if (frames >= 10 * 48000 && *std::min_element(last.begin(), last.end()) > 0.01f * level)
            break;
    }
    std::vector<float> heard;
    for (const std::vector<float>& chunk : chunks)
        heard.insert(heard.end(), chunk.begin(), chunk.end());
    const auto shown = [&](std::size_t at) {
        return "period " + std::to_string(at) + " of " + text(heard, at > 3 ? at - 3 : 0, 12) + "; steady level "
               + std::to_string(level);
    };
    std::size_t at = 0;
    bool sounding = false;
    for (std::size_t c = 0; c < chunks.size(); ++c) {
        for (std::size_t k = 0; k < chunks[c].size(); ++k, ++at) {
            const bool quietBefore = k == 0 ? !sounding : chunks[c][k - 1] <= 0.01f * level;
            if (quietBefore && chunks[c][k] > 0.25f * level)
                ADD_FAILURE() << "sound out of silence at once: " << shown(at);
            sounding = sounding || chunks[c][k] > 0.01f * level;
        }
    }
    ASSERT_TRUE(sounding) << "no sound after the server's return\n" << run.output() << run.errors();
    // The fade goes on to the steady level.
    float reached = 0.0f;
    for (const auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until && reached < 0.9f * level;) {
        const std::vector<float> peaks = envelope(client.record(24000, 5000));
        if (!peaks.empty())
            reached = *std::min_element(peaks.begin(), peaks.end());
    }
    EXPECT_GE(reached, 0.9f * level);
    if (HasFailure() || getenv("ZR_TEST_ENVELOPE")) {
        std::string all;
        for (std::size_t k = 0; k < heard.size(); k += 4)
            all += std::to_string(k) + ":" + std::to_string(heard[k]).substr(0, 5) + " ";
        std::printf("every fourth period after the return: %s\nthe first: %s\n", all.c_str(), text(heard, 0, 24).c_str());
    }

    client.close();
    run.signal(SIGTERM);
    ASSERT_NE(run.wait(), -1) << "the program did not end after SIGTERM";
}
