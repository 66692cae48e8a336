// The data set on air while the JACK server is away: a JACK server of the test's own (dummy
// backend), the program on a hand-written settings file that sends every second or with every
// block, the test's client playing the 1000 Hz tone into the program's inputs and a UDP listener
// at the encoder's address. While no input delivers audio the program decides nothing: the closed
// data set the tone put on air stays, and from the moment the program says the server is away no
// datagram goes out until the server is back and audio flows.

#include "tests/app/ProgramRun.h"
#include "tests/jack/JackServer.h"
#include "tests/jack/JackToneClient.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UdpListener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kOpenPiText = "PI=1A01";
constexpr const char* kClosedPiText = "PI=2B02";
// Generous: CI machines may have two cores and run other tests beside this one.
constexpr int kStepMs = 30000;
// How long the server stays away: many repeat intervals, and past the second or so that the
// detector's level takes to fall below the threshold on silence.
constexpr int kAwayMs = 8000;
// Past a datagram, into the next block (2048 frames, two of the server's 1024-frame periods).
constexpr int kIntoTheBlockMs = 32;

// Takes what the listener holds already (sent before the program said what it noticed).
void drain(UdpListener& udp)
{
    while (!udp.receiveOne(0).empty()) {
    }
}

std::string said(ProgramRun& run)
{
    run.waitForOutput("\x01", 10);
    return "--- the program's output:\n" + run.output() + "--- its errors:\n" + run.errors();
}

// Every datagram that comes within ms, one line per datagram: its PI line and when it came.
std::string datagramsWithin(UdpListener& udp, int ms)
{
    std::string lines;
    const auto from = Clock::now();
    for (const auto until = from + std::chrono::milliseconds(ms); Clock::now() < until;) {
        const std::string datagram = udp.receiveOne(50);
        if (!datagram.empty())
            lines += datagram.substr(0, datagram.find('\n')) + " after "
                     + std::to_string(std::chrono::duration<double>(Clock::now() - from).count()) + " s\n";
    }
    return lines;
}

class JackOutage : public ::testing::TestWithParam<int> {};

} // namespace

// The repeat interval in seconds: one datagram a second, or one with every block.
INSTANTIATE_TEST_SUITE_P(RepeatIntervals, JackOutage, ::testing::Values(1, 0),
                         [](const auto& info) { return "Repeat" + std::to_string(info.param); });

TEST_P(JackOutage, TheDataSetOnAirStaysAndNoDatagramGoesOutWhileTheServerIsAway)
{
    ASSERT_TRUE(std::filesystem::exists(kProgram)) << "build the zorvikrurez target first";
    const std::string server = "zrhold" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    const std::vector<std::string> env = {"JACK_DEFAULT_SERVER=" + server, "JACK_NO_AUDIO_RESERVATION=1"};
    JackServer jack(server);
    JackToneClient client;
    if (!client.openWhen("rurezhold", [&] { return jack.running(); }))
        GTEST_SKIP() << "No JACK server could be started here: " << client.error();

    UdpListener udp;
    ASSERT_GT(udp.port(), 0);
    TempFolder home;
    const std::string folder = std::string(home.path()) + "/.config/zorvikrurez";
    std::filesystem::create_directories(folder);
    {
        // The lowest threshold: a level that falls from the tone's crosses it a second or more
        // after the tone went, however late the test's client is joined to the returned server.
        std::ofstream settings(folder + "/ZorvikRurez.ini", std::ios::binary);
        settings << "[Rurez]\nEnabled=1\nIP address=127.0.0.1\nPort=" << udp.port()
                 << "\nRepeat interval=" << GetParam() << "\nDetection threshold=0.0625\nRurez OFF PI=" << 0x1A01
                 << "\nRurez ON PI=" << 0x2B02 << "\n";
    }
    ProgramRun run({}, home.path(), env);
    ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.")) << said(run);
    ASSERT_TRUE(client.connectWhen("zorvikrurez")) << "the program's JACK ports did not appear\n" << said(run);
    client.setTone(true);
    ASSERT_TRUE(udp.waitFor(kClosedPiText, kStepMs)) << "the tone did not close the switch\n" << udp.log() << said(run);

    // The server stops with the tone on, in the middle of a block: a datagram has just left with
    // the block before, and the server's last periods begin the next one, which the outage cuts
    // in two. From the moment the program says so, nothing goes out at all.
    std::this_thread::sleep_for(std::chrono::milliseconds(kIntoTheBlockMs));
    jack.stop();
    client.close();
    ASSERT_TRUE(run.waitForOutput("Input: No JACK server is running, waiting for it", kStepMs)) << said(run);
    drain(udp);
    const std::string away = datagramsWithin(udp, kAwayMs);
    EXPECT_EQ(away, "") << "datagrams while the server was away\n" << said(run);

    // Back, with the tone: the closed data set's repeats come again, and no other data set.
    jack.start();
    // A server that comes back on a loaded machine may take a while to answer.
    ASSERT_TRUE(client.openWhen("rurezhold", [&] { return jack.running(); }, std::chrono::seconds(60)))
        << client.error();
    ASSERT_TRUE(client.connectWhen("zorvikrurez")) << "the program's ports did not come back\n" << said(run);
    ASSERT_TRUE(run.waitForOutput("Input: Device working again", kStepMs)) << said(run);
    const std::string back = datagramsWithin(udp, 4000);
    EXPECT_NE(back.find(kClosedPiText), std::string::npos) << "no repeat once audio flowed again\n" << said(run);
    EXPECT_EQ(back.find(kOpenPiText), std::string::npos) << back << said(run);

    // The detector decides again: the tone stops, the open data set goes out.
    client.setTone(false);
    EXPECT_TRUE(udp.waitFor(kOpenPiText, kStepMs)) << udp.log() << said(run);

    client.close();
    run.signal(SIGTERM);
    ASSERT_NE(run.wait(), -1) << "the program did not end after SIGTERM";
}
