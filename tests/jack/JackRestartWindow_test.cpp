// "Restart sound cards" as a recorder on the program's JACK outputs hears it: the program with its
// window under a virtual X server, on a JACK server of the test's own (dummy backend), the test's
// client recording out_1 without a break while the button is clicked. The tone fades out over a
// short moment before the streams stop (never cut between two samples), the output is silent
// while the streams open again and the new buffer fills, then it fades in from zero to its level.

#include "tests/gui/host/WindowDriver.h"
#include "tests/jack/FadeChecks.h"
#include "tests/jack/JackServer.h"
#include "tests/jack/JackToneClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace windowtest;
using namespace fadecheck;

class JackRestartWindow : public WindowTestBase {
protected:
    const char* homePrefix() const override { return "zr_jack_restart_"; }
};

} // namespace

TEST_F(JackRestartWindow, RestartSoundCardsFadesOutBeforeTheStopAndInFromSilence)
{
    const std::string server = "zrrestart" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    JackServer jack(server);
    JackToneClient client;
    if (!client.openWhen("rurezrestart", [&] { return jack.running(); }))
        GTEST_SKIP() << "No JACK server could be started here: " << client.error();

    ASSERT_NO_FATAL_FAILURE(openDisplay());
    extraEnvironment_ = {"JACK_DEFAULT_SERVER=" + server, "JACK_NO_AUDIO_RESERVATION=1"};
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->started());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();
    ASSERT_TRUE(client.connectWhen("zorvikrurez")) << "the program's JACK ports did not appear\n"
                                                   << program->output();
    openPage(window, {11294, 10185});
    int x = 0, y = 0;
    ASSERT_TRUE(findWidget("10439", x, y, kStartMs)) << "the sound cards page shows no \"Restart sound cards\"";
    ASSERT_TRUE(steadyTone(client, kStartMs)) << "no steady tone before the restart\n" << program->output();

    client.startRecording(12 * 48000);
    click(window, x, y);
    const std::vector<float> heard = client.finishRecording(kStartMs);
    ASSERT_FALSE(heard.empty()) << "the recording stopped\n" << program->output();
    const std::vector<Silence> quiet = silences(heard, 1024);
    ASSERT_EQ(quiet.size(), 1u) << "one silence, from the stop until the fade-in: "
                                << (quiet.empty() ? std::string("none") : around(heard, quiet.back().from));
    const Silence& s = quiet.front();
    ASSERT_GT(s.from, 9600u) << "the recording missed the moments before the stop";
    // The last millisecond before the silence is the fade-out's end; a tenth of a second before
    // it the tone was still at its level.
    EXPECT_LE(peak(heard, s.from - 48, s.from), 0.02 * kLevel) << "cut, not faded out: " << around(heard, s.from);
    EXPECT_GT(peak(heard, s.from - 9600, s.from - 4800), 0.9 * kLevel) << around(heard, s.from);
    ASSERT_LT(s.to, heard.size()) << "no sound after the restart\n" << program->output();
    EXPECT_EQ(fadeInFault(heard, s), "") << around(heard, s.to);
    EXPECT_GT(peak(heard, heard.size() - 4800, heard.size()), 0.99 * kLevel) << "the fade-in did not end";

    client.close();
    ::kill(program->pid(), SIGTERM);
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
}
