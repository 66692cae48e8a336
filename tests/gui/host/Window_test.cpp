// Starts the real program under a virtual X server and uses its window as a person would: the
// frame it shows, a click on the Rurez page and on its switch, a key, moving and sizing it, the
// close button and the answer to the close question; then checks that the switch reached the
// settings file, that the placement was kept and that the program ended cleanly. One screenshot
// of the Rurez page is kept under the build folder (gui-test/window.png).

#include "WindowDriver.h"

#include <sys/stat.h>

namespace {

using namespace windowtest;

class WindowTest : public WindowTestBase {};

// The lines that tell which DPI the window uses on a display that reports none.
int dpiNotices(const std::string& output)
{
    const std::string notice = "The display reports no DPI: the window uses 96 DPI (ZORVIKRUREZ_DPI sets another)";
    int n = 0;
    for (size_t at = output.find(notice); at != std::string::npos; at = output.find(notice, at + 1))
        ++n;
    return n;
}

} // namespace

TEST_F(WindowTest, ProgramShowsItsWindowTakesInputKeepsPlacementAndClosesCleanly)
{
    screen_ = std::make_unique<VirtualDisplay>(xvfb_);
    const VirtualDisplay& screen = *screen_;
    ASSERT_FALSE(screen.name().empty()) << "Xvfb did not start";
    display_ = XOpenDisplay(screen.name().c_str());
    ASSERT_NE(display_, nullptr);
    // Windows come and go while the program starts (the video system probes with short-lived
    // ones): a query about a window that is already gone is no failure here.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });

    std::unique_ptr<Child> program = startProgram(screen.name());
    ASSERT_TRUE(program->started());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();

    // A real frame: the theme's background, the top bar, the navigation and a page, not one
    // flat colour.
    Capture first = capture(window);
    for (int i = 0; i < 600 && first.distinctColours() < 8; ++i) {
        sleepMs(50);
        first = capture(window);
    }
    EXPECT_GE(first.distinctColours(), 8u) << "the frame is blank";

    // The window program serves the TCP console as the console program does.
    EXPECT_NE(program->output().find("TCP console port: "), std::string::npos) << program->output();
    // The virtual screen reports no DPI: each query says so, and the start says once which one
    // the window uses and how to set another.
    EXPECT_EQ(dpiNotices(program->output()), 1) << program->output();
    EXPECT_NE(program->output().find("Couldn't request DPI\n"), std::string::npos) << program->output();
    // A second copy on the same data hands over to the running one (whose window takes the
    // request) and ends.
    {
        std::unique_ptr<Child> second = startProgram(screen.name());
        EXPECT_EQ(second->waitExit(kStartMs), 1) << second->output();
        EXPECT_NE(second->output().find("already running"), std::string::npos) << second->output();
    }

    // A click on the Rurez page's row in the navigation shows that page.
    int x = 0, y = 0;
    ASSERT_TRUE(findWidget("page:13218", x, y, kStartMs)) << "no navigation row for the Rurez page";
    click(window, x, y);
    ASSERT_TRUE(findWidget("8090", x, y, 30000)) << "the Rurez page did not show its switch";
    Capture rurezPage = captureChanged(window, first, 20, 30000);
    EXPECT_GE(rurezPage.differingPixels(first), 20u) << "the click changed nothing";
    // The page's title bar spans the page area right of the navigation; its caption ends and
    // its switch (the upper of the page's two Rurez switches) begins at the bar's middle.
    {
        int pageLeft = 0;
        const MapEntry* titleSwitch = nullptr;
        const std::vector<MapEntry> map = readMap();
        for (const MapEntry& e : map) {
            if (e.key.rfind("page:", 0) == 0)
                pageLeft = std::max(pageLeft, e.left + e.width);
            if (e.key == "8090" && e.width > 0 && (titleSwitch == nullptr || e.top < titleSwitch->top))
                titleSwitch = &e;
        }
        ASSERT_NE(titleSwitch, nullptr);
        const int middle = (pageLeft + geometry(window).width) / 2;
        EXPECT_LE(std::abs(titleSwitch->left - middle), 12)
            << "the title's switch stands at " << titleSwitch->left << ", the bar's middle at " << middle << "\n"
            << widgetMap();
    }

    // A click on the page's switch turns Rurez on: the switch's look changes.
    sleepMs(300);
    rurezPage = capture(window);
    click(window, x, y);
    Capture switched = captureChanged(window, rurezPage, 20, 30000);
    EXPECT_GE(switched.differingPixels(rurezPage), 20u) << "the switch did not change";
    const fs::path artefacts = fs::path(ZR_BINARY_DIR) / "gui-test";
    fs::create_directories(artefacts);
    EXPECT_TRUE(writePng((artefacts / "window.png").string(), switched.pixels, switched.width, switched.height));

    // A key: Alt+Left goes back to the page shown before.
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
    sleepMs(200);
    const KeyCode alt = XKeysymToKeycode(display_, XK_Alt_L);
    const KeyCode left = XKeysymToKeycode(display_, XK_Left);
    XTestFakeKeyEvent(display_, alt, True, CurrentTime);
    XTestFakeKeyEvent(display_, left, True, CurrentTime);
    XTestFakeKeyEvent(display_, left, False, CurrentTime);
    XTestFakeKeyEvent(display_, alt, False, CurrentTime);
    XSync(display_, False);
    Capture back = captureChanged(window, switched, 20, 30000);
    EXPECT_GE(back.differingPixels(switched), 20u) << "the key changed nothing";

    // Move and size the window the way a window manager would; the program keeps the placement.
    XMoveResizeWindow(display_, window, 100, 120, 900, 600);
    XSync(display_, False);
    for (int i = 0; i < 100; ++i) {
        XWindowAttributes a = geometry(window);
        if (a.width == 900 && a.height == 600)
            break;
        sleepMs(50);
    }
    sleepMs(500);

    // The close button asks first (the close question of the settings); "Close" ends the
    // program normally.
    ASSERT_TRUE(closeWithAnswer(window, 3)) << "the close question did not show";
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
    EXPECT_NE(program->output().find("Stopped."), std::string::npos) << program->output();
    EXPECT_EQ(program->output().find("doesn't have an application"), std::string::npos)
        << "the second copy's request found no window: " << program->output();
    // The window has no console window of its own to look for, and says nothing of one.
    EXPECT_EQ(occurrences(program->output(), "No console window found."), 0u) << program->output();

    // Rurez is on in a new installation; the click turned it off, and the settings file says so.
    EXPECT_EQ(settingsValue("Rurez", "Enabled"), "0") << "the Rurez switch did not reach the settings file";

    // The settings file holds the window's position and size in 96-dpi units (the virtual screen
    // has 96).
    const std::string section = "Quello Tone Configuration";
    EXPECT_EQ(settingsValue(section, "Main Window position X"), "100");
    EXPECT_EQ(settingsValue(section, "Main Window position Y"), "120");
    EXPECT_EQ(settingsValue(section, "Main Window width"), "900");
    EXPECT_EQ(settingsValue(section, "Main Window height"), "600");

    // The next start opens the window where it was left.
    std::unique_ptr<Child> again = startProgram(screen.name());
    ASSERT_TRUE(again->waitForOutput("is running with its window", kStartMs)) << again->output();
    Window reopened = findWindow(kStartMs);
    ASSERT_NE(reopened, 0u);
    XWindowAttributes a = geometry(reopened);
    EXPECT_EQ(a.width, 900);
    EXPECT_EQ(a.height, 600);
    ::kill(again->pid(), SIGTERM);
    EXPECT_EQ(again->waitExit(kStartMs), 0) << again->output();
    EXPECT_EQ(dpiNotices(again->output()), 1) << again->output();
}

// A window started on a machine without a sound device says so on its message line, as the
// terminal does, and the terminal hears it once.
TEST_F(WindowTest, WithoutASoundDeviceTheMessageLineSaysSo)
{
    // The DPI given, so that the display's missing DPI is no later message on the line.
    extraEnvironment_ = {"ZORVIKRUREZ_DPI=96", "JACK_DEFAULT_SERVER=zr_no_server_" + std::to_string(::getpid())};
    ASSERT_NO_FATAL_FAILURE(openDisplay());
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    if (!program->waitForOutput("No sound device found: ", 10000))
        GTEST_SKIP() << "this machine has a sound device";
    // The map writes a text's blanks as "_".
    const std::string key = "notice-line:No_sound_device_found:_";
    bool shown = false;
    for (const auto end = Clock::now() + std::chrono::milliseconds(kStartMs); !shown && Clock::now() < end;) {
        for (const MapEntry& e : readMap())
            shown = shown || (e.key.rfind(key, 0) == 0 && e.height > 0);
        if (!shown)
            sleepMs(50);
    }
    EXPECT_TRUE(shown) << "the message line stayed empty\n" << widgetMap();
    ::kill(program->pid(), SIGTERM);
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
    EXPECT_EQ(occurrences(program->output(), "No sound device found: "), 1u) << program->output();
}

// A start with several things to tell (a damaged settings file set aside, a GUI override file
// that is a pipe, no sound device) shows them all on the window's message line: the first with the
// count of the others, and each of the others in turn once the one shown is closed, the program's
// reports first and then the terminal's lines in the terminal's order; after the last the line is
// gone.
TEST_F(WindowTest, AStartWithSeveralThingsToTell_ShowsThemAllOnTheMessageLineInTurn)
{
    extraEnvironment_ = {"ZORVIKRUREZ_DPI=96", "JACK_DEFAULT_SERVER=zr_no_server_" + std::to_string(::getpid())};
    ASSERT_NO_FATAL_FAILURE(openDisplay());
    const fs::path data = home_ / ".config/zorvikrurez";
    fs::create_directories(data);
    const fs::path settings = data / "ZorvikRurez.ini";
    std::ofstream(settings, std::ios::binary) << "[Preset info]\r\nName=x\r\n[Rur";
    workFolder_ = home_ / "work";
    fs::create_directories(workFolder_);
    ASSERT_EQ(::mkfifo((workFolder_ / ".kp.gui_override").c_str(), 0600), 0);
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    const Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();

    // The map writes a text's blanks as "_"; each line is known by its beginning.
    const auto mapped = [](const std::string& text) {
        std::string field;
        for (char c : text)
            field += c == ' ' ? '_' : c;
        return "notice-line:" + field;
    };
    const std::string damaged = mapped("The settings file " + settings.string() + " is damaged");
    const std::string overrideFile = mapped("The GUI override file .kp.gui_override in the current folder is a named pipe");
    const std::string noDevice = mapped("No sound device found: ");
    ASSERT_TRUE(program->waitForOutput(" is damaged", kStartMs)) << program->output();
    ASSERT_TRUE(program->waitForOutput(".kp.gui_override in the current folder", kStartMs)) << program->output();
    std::vector<std::string> expected {damaged, overrideFile};
    if (program->output().find("No sound device found: ") != std::string::npos)
        expected.push_back(noDevice);

    // What the message line shows now: its text and its count ("" without one).
    const auto line = [this](std::string& count) {
        std::string text;
        count.clear();
        for (const MapEntry& e : readMap()) {
            if (e.key.rfind("notice-line:", 0) == 0 && e.height > 0)
                text = e.key;
            if (e.key.rfind("notice-line-count:", 0) == 0 && e.height > 0)
                count = e.key.substr(std::strlen("notice-line-count:"));
        }
        return text;
    };
    // How many lines wait behind the one shown, by its count ("(2_more)"; none without one).
    const auto waiting = [](const std::string& count) { return count.empty() ? 0 : std::atoi(count.c_str() + 1); };
    const int others = static_cast<int>(expected.size()) - 1;
    std::string count;
    std::string shown = line(count);
    for (const auto end = Clock::now() + std::chrono::milliseconds(kStartMs);
         waiting(count) < others && Clock::now() < end; shown = line(count))
        sleepMs(50);
    ASSERT_GE(waiting(count), others) << "the message line does not count what waits behind it\n" << widgetMap();

    // Closed one by one, each line brings up the next while any waits (a line the program tells
    // meanwhile, such as a refused thread priority, joins those waiting).
    std::vector<std::string> seen;
    while (!shown.empty() && seen.size() < 50) {
        SCOPED_TRACE(shown);
        seen.push_back(shown);
        const int before = waiting(count);
        MapEntry cross;
        ASSERT_TRUE(findRect("notice-line-close", cross, 30000)) << widgetMap();
        click(window, cross.left + cross.width / 2, cross.top + cross.height / 2);
        const std::string closed = shown;
        for (const auto end = Clock::now() + std::chrono::milliseconds(30000);
             shown == closed && Clock::now() < end; shown = line(count))
            sleepMs(50);
        ASSERT_NE(shown, closed) << "closing the line changed nothing\n" << widgetMap();
        if (before > 0) {
            EXPECT_FALSE(shown.empty()) << before << " lines waited, and none followed\n" << widgetMap();
        }
    }
    EXPECT_EQ(shown, "") << "a line is left after the last was closed\n" << widgetMap();
    for (const std::string& beginning : expected)
        EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [&](const std::string& s) { return s.rfind(beginning, 0) == 0; }),
                  1)
            << beginning << " was not shown once\n" << program->output();
    // The program's reports first, as they happened (what became of the settings file, then what
    // the sender does about it), then the lines the terminal had, in the terminal's order.
    const std::string senderLine = mapped("The settings file " + settings.string() + " was set aside");
    ASSERT_GE(seen.size(), 2u) << program->output();
    EXPECT_EQ(seen[0].rfind(damaged, 0), 0u) << seen[0] << "\n" << program->output();
    EXPECT_EQ(seen[1].rfind(senderLine, 0), 0u) << seen[1] << "\n" << program->output();
    std::string terminal;
    for (char c : program->output())
        terminal += c == ' ' ? '_' : c;
    std::size_t before = 0;
    for (const std::string& s : std::vector<std::string>(seen.begin() + 2, seen.end())) {
        const std::size_t at = terminal.find(s.substr(std::strlen("notice-line:")));
        ASSERT_NE(at, std::string::npos) << s << "\n" << program->output();
        EXPECT_GE(at, before) << s << " was shown out of the terminal's order\n" << program->output();
        before = at;
    }

    ::kill(program->pid(), SIGTERM);
    EXPECT_NE(program->waitExit(kStartMs), -1) << program->output();
}

// A screen description of tens of thousands of pages does not make the window deaf to a stop:
// Ctrl+C while the window builds its pages ends the program, which says so.
TEST_F(WindowTest, StopSignalWhileAHugeLayoutIsBuilt_EndsTheProgram)
{
    openDisplay();
    // The program takes layout.json from the folder it is started in.
    workFolder_ = home_ / "work";
    const fs::path data = workFolder_;
    fs::create_directories(data);
    {
        std::ofstream layout(data / "layout.json");
        layout << "{\"pages\": [";
        for (int i = 0; i < 60000; ++i)
            layout << (i == 0 ? "" : ",") << "{\"page\": 13218, \"url\": \"/p" << i << "\", \"pageContents\": []}";
        layout << "]}";
    }
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->started());
    // The window opens before its screen is built.
    ASSERT_NE(findWindow(kStartMs), 0u) << program->output();
    ::kill(program->pid(), SIGINT);
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
    EXPECT_NE(program->output().find("Stopped."), std::string::npos) << program->output();
}

// The display's server ends under the running window (a desktop session that closed, an X server
// that crashed): the program stops in order, as on a quit, says why and keeps its settings,
// rather than being ended on the spot by the window library.
TEST_F(WindowTest, TheDisplayGoingAway_StopsTheProgramInOrder)
{
    openDisplay();
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->started());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    ASSERT_NE(findWindow(kStartMs), 0u) << program->output();
    // This process's own connection goes first: its end would end the test too.
    XCloseDisplay(display_);
    display_ = nullptr;
    screen_.reset();
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
    const std::string& out = program->output();
    EXPECT_NE(out.find("The connection to the display was lost: the program stops."), std::string::npos) << out;
    EXPECT_NE(out.find("Stopping."), std::string::npos) << out;
    EXPECT_NE(out.find("Stopped.\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("The settings were not saved"), std::string::npos) << out;
    EXPECT_EQ(out.find("did not enter Disabled state"), std::string::npos) << out;
}

// Pages that each bring their own entry into the top bar's navigator: the window is built with
// them all, and a stop ends the program both once they are shown and while they are built (the
// whole screen is freed either way).
TEST_F(WindowTest, PagesEachWithATopBarEntry_AreBuiltAndFreedOnAStopDuringOrAfterTheBuild)
{
    openDisplay();
    // The program takes layout.json from the folder it is started in.
    workFolder_ = home_ / "work";
    const fs::path data = workFolder_;
    fs::create_directories(data);
    {
        std::ofstream layout(data / "layout.json");
        layout << "{\"pages\": [";
        for (int i = 0; i < 10000; ++i)
            layout << (i == 0 ? "" : ",") << "{\"page\": 13218, \"url\": \"/p" << i
                   << "\", \"navigationOptions\": [{\"standaloneTopBar\": \"left\"}], \"pageContents\": []}";
        layout << "]}";
    }
    for (const bool duringTheBuild : {false, true}) {
        SCOPED_TRACE(duringTheBuild ? "stopped during the build" : "stopped once built");
        std::unique_ptr<Child> program = startProgram(screen_->name());
        ASSERT_TRUE(program->started());
        ASSERT_NE(findWindow(kStartMs), 0u) << program->output();
        if (!duringTheBuild) {
            ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
            // The built screen has been laid out and written to the map.
            bool mapped = false;
            for (const auto end = Clock::now() + std::chrono::milliseconds(kStartMs); !mapped && Clock::now() < end;
                 sleepMs(50))
                mapped = !readMap().empty();
            EXPECT_TRUE(mapped) << program->output();
        }
        ::kill(program->pid(), SIGTERM);
        EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
        EXPECT_NE(program->output().find("Stopped."), std::string::npos) << program->output();
    }
}

// The widget map's name may stand for a pipe: the window replaces it by the map and runs, rather
// than waiting for a reader that never comes.
TEST_F(WindowTest, WidgetMapNamingAPipe_IsReplacedByTheMap)
{
    openDisplay();
    const fs::path map = home_ / "map.fifo";
    ASSERT_EQ(::mkfifo(map.c_str(), 0600), 0);
    extraEnvironment_.push_back("ZORVIKRUREZ_WIDGET_MAP=" + map.string());
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    bool written = false;
    for (const auto end = Clock::now() + std::chrono::milliseconds(kStartMs); !written && Clock::now() < end;
         sleepMs(50))
        written = fs::is_regular_file(fs::symlink_status(map)) && fs::file_size(map) > 0;
    EXPECT_TRUE(written) << program->output();
    ::kill(program->pid(), SIGTERM);
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
}

TEST(HeadlessStart, SaysSoAndRunsAsTheConsoleProgram)
{
    struct Case {
        const char* display; // null: none at all
        const char* said;
    } cases[] = {
        {nullptr, "No display is available"},
        {":98765", "The window could not be opened"},
    };
    for (const Case& c : cases) {
        const fs::path home = fs::temp_directory_path() / ("zr_headless_" + std::to_string(::getpid()));
        fs::remove_all(home);
        fs::create_directories(home);
        Child program({kProgram}, programEnvironment(home, c.display));
        ASSERT_TRUE(program.started());
        EXPECT_TRUE(program.waitForOutput("is running as a console program", kStartMs)) << program.output();
        ::kill(program.pid(), SIGTERM);
        EXPECT_EQ(program.waitExit(kStartMs), 0) << program.output();
        // Said once; nothing crashed, so neither an exception nor the crash restart's advice.
        EXPECT_EQ(occurrences(program.output(), c.said), 1u) << program.output();
        EXPECT_EQ(occurrences(program.output(), "TCP console port: "), 1u) << program.output();
        EXPECT_EQ(program.output().find("exception"), std::string::npos) << program.output();
        EXPECT_EQ(program.output().find("Restart on crashes"), std::string::npos) << program.output();
        fs::remove_all(home);
    }
}

// Outside a desktop session (no message bus address) the window's video system asks the message
// bus library to find a bus, which it cannot: the program still ends with status 0. Under the
// leak checker of the AddressSanitizer tree this is the check that the program frees what it
// asked of the video library and that the libraries' own leak on that road is named in the
// suppressions (scripts/lsan.supp).
//
// To look for a bus the library forks and runs dbus-launch. In the AddressSanitizer tree a fork
// taken while another thread holds the checker's allocator leaves the child waiting on that lock
// for good (the C library's own allocator is safe across a fork; the checker's is not), and the
// window's start with it. The FFT plans' first measurement is such a thread: the folder has its
// plans from the start (the test run's measured ones, as every window test's folder), so the
// window's start forks with no measurement running.
TEST_F(WindowTest, OutsideADesktopSessionTheProgramEndsWithStatusZero)
{
    ASSERT_NO_FATAL_FAILURE(openDisplay());
    ASSERT_TRUE(fs::exists(home_ / ".config" / "zorvikrurez" / testsupport::kFftPlansFile));
    std::vector<std::string> env = programEnvironment(home_, screen_->name().c_str());
    env.erase(std::remove_if(env.begin(), env.end(),
                             [](const std::string& e) { return e.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) == 0; }),
              env.end());
    Child program({kProgram}, env);
    ASSERT_TRUE(program.waitForOutput("is running with its window", kStartMs)) << program.output();
    const Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program.output();
    ASSERT_TRUE(closeWithAnswer(window, 3));
    EXPECT_EQ(program.waitExit(kStartMs), 0) << program.output();
}
