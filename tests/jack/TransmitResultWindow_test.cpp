// The Rurez page's "Last transmit result" over a running processing: a JACK server of the test's
// own (dummy backend) drives the program, whose sender repeats its datagram on every block to the
// test's UDP port, so the send counter climbs past what the read-out's field shows whole. With
// the pointer on the field the hint shows the whole result: the counter with its colon and every
// line of the datagram, the RadioText's included.

#include "tests/gui/host/WindowDriver.h"
#include "tests/jack/JackServer.h"
#include "tests/jack/JackToneClient.h"
#include "tests/support/UdpListener.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace windowtest;

constexpr int kServerStartMs = 15000;
constexpr int kRurezPage = 13218;
constexpr int kTransmitResult = 13253;

class TransmitResultWindow : public WindowTestBase {
protected:
    const char* homePrefix() const override { return "zr_transmit_result_"; }

    // The hint's line of the map once it shows a text that starts with prefix ("" key: none).
    MapEntry hintStarting(const std::string& prefix, int timeoutMs)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            for (const MapEntry& e : readMap())
                if (e.key.rfind(prefix, 0) == 0)
                    return e;
            if (Clock::now() >= end)
                return {};
            sleepMs(100);
        }
    }
};

} // namespace

TEST_F(TransmitResultWindow, TheHintShowsTheWholeResultOnceTheFieldCutsIt)
{
    const std::string server = "zrresult" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    JackServer jack(server);
    JackToneClient client;
    const auto serverUntil = Clock::now() + std::chrono::milliseconds(kServerStartMs);
    bool opened = false;
    while (!(opened = client.open("rurezresult")) && jack.running() && Clock::now() < serverUntil)
        sleepMs(200);
    if (!opened)
        GTEST_SKIP() << "No JACK server could be started here: " << client.error();

    // The encoder is the test's own port; the datagram goes out on every block.
    UdpListener encoder;
    ASSERT_GT(encoder.port(), 0);
    const std::string radioText = "Zorvik Rurez long RadioText for every listener of the station";
    fs::create_directories(home_ / ".config" / "zorvikrurez");
    std::ofstream(home_ / ".config" / "zorvikrurez" / "ZorvikRurez.ini")
        << "[Rurez]\nEnabled=1\nIP address=127.0.0.1\nPort=" << encoder.port()
        << "\nRepeat interval=0\nRurez OFF PI=4660\nRurez OFF AF method=Off\nRurez OFF RT=" << radioText << "\n";

    ASSERT_NO_FATAL_FAILURE(openDisplay());
    extraEnvironment_ = {"JACK_DEFAULT_SERVER=" + server, "JACK_NO_AUDIO_RESERVATION=1"};
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    const Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();
    // A hundred datagrams and more: the counter has three digits.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(encoder.waitFor("ZORVIKRT=", 30000)) << "no datagram reached the encoder\n" << program->output();

    ASSERT_NO_FATAL_FAILURE(openPage(window, {kRurezPage}));
    MapEntry result;
    ASSERT_TRUE(findRect(std::to_string(kTransmitResult), result, 30000)) << widgetMap();
    // The field is the right part of the row; the pointer rests there, moving a little.
    const int x = result.left + result.width * 3 / 4, y = result.top + result.height / 2;
    MapEntry hint;
    for (int i = 0; i < 60 && hint.key.empty(); ++i) {
        moveTo(window, x + (i % 2), y);
        hint = hintStarting("hint:Successfullly_sent_string_", 500);
    }
    ASSERT_FALSE(hint.key.empty()) << "no hint with the whole result\n" << widgetMap();
    std::string counter = hint.key.substr(std::string("hint:Successfullly_sent_string_").size());
    counter = counter.substr(0, counter.find(':'));
    EXPECT_GE(counter.size(), 3u) << hint.key;
    EXPECT_NE(hint.key.find(":\\nPI=1234\\nZORVIKRT=Zorvik_Rurez_long_RadioText_for_every_listener_of_the_station"),
              std::string::npos)
        << hint.key;

    ASSERT_TRUE(closeWithAnswer(window, 3));
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
}
