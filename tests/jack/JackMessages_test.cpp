// What reaches the console of the JACK library's own: its notes at a server's outage only when the
// sound libraries' messages are asked for.

#include "tests/app/ProgramRun.h"
#include "tests/jack/JackServer.h"
#include "tests/jack/JackToneClient.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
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
