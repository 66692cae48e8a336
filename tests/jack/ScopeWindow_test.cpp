// The waveform scopes in the real program's window: the program runs under a virtual X server on
// a JACK server of the test's own, the test's JACK client plays a tone into its inputs, and the
// processing page's input scope shows it: trace-coloured pixels stand in the scope's rectangle
// while the tone plays. The screenshot is kept under the build folder (gui-test/scope.png).

#include "tests/gui/host/WindowDriver.h"
#include "tests/jack/JackServer.h"
#include "tests/jack/JackToneClient.h"

namespace {

using namespace windowtest;

constexpr int kServerStartMs = 15000;

class ScopeWindowTest : public WindowTestBase {
protected:
    const char* homePrefix() const override { return "zr_scope_window_"; }
};

// Pixels of the trace colour's hue inside a rectangle of a capture: blue and green well above
// red, brighter than the dark background.
size_t tracePixels(const Capture& c, int left, int top, int right, int bottom)
{
    size_t n = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, c.height); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, c.width); ++x) {
            const uint32_t p = c.pixels[static_cast<size_t>(y * c.width + x)];
            const int r = static_cast<int>((p >> 16) & 0xFF);
            const int g = static_cast<int>((p >> 8) & 0xFF);
            const int b = static_cast<int>(p & 0xFF);
            n += b > 150 && g > 100 && r < 100;
        }
    }
    return n;
}

} // namespace

TEST_F(ScopeWindowTest, TheProcessingPagesInputScopeShowsTheTonePlayedIntoTheProgram)
{
    ASSERT_TRUE(fs::exists(kProgram)) << "build the zorvikrurez target first";
    const std::string server = "zrscope" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    JackServer jack(server);
    JackToneClient client;
    const auto serverUntil = Clock::now() + std::chrono::milliseconds(kServerStartMs);
    bool opened = false;
    while (!(opened = client.open("scopetest")) && jack.running() && Clock::now() < serverUntil)
        sleepMs(200);
    if (!opened)
        GTEST_SKIP() << "No JACK server could be started here: " << client.error();
    extraEnvironment_ = {"JACK_DEFAULT_SERVER=" + server, "JACK_NO_AUDIO_RESERVATION=1"};

    screen_ = std::make_unique<VirtualDisplay>(xvfb_);
    ASSERT_FALSE(screen_->name().empty()) << "Xvfb did not start";
    display_ = XOpenDisplay(screen_->name().c_str());
    ASSERT_NE(display_, nullptr);
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });

    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->started());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();

    // The tone into the program's inputs, once its ports are there.
    const auto portsUntil = Clock::now() + std::chrono::milliseconds(30000);
    bool connected = false;
    while (!(connected = client.connectTo("zorvikrurez")) && Clock::now() < portsUntil)
        sleepMs(200);
    ASSERT_TRUE(connected) << "the program's JACK ports did not appear\n" << program->output();
    client.setTone(true);

    // The processing page, through its row in the navigation.
    int x = 0, y = 0;
    ASSERT_TRUE(findWidget("page:10707", x, y, kStartMs)) << "no navigation row for the processing page";
    click(window, x, y);
    MapEntry scope;
    ASSERT_TRUE(findRect("2612", scope, 30000)) << "the processing page did not show the input scope";

    // The trace stands in the scope while the tone plays: more than the zero row alone, which
    // is there before the tone arrives (the displays follow the HD output by default, whose
    // buffer holds them seconds behind the input).
    const size_t zeroRowOnly = 3 * static_cast<size_t>(scope.width);
    Capture shot = capture(window);
    size_t traced = 0;
    const auto until = Clock::now() + std::chrono::milliseconds(30000);
    while ((traced = tracePixels(shot, scope.left, scope.top, scope.left + scope.width, scope.top + scope.height))
               < zeroRowOnly
           && Clock::now() < until) {
        client.connectTo("zorvikrurez");
        sleepMs(200);
        shot = capture(window);
    }
    const fs::path artefacts = fs::path(ZR_BINARY_DIR) / "gui-test";
    fs::create_directories(artefacts);
    EXPECT_TRUE(writePng((artefacts / "scope.png").string(), shot.pixels, shot.width, shot.height));
    EXPECT_GE(traced, zeroRowOnly) << "the input scope shows no trace\n" << program->output();

    // In silence the tone's trace goes: the zero row alone is left.
    client.setTone(false);
    size_t quiet = traced;
    const auto quietUntil = Clock::now() + std::chrono::milliseconds(30000);
    while ((quiet = tracePixels(shot, scope.left, scope.top, scope.left + scope.width, scope.top + scope.height)) > traced / 2
           && Clock::now() < quietUntil) {
        sleepMs(200);
        shot = capture(window);
    }
    EXPECT_LT(quiet, traced / 2) << "the trace stayed in silence";

    ASSERT_TRUE(closeWithAnswer(window, 3)) << "the close question did not show";
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
}
