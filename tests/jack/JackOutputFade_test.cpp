// The on-air output around its start, a switch of the backup input and a switch of the output
// itself, as a recorder on the program's JACK outputs hears it: a JACK server of the test's own
// (dummy backend), the test's client recording out_1 without a break. The output carries the
// regenerated 1000 Hz tone at volume 1. It is silent until the road has fresh audio, then fades
// in from exact zero, and switching Input 2 off or on does not interrupt it; switched off, and at
// the stop, it fades out over 0.1 s.

#include "tests/app/ProgramRun.h"
#include "tests/jack/FadeChecks.h"
#include "tests/jack/JackServer.h"
#include "tests/jack/JackToneClient.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace fadecheck;
using Clock = std::chrono::steady_clock;

// Generous: CI machines may have two cores and run other tests beside this one.
constexpr int kStepMs = 60000;
// The recordings around an edit of the settings file: the program loads an edit within a few
// seconds, and what follows the load (a gap of the output's buffer and a fade-in, where the road
// was opened again) lasts about five.
constexpr std::size_t kSwitchFrames = 14 * 48000;
constexpr double kLoadedWithinSeconds = 8.0;
constexpr const char* kLoaded = "was changed by another program; its settings were loaded.";

std::string said(ProgramRun& run)
{
    run.waitForOutput("\x01", 10);
    return "--- the program's output:\n" + run.output() + "--- its errors:\n" + run.errors();
}

int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

void writeSettings(const std::string& file, bool input2, bool output = true)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "[Rurez]\nEnabled=0\n[Soundcard - Input 2]\nDevice ID=system (JACK Audio Connection Kit)\nEnabled="
        << (input2 ? 1 : 0) << "\n[Soundcard - Normal output]\nEnabled=" << (output ? 1 : 0) << "\n";
}

// Writes the settings file as an outside program does and records the output from just before
// until `frames` have passed; empty (after a failure) when the program did not load the edit in
// time to hear what follows.
std::vector<float> recordEdit(JackToneClient& client, ProgramRun& run, const std::string& settings, bool input2,
                              bool output, const char* what)
{
    const int loadsBefore = occurrences(run.output(), kLoaded);
    client.startRecording(kSwitchFrames);
    const auto edited = Clock::now();
    writeSettings(settings, input2, output);
    while (occurrences(run.output(), kLoaded) == loadsBefore && Clock::now() < edited + std::chrono::seconds(30))
        run.waitForOutput("\x01", 100);
    const double loadedAfter = std::chrono::duration<double>(Clock::now() - edited).count();
    std::vector<float> x = client.finishRecording(kStepMs);
    if (x.empty()) {
        ADD_FAILURE() << what << ": the recording stopped\n" << said(run);
        return x;
    }
    if (loadedAfter >= kLoadedWithinSeconds) {
        ADD_FAILURE() << what << ": the edit was loaded too late to hear what follows (after " << loadedAfter
                      << " s)\n" << said(run);
        return {};
    }
    return x;
}

} // namespace

// The program starts on a hand-written settings file with Input 2 on: its output is silent, then
// fades in from zero and plays on. The file is edited while it runs, Input 2 off and on again:
// through each load the output goes on at its level, without a moment of silence. Then the output
// itself off (it fades out over 0.1 s and stays silent) and on again (it fades in from zero), and
// the stop (it fades out).
TEST(JackOutputFade, TheOutputFadesInAtItsStartsAndOutAtItsEndsAndInput2SwitchesLeaveItPlaying)
{
    ASSERT_TRUE(std::filesystem::exists(kProgram)) << "build the zorvikrurez target first";
    const std::string server = "zrfade" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    const std::vector<std::string> env = {"JACK_DEFAULT_SERVER=" + server, "JACK_NO_AUDIO_RESERVATION=1"};
    JackServer jack(server);
    JackToneClient client;
    if (!client.openWhen("rurezfade", [&] { return jack.running(); }))
        GTEST_SKIP() << "No JACK server could be started here: " << client.error();

    TempFolder home;
    const std::string folder = std::string(home.path()) + "/.config/zorvikrurez";
    std::filesystem::create_directories(folder);
    const std::string settings = folder + "/ZorvikRurez.ini";
    writeSettings(settings, true);
    ProgramRun run({}, home.path(), env);
    ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.")) << said(run);
    ASSERT_TRUE(client.connectWhen("zorvikrurez")) << "the program's JACK ports did not appear\n" << said(run);

    // From the ports on: the output buffer's silence, then the fade-in from zero, which plays on.
    const std::vector<float> start = client.record(10 * 48000, kStepMs);
    ASSERT_FALSE(start.empty()) << "the recording stopped\n" << said(run);
    const std::vector<Silence> quiet = silences(start, 1024);
    ASSERT_FALSE(quiet.empty()) << "the recording began in the sound: " << around(start, 0);
    EXPECT_EQ(quiet.front().from, 0u) << "sound before the output's buffer filled: " << around(start, 0);
    EXPECT_EQ(quiet.size(), 1u) << "the sound broke off at " << (quiet.size() > 1 ? quiet[1].from / kRate : 0.0)
                                << " s: " << around(start, quiet.size() > 1 ? quiet[1].from : 0);
    EXPECT_EQ(fadeInFault(start, quiet.front()), "") << around(start, quiet.front().to);
    EXPECT_GT(peak(start, start.size() - 4800, start.size()), 0.99 * kLevel) << "the fade-in did not end";

    const struct {
        bool input2;
        const char* what;
    } switches[] = {{false, "Input 2 switched off"}, {true, "Input 2 switched on again"}};
    for (const auto& s : switches) {
        ASSERT_TRUE(steadyTone(client, kStepMs)) << s.what << ": no steady tone before\n" << said(run);
        const std::vector<float> x = recordEdit(client, run, settings, s.input2, true, s.what);
        ASSERT_FALSE(x.empty());
        const std::vector<Silence> gaps = silences(x, 256);
        EXPECT_TRUE(gaps.empty()) << s.what << ": silent from " << gaps.front().from / kRate << " s to "
                                  << gaps.front().to / kRate << " s of the recording: " << around(x, gaps.front().from);
        float low = 1.0f;
        for (std::size_t k = 0; k + 1024 <= x.size(); k += 1024)
            low = std::min(low, peak(x, k, k + 1024));
        EXPECT_GT(low, 0.99 * kLevel) << s.what << ": the output did not keep its level";
    }

    // The output switched off: the tone fades out over 0.1 s, and the output stays silent.
    ASSERT_TRUE(steadyTone(client, kStepMs)) << "no steady tone before the output was switched off\n" << said(run);
    const std::vector<float> off = recordEdit(client, run, settings, true, false, "the output switched off");
    ASSERT_FALSE(off.empty());
    const std::vector<Silence> offQuiet = silences(off, 1024);
    ASSERT_FALSE(offQuiet.empty()) << "the output switched off: " << around(off, off.size() / 2);
    EXPECT_EQ(offQuiet.back().to, off.size()) << "sound after the output was switched off: "
                                              << around(off, offQuiet.back().to);
    EXPECT_EQ(fadeOutFault(off, offQuiet.back().from), "") << around(off, offQuiet.back().from);
    // Switched on again: silence, then the fade-in from zero.
    const std::vector<float> on = recordEdit(client, run, settings, true, true, "the output switched on again");
    ASSERT_FALSE(on.empty());
    const std::vector<Silence> onQuiet = silences(on, 1024);
    ASSERT_FALSE(onQuiet.empty());
    EXPECT_EQ(onQuiet.front().from, 0u) << around(on, 0);
    EXPECT_EQ(fadeInFault(on, onQuiet.front()), "") << around(on, onQuiet.front().to);
    // The stop: the tone fades out before the processing goes, instead of breaking off.
    ASSERT_TRUE(steadyTone(client, kStepMs)) << "no steady tone before the stop\n" << said(run);
    client.startRecording(5 * 48000);
    run.signal(SIGTERM);
    ASSERT_NE(run.wait(), -1) << "the program did not end after SIGTERM";
    const std::vector<float> end = client.finishRecording(kStepMs);
    ASSERT_FALSE(end.empty()) << "the recording stopped\n" << said(run);
    const std::vector<Silence> endQuiet = silences(end, 1024);
    ASSERT_FALSE(endQuiet.empty()) << "the tone did not end at the stop: " << around(end, end.size() - 4800);
    EXPECT_EQ(fadeOutFault(end, endQuiet.back().from), "") << around(end, endQuiet.back().from);
}
