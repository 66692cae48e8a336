// The waveform scopes in the real program's window: the program runs under a virtual X server on
// a JACK server of the test's own, the test's JACK client plays a tone into its inputs, and the
// processing page's scopes show it: trace-coloured pixels stand in a scope's rectangle while the
// tone plays. The screenshots are kept under the build folder (gui-test/scope.png, and
// gui-test/scope-restart.png of a second start on the same user folder).

#include "tests/gui/host/WindowDriver.h"
#include "tests/jack/JackServer.h"
#include "tests/jack/JackToneClient.h"

namespace {

using namespace windowtest;

constexpr int kServerStartMs = 15000;
constexpr int kTraceMs = 30000;
// The processing page's input and output scopes.
const std::string kInputScope = "2612";
const std::string kOutputScope = "10327";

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

class ScopeWindowTest : public WindowTestBase {
protected:
    const char* homePrefix() const override { return "zr_scope_window_"; }

    // A JACK server of the test's own with the tone client on it; false when none could start.
    bool startServer()
    {
        const std::string server = "zrscope" + std::to_string(::getpid());
        ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
        ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
        jack_ = std::make_unique<JackServer>(server);
        const auto serverUntil = Clock::now() + std::chrono::milliseconds(kServerStartMs);
        bool opened = false;
        while (!(opened = client_.open("scopetest")) && jack_->running() && Clock::now() < serverUntil)
            sleepMs(200);
        extraEnvironment_ = {"JACK_DEFAULT_SERVER=" + server, "JACK_NO_AUDIO_RESERVATION=1"};
        return opened;
    }

    // The program's window with the tone going into its inputs and the processing page shown.
    Window startWithTone(std::unique_ptr<Child>& program)
    {
        program = startProgram(screen_->name());
        if (!program->started() || !program->waitForOutput("is running with its window", kStartMs))
            return 0;
        const Window window = findWindow(kStartMs);
        if (window == 0)
            return 0;
        // The tone into the program's inputs, once its ports are there.
        const auto portsUntil = Clock::now() + std::chrono::milliseconds(30000);
        bool connected = false;
        while (!(connected = client_.connectTo("zorvikrurez")) && Clock::now() < portsUntil)
            sleepMs(200);
        if (!connected)
            return 0;
        client_.setTone(true);
        // The processing page, through its row in the navigation.
        int x = 0, y = 0;
        if (!findWidget("page:10707", x, y, kStartMs))
            return 0;
        click(window, x, y);
        return window;
    }

    // Waits until each scope shows more trace than the zero row alone, which is there before
    // the tone arrives (the displays follow the HD output by default, whose buffer holds them
    // seconds behind the input). The keys of the scopes that never did; the traced pixels of
    // the first scope go to firstTraced.
    std::string waitForTraces(Window window, const std::vector<std::string>& keys, Capture& shot,
                              size_t* firstTraced = nullptr)
    {
        std::vector<MapEntry> scopes(keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
            if (!findRect(keys[i], scopes[i], kTraceMs))
                return "(" + keys[i] + " not shown)";
        std::string missing;
        const auto until = Clock::now() + std::chrono::milliseconds(kTraceMs);
        do {
            client_.connectTo("zorvikrurez");
            sleepMs(200);
            shot = capture(window);
            missing.clear();
            for (size_t i = 0; i < scopes.size(); ++i) {
                const MapEntry& s = scopes[i];
                const size_t traced = tracePixels(shot, s.left, s.top, s.left + s.width, s.top + s.height);
                if (i == 0 && firstTraced != nullptr)
                    *firstTraced = traced;
                if (traced < 3 * static_cast<size_t>(s.width))
                    missing += " " + s.key;
            }
        } while (!missing.empty() && Clock::now() < until);
        return missing;
    }

    void keep(const Capture& shot, const char* name)
    {
        const fs::path artefacts = fs::path(ZR_BINARY_DIR) / "gui-test";
        fs::create_directories(artefacts);
        EXPECT_TRUE(writePng((artefacts / name).string(), shot.pixels, shot.width, shot.height));
    }

    std::unique_ptr<JackServer> jack_;
    JackToneClient client_;
};

} // namespace

TEST_F(ScopeWindowTest, TheProcessingPagesInputScopeShowsTheTonePlayedIntoTheProgram)
{
    ASSERT_TRUE(fs::exists(kProgram)) << "build the zorvikrurez target first";
    if (!startServer())
        GTEST_SKIP() << "No JACK server could be started here: " << client_.error();
    ASSERT_NO_FATAL_FAILURE(openDisplay());

    std::unique_ptr<Child> program;
    const Window window = startWithTone(program);
    ASSERT_NE(window, 0u) << "the program did not show its processing page with the tone\n" << program->output();

    Capture shot;
    size_t traced = 0;
    const std::string missing = waitForTraces(window, {kInputScope}, shot, &traced);
    keep(shot, "scope.png");
    EXPECT_EQ(missing, "") << "the input scope shows no trace\n" << program->output();

    // In silence the tone's trace goes: the zero row alone is left.
    MapEntry scope;
    ASSERT_TRUE(findRect(kInputScope, scope, kTraceMs));
    client_.setTone(false);
    size_t quiet = traced;
    const auto quietUntil = Clock::now() + std::chrono::milliseconds(kTraceMs);
    while ((quiet = tracePixels(shot, scope.left, scope.top, scope.left + scope.width, scope.top + scope.height)) > traced / 2
           && Clock::now() < quietUntil) {
        sleepMs(200);
        shot = capture(window);
    }
    EXPECT_LT(quiet, traced / 2) << "the trace stayed in silence";

    ASSERT_TRUE(closeWithAnswer(window, 3)) << "the close question did not show";
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
}

// The second start reads the settings file the first one saved: both scopes of the processing
// page still draw what comes in.
TEST_F(ScopeWindowTest, AfterARestartOnTheSameFolderBothScopesShowTheTone)
{
    ASSERT_TRUE(fs::exists(kProgram)) << "build the zorvikrurez target first";
    if (!startServer())
        GTEST_SKIP() << "No JACK server could be started here: " << client_.error();
    ASSERT_NO_FATAL_FAILURE(openDisplay());

    Capture shot;
    for (const char* start : {"first", "second"}) {
        SCOPED_TRACE(std::string("the ") + start + " start");
        fs::remove(home_ / "widgets.map");
        std::unique_ptr<Child> program;
        const Window window = startWithTone(program);
        ASSERT_NE(window, 0u) << "the program did not show its processing page with the tone\n" << program->output();
        const std::string missing = waitForTraces(window, {kInputScope, kOutputScope}, shot);
        EXPECT_EQ(missing, "") << "scopes without a trace:" << missing << "\n" << program->output();
        client_.setTone(false);
        ASSERT_TRUE(closeWithAnswer(window, 3)) << "the close question did not show";
        ASSERT_EQ(program->waitExit(kStartMs), 0) << program->output();
        ASSERT_TRUE(fs::exists(home_ / ".config" / "zorvikrurez" / "ZorvikRurez.ini"));
    }
    keep(shot, "scope-restart.png");
}
