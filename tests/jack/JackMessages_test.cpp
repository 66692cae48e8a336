// What reaches the console of the JACK library's own: its notes at a server's outage only when the
// sound libraries' messages are asked for, and no call at all with a server name it cannot take.

#include "tests/app/ProgramRun.h"
#include "tests/jack/JackServer.h"
#include "tests/jack/JackToneClient.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

} // namespace

// The server stops under the program: the program says so itself ("No JACK server is running,
// waiting for it"); the library's "Cannot read socket fd", "CheckRes error", "Server is not
// running" ... are written only with ZORVIKRUREZ_AUDIO_MESSAGES=1.
TEST(JackMessages, TheLibrarysLinesAtAnOutageAreWrittenOnlyWhenAskedFor)
{
    ASSERT_TRUE(std::filesystem::exists(kProgram)) << "build the zorvikrurez target first";
    const struct {
        const char* what;
        std::vector<std::string> env;
        bool libraryLines;
    } cases[] = {
        {"as the program runs by default", {}, false},
        {"with the sound libraries' messages asked for", {"ZORVIKRUREZ_AUDIO_MESSAGES=1"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string server = "zrmsg" + std::to_string(::getpid()) + (c.libraryLines ? "a" : "b");
        ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
        ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
        std::vector<std::string> env = {"JACK_DEFAULT_SERVER=" + server, "JACK_NO_AUDIO_RESERVATION=1"};
        env.insert(env.end(), c.env.begin(), c.env.end());
        JackServer jack(server);
        JackToneClient client;
        if (!client.openWhen("rurezmsg", [&] { return jack.running(); }))
            GTEST_SKIP() << "No JACK server could be started here: " << client.error();

        TempFolder home;
        ProgramRun run({}, home.path(), env);
        ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.")) << run.output() << run.errors();
        ASSERT_TRUE(client.connectWhen("zorvikrurez")) << "the program's JACK ports did not appear\n" << run.output()
                                                       << run.errors();
        client.close();
        jack.stop();
        ASSERT_TRUE(run.waitForOutput("Input: No JACK server is running, waiting for it", kGenerousMs))
            << run.output() << run.errors();
        // The look for the server every second, a few times over.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        run.signal(SIGTERM);
        ASSERT_NE(run.wait(), -1) << "the program did not end after SIGTERM";
        if (c.libraryLines)
            EXPECT_NE(run.errors().find("JACK: "), std::string::npos) << run.errors();
        else
            EXPECT_EQ(run.errors().find("JACK: "), std::string::npos) << run.errors();
    }
}

// JACK2's library copies the server name into a buffer of its own: a longer one smashed its stack
// (300 characters) or crashed the program (5000). Such a name is refused in one line, and the
// program runs on as without a server, looking for none.
TEST(JackMessages, AServerNameTheLibraryCannotTakeIsRefusedInOneLine)
{
    ASSERT_TRUE(std::filesystem::exists(kProgram)) << "build the zorvikrurez target first";
    for (const std::size_t length : {std::size_t(300), std::size_t(5000)}) {
        SCOPED_TRACE(std::to_string(length) + " characters");
        // Set in this process, as the program takes its environment (other tests set a name too).
        const EnvironmentOverride server("JACK_DEFAULT_SERVER", std::string(length, 'z'));
        TempFolder home;
        ProgramRun run({}, home.path());
        ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.")) << run.output() << run.errors();
        // The look for a server every second, a few times over.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        run.signal(SIGTERM);
        const int status = run.wait();
        ASSERT_NE(status, -1) << "the program did not end after SIGTERM";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << run.errors();
        const std::string refusal = "JACK_DEFAULT_SERVER names a server of " + std::to_string(length)
                                    + " characters, more than the JACK library takes (255): the program runs "
                                      "without JACK.";
        EXPECT_EQ(occurrences(run.errors(), refusal), 1) << run.errors();
    }
}

// A server that runs at a rate the program does not run at (22050 Hz) is there all the same: the
// program says at which rate it runs and what it waits for, not that no server runs, and joins it
// once it runs at a rate of the program's.
TEST(JackMessages, AServerAtARateTheProgramDoesNotRunAtIsToldAsSuchAndJoinedAtOneItRunsAt)
{
    ASSERT_TRUE(std::filesystem::exists(kProgram)) << "build the zorvikrurez target first";
    const std::string server = "zrrate" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    const std::vector<std::string> env = {"JACK_DEFAULT_SERVER=" + server, "JACK_NO_AUDIO_RESERVATION=1"};
    JackServer jack(server, 22050);
    JackToneClient client;
    if (!client.openWhen("rurezrate", [&] { return jack.running(); }))
        GTEST_SKIP() << "No JACK server could be started here: " << client.error();
    client.close();

    // Saved by a run on a server at 48 kHz: the I/Os name the JACK device.
    TempFolder home;
    const std::string folder = std::string(home.path()) + "/.config/zorvikrurez";
    std::filesystem::create_directories(folder);
    {
        std::ofstream settings(folder + "/ZorvikRurez.ini", std::ios::binary);
        settings << "[Rurez]\nEnabled=0\n[Soundcard - Input]\nDevice ID=system (JACK Audio Connection Kit)\n"
                    "[Soundcard - Normal output]\nDevice ID=system (JACK Audio Connection Kit)\n";
    }
    ProgramRun run({}, home.path(), env);
    const std::string told = "JACK server at 22050 Hz, a rate the program cannot use; waiting for 32, 44.1, 48, 88.2, "
                             "96, 128, 176.4 or 192 kHz";
    // The input's own line comes with the first look at its status after the start.
    ASSERT_TRUE(run.waitForOutput("Input: " + told, 2 * kGenerousMs)) << run.output() << run.errors();
    EXPECT_EQ(occurrences(run.errors(), told + ".\n"), 1) << run.errors();
    EXPECT_EQ(run.output().find("No JACK server is running"), std::string::npos) << run.output();

    jack.stop();
    jack.start(48000);
    ASSERT_TRUE(client.openWhen("rurezrate", [&] { return jack.running(); }, std::chrono::seconds(60)))
        << client.error();
    EXPECT_TRUE(client.connectWhen("zorvikrurez")) << "the program's JACK ports did not appear\n" << run.output()
                                                   << run.errors();
    client.close();
    run.signal(SIGTERM);
    ASSERT_NE(run.wait(), -1) << "the program did not end after SIGTERM";
}
