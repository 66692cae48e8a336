// Lost audio is told: a foreign client on the program's JACK server that stops (SIGSTOP) makes the
// server report xruns to every client, and the program itself may stall; the program tells the
// episode once, with its count, and its end with the count, the audio lost and how long it lasted.

#include "audio_io/DropoutReport.h"
#include "tests/app/ProgramRun.h"
#include "tests/jack/JackServer.h"
#include "tests/jack/JackToneClient.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <spawn.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// A client of the server's own tools in a process of its own, stopped and ended by the test.
class ForeignClient {
public:
    explicit ForeignClient(const char* name)
    {
        char program[] = "jack_metro";
        char bpm[] = "-b";
        char bpmValue[] = "120";
        char nameFlag[] = "-n";
        std::string nameValue = name;
        char* argv[] = {program, bpm, bpmValue, nameFlag, nameValue.data(), nullptr};
        if (posix_spawnp(&pid_, "jack_metro", nullptr, nullptr, argv, environ) != 0)
            pid_ = -1;
    }
    ~ForeignClient()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGCONT);
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    bool started() const { return pid_ > 0; }
    void stop() { ::kill(pid_, SIGSTOP); }
    void resume() { ::kill(pid_, SIGCONT); }

private:
    pid_t pid_ = -1;
};

// How long after a stall, or after the last trouble the server showed the test's client since,
// the end of an episode is waited for: the end comes kQuietMs after the program's last loss, and
// a loaded machine makes the program lose periods of its own after a stall, which come with
// trouble the server shows every client (its xruns, periods the test's client missed too).
constexpr int kEndWaitMs = 20000;
// The longest wait for the end, however long the trouble goes on.
constexpr int kLongestEndWaitMs = 120000;
// How long the server shows no trouble before a stall, so that the stall's episode is its own.
constexpr int kQuietBeforeMs = 1000;

// Waits until the program has told as many ends of episodes as beginnings, and more ends than
// `ends`, each line whole: kEndWaitMs after `from` or after the last trouble since, whichever is
// later, and kLongestEndWaitMs at most.
bool waitForEpisodesToEnd(ProgramRun& run, const JackToneClient& client, int ends, Clock::time_point from)
{
    const auto latest = from + std::chrono::milliseconds(kLongestEndWaitMs);
    for (;;) {
        const std::string said = run.output();
        const int told = occurrences(said, "Audio dropouts ended: ");
        if (told > ends && told == occurrences(said, "Audio dropouts: ")
            && said.find('\n', said.rfind("Audio dropouts ended: ")) != std::string::npos)
            return true;
        const auto now = Clock::now();
        const auto quietFrom = std::max(from, client.troubleSince(from).last);
        if (now > latest || now > quietFrom + std::chrono::milliseconds(kEndWaitMs))
            return false;
        run.waitForOutput("\x01", 100);
    }
}

// Waits until no episode is under way (as many ends told as beginnings) and the server has shown
// the test's client no trouble for kQuietBeforeMs: a loaded machine's own losses, at the
// program's start or after an earlier stall, are over and told. False after kLongestEndWaitMs.
bool waitForQuiet(ProgramRun& run, const JackToneClient& client)
{
    const auto latest = Clock::now() + std::chrono::milliseconds(kLongestEndWaitMs);
    const auto quiet = std::chrono::milliseconds(kQuietBeforeMs);
    for (;;) {
        const std::string said = run.output();
        const auto now = Clock::now();
        if (occurrences(said, "Audio dropouts: ") == occurrences(said, "Audio dropouts ended: ")
            && client.troubleSince(now - quiet).last == Clock::time_point())
            return true;
        if (now > latest)
            return false;
        run.waitForOutput("\x01", 100);
    }
}

} // namespace

TEST(JackDropout, AForeignClientThatStopsIsToldAsOneEpisodeOfDropouts)
{
    ASSERT_TRUE(std::filesystem::exists(kProgram)) << "build the zorvikrurez target first";
    const std::string server = "zrdrop" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    const std::vector<std::string> env = {"JACK_DEFAULT_SERVER=" + server, "JACK_NO_AUDIO_RESERVATION=1"};
    JackServer jack(server);
    JackToneClient client;
    if (!client.openWhen("rurezdrop", [&] { return jack.running(); }))
        GTEST_SKIP() << "No JACK server could be started here: " << client.error();

    TempFolder home;
    ProgramRun run({}, home.path(), env);
    ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.")) << run.output() << run.errors();
    ASSERT_TRUE(client.connectWhen("zorvikrurez")) << "the program's JACK ports did not appear\n" << run.output()
                                                   << run.errors();

    ForeignClient metro("rurezmetro");
    ASSERT_TRUE(metro.started()) << "jack_metro (of jackd2) did not start";
    // Time to join the server, then it stops answering it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(waitForQuiet(run, client)) << "the machine lost audio all along\n" << run.output();
    const std::size_t before = run.output().size();
    const int ends = occurrences(run.output(), "Audio dropouts ended: ");
    metro.stop();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    metro.resume();

    // Every episode (a loaded machine may have one of its own) is told once, and its end once,
    // while the program runs.
    ASSERT_TRUE(waitForEpisodesToEnd(run, client, ends, Clock::now())) << run.output() << run.errors();
    const std::string said = run.output();
    run.signal(SIGTERM);
    ASSERT_NE(run.wait(), -1) << "the program did not end after SIGTERM";
    const std::size_t began = said.find("Audio dropouts: ", before);
    const std::size_t ended = said.find("Audio dropouts ended: ", before);
    ASSERT_NE(began, std::string::npos) << said;
    EXPECT_LT(began, ended) << said;
    EXPECT_EQ(said.find("Audio dropouts: ", began + 1) > ended, true) << "a second beginning before the end\n" << said;
    EXPECT_NE(said.find(" JACK period", ended), std::string::npos) << said;
    EXPECT_NE(said.find(" lost in ", ended), std::string::npos) << said;
}

// The program itself stalls (SIGSTOP) for three seconds: the server runs on without it, and once it
// runs again the episode is told with the audio it lost and how long it lasted, numbers that
// agree (not "lost in 1 s" for a stall of seconds).
TEST(JackDropout, AStallOfTheProgramIsToldWithTheAudioItLostAndHowLongItLasted)
{
    ASSERT_TRUE(std::filesystem::exists(kProgram)) << "build the zorvikrurez target first";
    const std::string server = "zrstall" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    const std::vector<std::string> env = {"JACK_DEFAULT_SERVER=" + server, "JACK_NO_AUDIO_RESERVATION=1"};
    JackServer jack(server);
    JackToneClient client;
    if (!client.openWhen("rurezstall", [&] { return jack.running(); }))
        GTEST_SKIP() << "No JACK server could be started here: " << client.error();

    TempFolder home;
    ProgramRun run({}, home.path(), env);
    ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.")) << run.output() << run.errors();
    ASSERT_TRUE(client.connectWhen("zorvikrurez")) << "the program's JACK ports did not appear\n" << run.output()
                                                   << run.errors();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(waitForQuiet(run, client)) << "the machine lost audio all along\n" << run.output();
    const int ends = occurrences(run.output(), "Audio dropouts ended: ");
    run.signal(SIGSTOP);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    run.signal(SIGCONT);
    const auto resumed = Clock::now();
    // A loaded machine may lose a period of its own just before the stall: the engine's first look
    // after it can end that episode before the stall's losses are counted, and the stall is then
    // an episode of its own, told after it. The episodes are waited for until one has told the
    // stall's seconds of audio.
    std::string said;
    for (int seen = ends;;) {
        ASSERT_TRUE(waitForEpisodesToEnd(run, client, seen, resumed)) << run.output() << run.errors();
        said = run.output();
        const std::size_t at = said.find(" s of audio) lost in ", said.rfind("Audio dropouts ended: "));
        if (at != std::string::npos && std::strtod(said.c_str() + said.rfind('(', at) + 1, nullptr) >= 1.0)
            break;
        seen = occurrences(said, "Audio dropouts ended: ");
    }
    // How long after the stall the server still showed trouble of a loaded machine.
    const JackToneClient::Trouble after = client.troubleSince(resumed);
    const double troubled =
        after.last > resumed ? std::chrono::duration<double>(after.last - resumed).count() : 0.0;
    run.signal(SIGTERM);
    ASSERT_NE(run.wait(), -1) << "the program did not end after SIGTERM";

    const std::size_t ended = said.rfind("Audio dropouts ended: ");
    const std::size_t audioAt = said.find(" s of audio) lost in ", ended);
    ASSERT_NE(audioAt, std::string::npos) << said;
    const double audio = std::strtod(said.c_str() + said.rfind('(', audioAt) + 1, nullptr);
    const double lasted = std::strtod(said.c_str() + audioAt + std::string(" s of audio) lost in ").size(), nullptr);
    // The stall lost about three seconds of audio (a loaded machine may lose a little more after
    // it); the episode lasted at least as long, and longer only by the engine's looks and by the
    // time the machine's own losses went on after the stall.
    EXPECT_GE(audio, 2.5) << said;
    EXPECT_LE(audio, 6.0) << said;
    EXPECT_GE(lasted, audio) << said;
    EXPECT_LE(lasted, audio + DropoutReport::kQuietMs / 1000.0 + troubled) << said;
}

namespace {

// A JACK period of the test's server (1024 frames at 48 kHz), in seconds.
constexpr double kPeriodSeconds = 1024.0 / 48000.0;
// The periods a machine may lose of its own after a stall, beside the stall's, without the server
// showing it.
constexpr long kLoadPeriods = 3;
// How long jackd waits for a client that does not finish its cycle unless told otherwise.
constexpr int kJackdClientTimeoutMs = 500;

// The count of the dropout line that begins at `at` ("Audio dropouts: 46 JACK periods lost").
long periodsOf(const std::string& said, std::size_t at)
{
    return std::strtol(said.c_str() + said.find(": ", at) + 2, nullptr, 10);
}

// A time as the lines give it: seconds with one decimal from a second on, milliseconds below (an
// episode's length below a second is "under 1 s").
std::string shown(double seconds, bool episode)
{
    char text[32];
    if (seconds >= 1.0)
        std::snprintf(text, sizeof text, "%.1f s", seconds);
    else if (episode)
        std::snprintf(text, sizeof text, "under 1 s");
    else
        std::snprintf(text, sizeof text, "%d ms", int(seconds * 1000.0 + 0.5));
    return text;
}

} // namespace

// The program stalls (SIGSTOP, SIGCONT) for 1.005 s and for 2 s on a server that waits for a
// client half a second (jackd's default) and tells of the stall in notices of its own: each stall
// is one episode whose lines both name the periods it lost (those that started while it stood,
// but the one it served at once when it ran again), the audio those held, and as long an episode,
// whatever the server told about the stall.
TEST(JackDropout, AStallOfTheProgramIsToldWithThePeriodsItLostAtItsBeginningAndItsEnd)
{
    ASSERT_TRUE(std::filesystem::exists(kProgram)) << "build the zorvikrurez target first";
    const std::string server = "zrlines" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    const std::vector<std::string> env = {"JACK_DEFAULT_SERVER=" + server, "JACK_NO_AUDIO_RESERVATION=1"};
    JackServer jack(server, 48000, kJackdClientTimeoutMs);
    JackToneClient client;
    if (!client.openWhen("rurezlines", [&] { return jack.running(); }))
        GTEST_SKIP() << "No JACK server could be started here: " << client.error();

    TempFolder home;
    ProgramRun run({}, home.path(), env);
    ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.")) << run.output() << run.errors();
    ASSERT_TRUE(client.connectWhen("zorvikrurez")) << "the program's JACK ports did not appear\n" << run.output()
                                                   << run.errors();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    for (const double stall : {1.005, 2.0}) {
        SCOPED_TRACE("a stall of " + std::to_string(stall) + " s");
        ASSERT_TRUE(waitForQuiet(run, client)) << "the machine lost audio all along\n" << run.output();
        const int ends = occurrences(run.output(), "Audio dropouts ended: ");
        const auto stopped = Clock::now();
        run.signal(SIGSTOP);
        std::this_thread::sleep_for(std::chrono::duration<double>(stall));
        run.signal(SIGCONT);
        const auto resumed = Clock::now();
        const double stood = std::chrono::duration<double>(resumed - stopped).count();
        ASSERT_TRUE(waitForEpisodesToEnd(run, client, ends, resumed)) << run.output();
        const std::string said = run.output();
        ASSERT_EQ(occurrences(said, "Audio dropouts ended: "), ends + 1) << said;
        const std::size_t ended = said.rfind("Audio dropouts ended: ");
        const std::size_t began = said.rfind("Audio dropouts: ", ended);
        ASSERT_NE(began, std::string::npos) << said;
        // Every period that started while the program stood but the last, which it served in time
        // once it ran again; one more when the stop cut a period short.
        const long started = long(stood / kPeriodSeconds);
        const long first = periodsOf(said, began);
        const long total = periodsOf(said, ended);
        EXPECT_GE(first, started - 1) << said;
        EXPECT_LE(first, started + 1) << said;
        EXPECT_GE(total, first) << said;
        // Beside the stall's, the periods a loaded machine lost after it: each shows as trouble
        // the server showed the test's client then (an xrun, or periods that client missed too).
        const JackToneClient::Trouble after = client.troubleSince(resumed);
        EXPECT_LE(total, started + 1 + kLoadPeriods + after.xruns + after.skipped)
            << said << "after the stall the server told " << after.xruns << " xruns and the test's client missed "
            << after.skipped << " periods";
        // One loss: the episode lasted as long as the audio it lost. The audio an xrun lost is the
        // delay the server measured on the clock, so on a loaded machine it can be a millisecond or
        // two more than the periods hold; the line's form is exact, its two figures near the periods'.
        if (total == first) {
            const double audio = double(total) * kPeriodSeconds;
            const std::string end = said.substr(ended, said.find('\n', ended) - ended);
            const std::string head = "Audio dropouts ended: " + std::to_string(total) + " JACK periods (";
            ASSERT_EQ(end.substr(0, head.size()), head) << said;
            const std::size_t lostIn = end.find(" of audio) lost in ");
            ASSERT_NE(lostIn, std::string::npos) << said;
            const std::string told = end.substr(head.size(), lostIn - head.size());
            const double toldSeconds =
                std::strtod(told.c_str(), nullptr) / (told.ends_with(" ms") ? 1000.0 : 1.0);
            EXPECT_NEAR(toldSeconds, audio, std::max(0.005, audio * 0.02)) << said;
            const std::string lasted = end.substr(lostIn + std::string(" of audio) lost in ").size());
            if (lasted != shown(audio, true)) {
                // Only a length at the edge of a shown step may come out as its neighbour.
                const double lastedSeconds = lasted == "under 1 s" ? 0.999 : std::strtod(lasted.c_str(), nullptr);
                EXPECT_NEAR(lastedSeconds, audio, 0.1) << said;
            }
        }
    }
    client.close();
    run.signal(SIGTERM);
    ASSERT_NE(run.wait(), -1) << "the program did not end after SIGTERM";
}
