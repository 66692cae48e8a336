// The window's meters over real audio: a JACK server of the test's own (dummy backend), the program
// with its window under a virtual X server, and the test's JACK client playing a tone into the
// program's inputs. The HD output's buffer meter (in the status panel and on its I/O page) and the
// processing page's input and output level meters are drawn with a level. Screenshots of the two
// pages are kept under the build folder (gui-test/meters-io.png and gui-test/meters-processing.png).

#include "tests/gui/host/WindowDriver.h"
#include "tests/jack/JackServer.h"
#include "tests/jack/JackToneClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace windowtest;

constexpr int kServerStartMs = 15000;
constexpr int kPortsMs = 30000;
// How long a meter may take to show its level: the meters follow the HD output, which plays
// four seconds behind the input.
constexpr int kLevelMs = 30000;

class JackWindow : public WindowTestBase {
protected:
    const char* homePrefix() const override { return "zr_jack_window_"; }

    // Pixels of a strong colour inside a widget's rectangle: a meter's lit bar (the empty meter,
    // its scale and the panels are greys).
    static size_t litPixels(const Capture& c, const MapEntry& e)
    {
        size_t n = 0;
        for (int y = std::max(e.top, 0); y < std::min(e.top + e.height, c.height); ++y)
            for (int x = std::max(e.left, 0); x < std::min(e.left + e.width, c.width); ++x) {
                const uint32_t p = c.pixels[static_cast<size_t>(y * c.width + x)];
                const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
                n += std::max({r, g, b}) - std::min({r, g, b}) > 64;
            }
        return n;
    }
    // Every shown widget of the items, as the program last wrote the map.
    std::vector<MapEntry> entriesOf(const std::vector<std::string>& keys)
    {
        std::vector<MapEntry> found;
        for (const MapEntry& e : readMap())
            if (e.width > 0 && e.height > 0 && std::find(keys.begin(), keys.end(), e.key) != keys.end())
                found.push_back(e);
        return found;
    }
    // Waits until every one of the widgets is drawn with a level; the keys of those that are not.
    std::string waitForLevels(Window window, const std::vector<std::string>& keys, size_t expected, Capture& shot)
    {
        std::string dark;
        const auto end = Clock::now() + std::chrono::milliseconds(kLevelMs);
        do {
            sleepMs(250);
            shot = capture(window);
            const std::vector<MapEntry> entries = entriesOf(keys);
            dark = entries.size() < expected ? "(" + std::to_string(entries.size()) + " of " + std::to_string(expected)
                                                   + " meters shown)"
                                             : "";
            for (const MapEntry& e : entries)
                if (litPixels(shot, e) == 0)
                    dark += " " + e.key;
        } while (!dark.empty() && Clock::now() < end);
        return dark;
    }
};

} // namespace

TEST_F(JackWindow, TheMetersOfTheStatusPanelAndThePagesAreDrawnWithTheLevels)
{
    const std::string server = "zrwindow" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    JackServer jack(server);
    JackToneClient client;
    const auto serverUntil = Clock::now() + std::chrono::milliseconds(kServerStartMs);
    bool opened = false;
    while (!(opened = client.open("rurezwindow")) && jack.running() && Clock::now() < serverUntil)
        sleepMs(200);
    if (!opened)
        GTEST_SKIP() << "No JACK server could be started here: " << client.error();

    ASSERT_NO_FATAL_FAILURE(openDisplay());
    extraEnvironment_ = {"JACK_DEFAULT_SERVER=" + server, "JACK_NO_AUDIO_RESERVATION=1"};
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->started());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();

    // The program takes the server's device by default: the tone goes into its inputs.
    const auto portsUntil = Clock::now() + std::chrono::milliseconds(kPortsMs);
    bool connected = false;
    while (!(connected = client.connectTo("zorvikrurez")) && Clock::now() < portsUntil)
        sleepMs(200);
    ASSERT_TRUE(connected) << "the program's JACK ports did not appear\n" << program->output();
    client.setToneFrequency(440.0);
    client.setTone(true);

    const fs::path artefacts = fs::path(ZR_BINARY_DIR) / "gui-test";
    fs::create_directories(artefacts);
    // The HD output's buffer meter, in the status panel and on its I/O page.
    int x = 0, y = 0;
    for (const char* row : {"page:11294", "page:10185", "page:10190"}) {
        ASSERT_TRUE(findWidget(row, x, y, kStartMs)) << "no navigation row " << row;
        click(window, x, y);
    }
    ASSERT_TRUE(findWidget("10283", x, y, 30000)) << "the HD output page did not show its buffer meter";
    Capture shot;
    const std::string io = waitForLevels(window, {"10283"}, 2, shot);
    EXPECT_TRUE(writePng((artefacts / "meters-io.png").string(), shot.pixels, shot.width, shot.height));
    EXPECT_EQ(io, "") << "the HD output's buffer meters are drawn without a level\n" << program->output();

    // The processing page's level meters show the tone on the input and the output's tone.
    ASSERT_TRUE(findWidget("page:10707", x, y, kStartMs)) << "no navigation row for the processing page";
    click(window, x, y);
    ASSERT_TRUE(findWidget("10300", x, y, 30000)) << "the processing page did not show its input meter";
    const std::string processing = waitForLevels(window, {"10300", "10320"}, 2, shot);
    EXPECT_TRUE(writePng((artefacts / "meters-processing.png").string(), shot.pixels, shot.width, shot.height));
    EXPECT_EQ(processing, "") << "level meters drawn without the tone's level";

    client.close();
    ::kill(program->pid(), SIGTERM);
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
}
