#include "gui/host/BuiltInFonts.h"
#include "gui/host/Clipboard.h"
#include "gui/host/GuiOverrideFile.h"
#include "gui/host/HostWindow.h"
#include "gui/host/MainWindow.h"
#include "gui/host/RootView.h"
#include "gui/host/PixelOps.h"
#include "gui/host/TrayIcon.h"
#include "gui/host/Utf8.h"
#include "gui/host/WindowMap.h"
#include "gui/host/WindowModes.h"
#include "gui/host/WindowPlacement.h"
#include "tests/gui/host/FakeGuiSettings.h"
#include "tests/settings/ScratchFolder.h"
#include "tests/settings/TreeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <vector>

namespace {

std::vector<int32_t> cps(const std::string& s)
{
    return std::vector<int32_t>(s.begin(), s.end());
}

// Records what the mode logic does to the window.
struct FakeModeWindow : ModeTarget {
    std::string log;
    bool iconic = false, zoomed = false;
    WindowModeFields fields;
    bool open = true;
    int32_t savedRect[4] = {-1000, -1000, -1000, -1000};
    void showNormal() override { log += "N"; }
    void showMaximised() override { log += "M"; }
    void minimise() override { log += "m"; }
    void hide() override { log += "h"; }
    void raise() override {}
    void redraw() override {}
    void setBordered(bool b) override { log += b ? "B" : "b"; }
    void setWindowRect(int32_t, int32_t, int32_t, int32_t, bool, bool) override { log += "R"; }
    // The window system gives the monitor and the client size unless told to refuse them.
    bool monitorRefused = false, clientRefused = false;
    bool monitorBounds(int32_t& x, int32_t& y, int32_t& w, int32_t& h) override
    {
        x = 0;
        y = 0;
        w = monitorRefused ? 0 : 1920;
        h = monitorRefused ? 0 : 1080;
        return !monitorRefused;
    }
    bool clientWidth(int32_t& width) override
    {
        width = clientRefused ? 0 : 800;
        return !clientRefused;
    }
    bool isIconic() override { return iconic; }
    bool isZoomed() override { return zoomed; }
    void releasePointerRoles() override {}
    void markShown() override { log += "s"; }
    void onGuiHidden() override { log += "H"; }
    void hideToTray(bool force) override { log += force ? "T" : "t"; }
    void restoreFromTray() override {}
    void saveWindowState() override { log += "S"; }
    void requestPaint() override {}
};

using I = TreeTestItems;

} // namespace

TEST(Utf8Text, FullUnicodeBothWays)
{
    const std::vector<int32_t> text = {'a', 0xE9, 0x20AC, 0x1F600};
    const std::string utf8 = codePointsToUtf8(text);
    EXPECT_EQ(utf8, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(utf8ToCodePoints(utf8), text);
    EXPECT_EQ(utf8ToCodePoints("A\xC3"), (std::vector<int32_t> {'A', 0xFFFD}));
    EXPECT_EQ(utf8ToCodePoints("\xED\xA0\x80"), (std::vector<int32_t> {0xFFFD, 0xFFFD, 0xFFFD}));
    EXPECT_EQ(codePointsToUtf8({0xD800}), "\xEF\xBF\xBD");
}

TEST(ClipboardText, LineEndsLimitsAndFullVectors)
{
    struct Case {
        std::string clip;
        std::string before;
        size_t capacity;
        int32_t limit, start;
        std::string after;
        int32_t inserted;
    } cases[] = {
        {"a\r\nb", "", 100, 100, 0, "a\nb", 3},
        {"a\rb", "", 100, 100, 0, "a\nb", 3},
        {"ab\r", "", 100, 100, 0, "ab", 2},
        // The line feed of a lone CR reaches the limit: the unit after it is not inserted.
        {"a\rb", "", 100, 2, 0, "a\n", 2},
        {"abcdef", "XY", 100, 3, 1, "XabY", 2},
        {"ab", "1234", 4, 100, 1, "1ab2", 2},
        {"ab", "1234", 4, 100, 4, "123b", 2},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> text = cps(c.before);
        int32_t n = insertClipboardText(c.clip, text, c.capacity, c.limit, c.start);
        std::string got;
        for (int32_t v : text)
            got += static_cast<char>(v);
        EXPECT_EQ(got, c.after) << c.clip;
        EXPECT_EQ(n, c.inserted) << c.clip;
    }
    std::vector<int32_t> emoji;
    EXPECT_EQ(insertClipboardText("\xF0\x9F\x98\x80", emoji, 10, 10, 0), 1);
    EXPECT_EQ(emoji, (std::vector<int32_t> {0x1F600}));
}

// ZORVIKRUREZ_DPI takes a number above 0 (brought into the window's DPIs); anything else leaves
// the DPI to the display, and either is said rather than done without a word.
TEST(ForcedDpi, TakesANumberAboveZeroAndSaysWhatItDoesNotTake)
{
    const struct {
        const char* text;
        int32_t dpi;
        const char* problem;  // part of the text; empty: none
    } cases[] = {
        {"144", 144, ""},
        {" 120.4 ", 120, ""},
        {"abc", 0, "ZORVIKRUREZ_DPI=\"abc\" is no DPI (a number above 0): the window uses the display's DPI."},
        {"0", 0, "is no DPI"},
        {"-96", 0, "is no DPI"},
        {"nan", 0, "is no DPI"},
        {"96dpi", 0, "is no DPI"},
        {"", 0, "is no DPI"},
        {"5000", 960, "ZORVIKRUREZ_DPI=\"5000\" is outside 48 to 960: the window uses 960 DPI."},
        {"1e30", 960, "the window uses 960 DPI"},
        {"10", 48, "the window uses 48 DPI"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string problem;
        EXPECT_EQ(HostWindow::forcedDpi(c.text, problem), c.dpi);
        if (c.problem[0] == '\0')
            EXPECT_EQ(problem, "");
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

// A display's DPI is brought into the window's DPIs however far outside it lies.
TEST(DisplayDpi, ADpiOutsideTheWindowsDpisTakesTheNearerEnd)
{
    const struct {
        float reported;
        int32_t dpi;
    } cases[] = {
        {96.4f, 96}, {143.6f, 144}, {0.5f, 48}, {47.4f, 48}, {961.0f, 960}, {3.0e9f, 960}, {1.0e30f, 960},
        {std::numeric_limits<float>::infinity(), 960},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HostWindow::displayDpi(c.reported), c.dpi) << c.reported;
}

TEST(WindowPlacementUnits, NinetySixDpiUnitsAndRescale)
{
    EXPECT_EQ(WindowPlacement::toUnits96(301, 144), 201);
    EXPECT_EQ(WindowPlacement::toUnits96(300, 0), 300);
    EXPECT_EQ(WindowPlacement::toUnits96(-3, 192), -2);
    EXPECT_EQ(WindowPlacement::rescale(100, 144, 96), 150);
    EXPECT_EQ(WindowPlacement::rescale(101, 96, 192), 51);

    using F = WindowPlacement::Fit;
    // Unset position keeps the current one; a too wide size is cut to the work area.
    F r = WindowPlacement::fitToWorkArea(F {-1000, -1000, 3000, 500}, F {10, 20, 0, 0}, F {0, 0, 1920, 1040}, 0, 0,
                                         800, 600, 400, 300);
    EXPECT_EQ(r.width, 1920);
    EXPECT_EQ(r.height, 500);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 20);
    // Too small is raised to the content minimum; off the right edge comes back.
    r = WindowPlacement::fitToWorkArea(F {5000, 10, 100, 100}, F {}, F {0, 0, 1920, 1040}, 0, 0, 800, 600, 400, 300);
    EXPECT_EQ(r.width, 400);
    EXPECT_EQ(r.height, 300);
    EXPECT_EQ(r.x, 1520);
}

// The saved rectangle finds its monitor as it was at the DPI it was saved at: scaled by saved over
// window DPI (a DPI below 1 counts as 96, an unset position stays unset), then the display it
// overlaps most, or the closest one when it overlaps none.
TEST(WindowPlacementMonitor, TheSavedRectangleFindsItsMonitorAtTheSavedDpi)
{
    using F = WindowPlacement::Fit;
    const struct {
        int32_t savedDpi, windowDpi;
        F saved, expected;
    } scales[] = {
        {144, 96, {2000, 100, 800, 600}, {3000, 150, 1200, 900}},
        {96, 144, {3000, 150, 1200, 900}, {2000, 100, 800, 600}},
        {0, 96, {2000, 100, 800, 600}, {2000, 100, 800, 600}},
        {0, 192, {2001, 101, 800, 600}, {1001, 51, 400, 300}},
        {144, 0, {-1000, 100, 800, 600}, {-1000, 100, 1200, 900}},
    };
    for (const auto& c : scales) {
        const F r = WindowPlacement::atSavedDpi(c.saved, c.savedDpi, c.windowDpi);
        SCOPED_TRACE(testing::Message() << c.savedDpi << " over " << c.windowDpi);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
    }

    // Two monitors side by side, the right one higher up.
    const F displays[] = {{0, 0, 1920, 1080}, {1920, -200, 2560, 1440}};
    const struct {
        F rect;
        int display;
    } picks[] = {
        {{100, 100, 800, 600}, 0},
        {{1800, 100, 800, 600}, 1},   // mostly on the right one
        {{1500, 100, 800, 600}, 0},   // mostly on the left one
        {{9000, 0, 800, 600}, 1},     // off to the right: the closest
        {{-5000, 2000, 800, 600}, 0}, // off to the bottom left
        {{2000, -900, 100, 100}, 1},  // above the right one
    };
    for (const auto& c : picks)
        EXPECT_EQ(WindowPlacement::nearestDisplay(c.rect, displays, 2), c.display) << c.rect.x << "," << c.rect.y;
    EXPECT_EQ(WindowPlacement::nearestDisplay(F {0, 0, 10, 10}, displays, 0), -1);
}

// Each unset field of the saved rectangle is filled on its own: an unset x takes the window's
// current left and keeps the saved y, an unset width takes frame plus content and keeps the saved
// height.
TEST(WindowPlacementFit, EachUnsetFieldIsFilledOnItsOwn)
{
    using F = WindowPlacement::Fit;
    const struct {
        F saved, expected;
    } cases[] = {
        {{-1000, 300, 800, 600}, {50, 300, 800, 600}},
        {{400, -1000, 800, 600}, {400, 60, 800, 600}},
        {{400, 300, -1000, 600}, {400, 300, 1010, 600}},
        {{400, 300, 800, -1000}, {400, 300, 800, 730}},
    };
    for (const auto& c : cases) {
        // A frame of 10 x 30 around content of 1000 x 700; the window is now at 50, 60.
        const F r = WindowPlacement::fitToWorkArea(c.saved, F {50, 60, 0, 0}, F {0, 0, 1920, 1080}, 10, 30, 1000,
                                                   700, 400, 240);
        SCOPED_TRACE(testing::Message() << "saved " << c.saved.x << "," << c.saved.y << " " << c.saved.width << "x"
                                        << c.saved.height);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
    }
}

TEST(WindowPlacementFit, NeverLargerThanTheWorkArea)
{
    using F = WindowPlacement::Fit;
    // The content asks for at least 400 x 240; the window comes up at the default 1302 x 704 with
    // nothing saved, or at a saved rectangle.
    struct Case {
        F work;
        F saved;
        F expected;
    };
    const Case cases[] = {
        // Nothing saved: the window takes the work area of a small screen, whole.
        {{0, 0, 320, 240}, {-1000, -1000, -1000, -1000}, {0, 0, 320, 240}},
        {{0, 24, 320, 216}, {-1000, -1000, -1000, -1000}, {0, 24, 320, 216}},
        {{0, 0, 640, 480}, {-1000, -1000, -1000, -1000}, {0, 0, 640, 480}},
        {{0, 0, 1920, 1040}, {-1000, -1000, -1000, -1000}, {0, 0, 1302, 704}},
        // A size saved on a larger screen is cut, and the window comes back onto the screen.
        {{0, 0, 320, 240}, {900, 500, 1302, 704}, {0, 0, 320, 240}},
        {{100, 0, 800, 600}, {1500, 700, 1000, 300}, {100, 300, 800, 300}},
        // Saved smaller than the content: raised to the content minimum where the screen allows.
        {{0, 0, 1920, 1040}, {10, 10, 100, 100}, {10, 10, 400, 240}},
        {{0, 0, 300, 200}, {10, 10, 100, 100}, {0, 0, 300, 200}},
        // An unknown work area limits nothing.
        {{0, 0, 0, 0}, {10, 10, 100, 100}, {10, 10, 400, 240}},
    };
    for (const Case& c : cases) {
        const F r = WindowPlacement::fitToWorkArea(c.saved, F {0, 0, 1302, 704}, c.work, 0, 0, 1302, 704, 400, 240);
        SCOPED_TRACE(testing::Message() << "work " << c.work.width << "x" << c.work.height << " saved " << c.saved.x << ","
                                        << c.saved.y << " " << c.saved.width << "x" << c.saved.height);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
    }
    // The minimum the window system is asked to keep follows the same rule.
    EXPECT_EQ(WindowPlacement::minimumWithin(400, 320), 320);
    EXPECT_EQ(WindowPlacement::minimumWithin(400, 1920), 400);
    EXPECT_EQ(WindowPlacement::minimumWithin(400, 0), 400);
}

TEST(WindowPlacementFile, WrittenAndReadBack)
{
    ScratchFolder dir;
    const std::string path = dir.path() + "/ZorvikRurez.window";
    WindowPlacement::Stored s;
    s.x = 100;
    s.y = -20;
    s.width = 900;
    s.height = 600;
    s.fullscreen = true;
    s.dpi = 144;
    ASSERT_TRUE(WindowPlacement::writeStored(path, s));
    WindowPlacement::Stored back;
    ASSERT_TRUE(WindowPlacement::readStored(path, back));
    EXPECT_EQ(back.x, 100);
    EXPECT_EQ(back.y, -20);
    EXPECT_TRUE(back.fullscreen);
    EXPECT_FALSE(back.maximised);
    EXPECT_EQ(back.dpi, 144);
    std::ofstream(path) << "garbage";
    EXPECT_FALSE(WindowPlacement::readStored(path, back));
    EXPECT_FALSE(WindowPlacement::readStored(dir.path() + "/none", back));
}

// The close question's "Minimize to system tray" minimises the window and sends it to the tray
// whatever the setting says; a minimise of the system asks the setting. Either way the window
// comes back in the mode it had.
TEST(WindowModeLogic, MinimiseToTheTrayForcesTheTray)
{
    struct Case {
        bool toTray;
        const char* log;
    } cases[] = {{true, "HmT"}, {false, "Hmt"}};
    for (const Case& c : cases) {
        FakeModeWindow w;
        WindowModes modes(w, w.fields, w.open, w.savedRect);
        modes.applyStartupMode(MODE_NORMAL);
        w.log.clear();
        modes.minimiseFromSystem(c.toTray);
        EXPECT_EQ(w.log, c.log);
        EXPECT_EQ(modes.mode(), MODE_MINIMISED);
        modes.applyWindowMode(true);
        EXPECT_EQ(modes.mode(), MODE_NORMAL);
    }
}

// The window asks for the tray on a minimise only while "Minimize to system tray" is on (or
// unknown); the close question's answer asks for it whatever the setting.
TEST(WindowModeLogic, AMinimiseGoesToTheTrayOnlyAsTheSettingSays)
{
    struct Case {
        int64_t setting;  // -1: no such setting
        bool forced;
        const char* asked;
    } cases[] = {{1, false, "t"}, {0, false, ""}, {-1, false, "t"}, {0, true, "T"}};
    for (const Case& c : cases) {
        FakeGuiSettings settings;
        if (c.setting >= 0)
            settings.ints[HostWindow::kMinimiseToTray] = c.setting;
        MainWindow window(&settings);
        std::string asked;
        HostWindowHooks hooks;
        hooks.hideToTray = [&asked](bool force) {
            asked += force ? "T" : "t";
            return false;
        };
        window.setHooks(std::move(hooks));
        window.modes().minimiseFromSystem(c.forced);
        EXPECT_EQ(asked, c.asked) << "setting " << c.setting << (c.forced ? ", forced" : "");
    }
}

// A hide to the tray asks first whether the tray is allowed now (a processing object, not in the
// tray yet), then the minimise setting unless forced, then the tray; not allowed, it asks nothing
// more, forced or not.
TEST(WindowModeLogic, AHideToTheTrayAsksWhetherItIsAllowedFirst)
{
    struct LoggingSettings : FakeGuiSettings {
        std::string* log = nullptr;
        bool readInt(int32_t id, int64_t& out) const override
        {
            if (id == HostWindow::kMinimiseToTray)
                *log += "s";
            return FakeGuiSettings::readInt(id, out);
        }
    };
    const struct {
        bool allowed, forced;
        int64_t setting;
        const char* asked;
    } cases[] = {
        {false, false, 1, "a"}, {false, true, 1, "a"}, {true, false, 0, "as"},
        {true, false, 1, "ast"}, {true, true, 0, "aT"},
    };
    for (const auto& c : cases) {
        std::string asked;
        LoggingSettings settings;
        settings.log = &asked;
        settings.ints[HostWindow::kMinimiseToTray] = c.setting;
        MainWindow window(&settings);
        HostWindowHooks hooks;
        hooks.trayAllowed = [&asked, &c] {
            asked += "a";
            return c.allowed;
        };
        hooks.hideToTray = [&asked](bool force) {
            asked += force ? "T" : "t";
            return false;
        };
        window.setHooks(std::move(hooks));
        asked.clear();
        window.modes().minimiseFromSystem(c.forced);
        EXPECT_EQ(asked, c.asked) << (c.allowed ? "allowed" : "not allowed") << (c.forced ? ", forced" : "")
                                  << ", setting " << c.setting;
    }
}

namespace {

// A root that records the event kinds it is given and takes none.
struct RecordingRoot : RootView {
    Size layout(Size client) override { return client; }
    void draw(ImageSurface&, bool) override {}
    bool deliver(WindowEventKind kind) override
    {
        kinds.push_back(kind);
        return false;
    }
    std::vector<int> kinds;
};

} // namespace

// Ctrl+Alt+S and Ctrl+Alt+P go to the root as their own events, and neither letter with Ctrl
// alone or Alt alone does; without a screen nothing takes them (the window's hooks are no
// fallback of their own).
TEST(WindowShortcutHooks, CtrlAltSAndCtrlAltPReachTheRootAsTheirOwnEvents)
{
    FakeGuiSettings settings;
    HostWindow window(&settings);
    EXPECT_FALSE(window.dispatchPointerEvent(EVENT_CTRL_ALT_S)) << "no screen, no hook";
    EXPECT_FALSE(window.dispatchPointerEvent(EVENT_CTRL_ALT_P));
    EXPECT_FALSE(window.ctrlAltSHook().invoke(&window)) << "the window's own handlers do nothing";
    EXPECT_FALSE(window.ctrlAltPHook().invoke(&window));

    RecordingRoot root;
    window.setRoot(&root);
    auto press = [&window](std::vector<int32_t> held, int32_t key) {
        for (int32_t k : held)
            window.onKeyDown(k);
        window.onKeyDown(key);
        window.onKeyUp(key);
        for (int32_t k : held)
            window.onKeyUp(k);
    };
    auto shortcuts = [&root] {
        std::string seen;
        for (int kind : root.kinds)
            seen += kind == EVENT_CTRL_ALT_S ? "S" : kind == EVENT_CTRL_ALT_P ? "P" : "";
        return seen;
    };
    press({OsKeyCtrl, OsKeyAlt}, 'S');
    press({OsKeyCtrl, OsKeyAlt}, 'P');
    EXPECT_EQ(shortcuts(), "SP");
    press({OsKeyCtrl}, 'S');
    press({OsKeyAlt}, 'P');
    EXPECT_EQ(shortcuts(), "SP");
    window.setRoot(nullptr);
}

TEST(WindowModeLogic, NormalAndMaximisedToggle)
{
    FakeModeWindow w;
    WindowModes modes(w, w.fields, w.open, w.savedRect);
    modes.applyStartupMode(MODE_NORMAL);
    EXPECT_EQ(modes.mode(), MODE_NORMAL);
    EXPECT_TRUE(modes.bordersPresent());
    modes.applyWindowMode(true);
    EXPECT_EQ(modes.mode(), MODE_MAXIMISED);
    modes.applyWindowMode(true);
    EXPECT_EQ(modes.mode(), MODE_NORMAL);

    // The system minimised the window: remembered, and back to normal from there.
    w.iconic = true;
    w.log.clear();
    EXPECT_TRUE(modes.syncModeWithOsState());
    EXPECT_EQ(modes.mode(), MODE_MINIMISED);
    EXPECT_EQ(w.log, "Ht");
    w.iconic = false;
    EXPECT_FALSE(modes.syncModeWithOsState()) << "size changes of a minimised window are not taken";
    modes.applyWindowMode(true);
    EXPECT_EQ(modes.mode(), MODE_NORMAL);

    // Maximised by the system, then restored by it. Every size and move event of the maximised
    // window reports it maximised again: the restore still goes back to normal.
    w.zoomed = true;
    modes.syncModeWithOsState();
    EXPECT_EQ(modes.mode(), MODE_MAXIMISED);
    modes.syncModeWithOsState();
    modes.syncModeWithOsState();
    w.zoomed = false;
    modes.syncModeWithOsState();
    EXPECT_EQ(modes.mode(), MODE_NORMAL);
}

// A maximise by the system lets go of the pointer roles as one of the window's own does: no widget
// keeps the cursor or the capture across it, and the state is stored after they went.
TEST(WindowModeLogic, AMaximiseOfTheSystemLetsGoOfThePointerRoles)
{
    struct RoleWindow : FakeModeWindow {
        void releasePointerRoles() override { log += "r"; }
    } w;
    WindowModes modes(w, w.fields, w.open, w.savedRect);
    modes.applyStartupMode(MODE_NORMAL);
    w.log.clear();
    w.zoomed = true;
    EXPECT_TRUE(modes.syncModeWithOsState());
    EXPECT_EQ(modes.mode(), MODE_MAXIMISED);
    EXPECT_EQ(w.log, "srS");
}

// The window owns the screen it is given: freeing it takes it off the window first, a new screen
// takes the old one's place (the old one freed), and a screen left at the end goes with the window.
TEST(HostWindowScreen, TheWindowOwnsItsScreen)
{
    struct CountedView : RootView {
        int& alive;
        explicit CountedView(int& count) : alive(count) { ++alive; }
        ~CountedView() override { --alive; }
        Size layout(Size client) override { return client; }
        void draw(ImageSurface&, bool) override {}
        bool deliver(WindowEventKind) override { return false; }
    };
    int alive = 0;
    {
        HostWindow window(nullptr);
        auto first = std::make_unique<CountedView>(alive);
        RootView* shown = first.get();
        window.takeScreen(std::move(first));
        window.setRoot(shown);
        EXPECT_EQ(window.screen(), shown);
        window.freeScreen();
        EXPECT_EQ(alive, 0);
        EXPECT_EQ(window.screen(), nullptr);
        EXPECT_EQ(window.root(), nullptr) << "a freed screen is shown no more";
        window.takeScreen(std::make_unique<CountedView>(alive));
        window.takeScreen(std::make_unique<CountedView>(alive));
        EXPECT_EQ(alive, 1) << "the old screen went for the new one";
    }
    EXPECT_EQ(alive, 0) << "the screen went with the window";
}

// The window's region set starts on the built-in defaults whatever the settings say: the screen is
// built against them, and the screen loader's update after the build gives it the configured
// sizes. The same settings do give other sizes once an update reads them.
TEST(HostWindowScreen, TheRegionsStartOnTheBuiltInDefaultsWhateverTheSettingsSay)
{
    FakeGuiSettings settings;
    settings.floats[RegionSet::kZoomId] = {2.0f, 0.5f, 2.0f, 1.0f};
    settings.floats[RegionSet::kCompactId] = {0.5f, 0.25f, 1.25f, 1.0f};
    settings.floats[RegionSet::kFontSizeIds[2]] = {19.0f, 6.0f, 40.0f, 12.0f};
    const RegionSet defaults;
    HostWindow window(&settings);
    RegionSet& regions = window.regions();
    EXPECT_FLOAT_EQ(regions.zoom(), defaults.zoom());
    EXPECT_FLOAT_EQ(regions.compact(), defaults.compact());
    EXPECT_FLOAT_EQ(regions.fontSize(2), defaults.fontSize(2));
    EXPECT_EQ(regions.measures().rowH, defaults.measures().rowH);
    EXPECT_EQ(regions.measures().gap, defaults.measures().gap);
    regions.update(&settings);
    EXPECT_FLOAT_EQ(regions.zoom(), 2.0f);
    EXPECT_NE(regions.measures().rowH, defaults.measures().rowH);
}

// A mode change ends with the tray left, then the state saved for a shown mode, and the paint
// asked for last; a window that goes aside (minimised, the tray) saves nothing.
TEST(WindowModeLogic, AModeChangeSavesTheStateBeforeItAsksForThePaint)
{
    struct PaintLog : FakeModeWindow {
        void restoreFromTray() override { log += "r"; }
        void requestPaint() override { log += "p"; }
        void showNormal() override {}
        void showMaximised() override {}
        void hide() override {}
        void setBordered(bool) override {}
        void setWindowRect(int32_t, int32_t, int32_t, int32_t, bool, bool) override {}
        void markShown() override {}
    };
    const struct {
        const char* what;
        int32_t restoreMode;
        bool fromTray;
        const char* log;
    } cases[] = {
        {"normal to maximised", MODE_NORMAL, false, "rSp"},
        {"back from the tray to normal", MODE_NORMAL, true, "rSp"},
        {"back to the tray", MODE_TRAY, true, "rp"},
        {"back to minimised", MODE_MINIMISED, true, "rp"},
    };
    for (const auto& c : cases) {
        PaintLog w;
        WindowModes modes(w, w.fields, w.open, w.savedRect);
        w.fields.mode = c.fromTray ? MODE_TRAY : MODE_NORMAL;
        w.fields.previousMode = MODE_MAXIMISED;
        w.fields.restoreMode = c.restoreMode;
        modes.applyWindowMode(true);
        EXPECT_EQ(w.log, c.log) << c.what;
    }
}

// Every show that leaves the window in sight raises it and asks for a frame, and every show lets
// go of the pointer roles: going borderless from maximised brings the window to the front, drawn,
// with no widget holding the cursor, and then covers the monitor's height at the client width.
TEST(WindowModeLogic, AShowInSightRaisesAndRedrawsAndEveryShowDropsThePointerRoles)
{
    struct FullLog : FakeModeWindow {
        void showNormal() override { log += "show-normal "; }
        void showMaximised() override { log += "show-max "; }
        void minimise() override { log += "minimise "; }
        void hide() override { log += "hide "; }
        void raise() override { log += "raise "; }
        void redraw() override { log += "redraw "; }
        void releasePointerRoles() override { log += "roles "; }
        void setBordered(bool b) override { log += b ? "frame " : "no-frame "; }
        void setWindowRect(int32_t x, int32_t y, int32_t w, int32_t h, bool activate, bool topmost) override
        {
            log += "rect(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + ","
                   + std::to_string(h) + (activate ? ",activate" : "") + (topmost ? ",topmost" : "") + ") ";
        }
        void markShown() override {}
        void onGuiHidden() override {}
        void saveWindowState() override {}
        void hideToTray(bool) override { log += "tray "; }
    };
    const struct {
        const char* what;
        int32_t start;
        std::function<void(WindowModes&)> act;
        const char* log;
    } cases[] = {
        {"maximised to full height", MODE_MAXIMISED, [](WindowModes& m) { m.reconcile(MODE_FULL_HEIGHT); },
         "hide roles no-frame show-normal raise redraw roles rect(0,0,800,1080,activate) "},
        {"maximised to fullscreen", MODE_MAXIMISED, [](WindowModes& m) { m.reconcile(MODE_FULLSCREEN); },
         "hide roles no-frame show-max raise redraw roles rect(0,0,1920,1080,activate) "},
        {"maximised to normal", MODE_MAXIMISED, [](WindowModes& m) { m.applyWindowMode(true); },
         "hide roles frame show-normal raise redraw roles rect(10,20,900,600,activate) "},
        {"the window's opening", MODE_NORMAL, [](WindowModes& m) { m.applyStartupMode(MODE_NORMAL); },
         "rect(10,20,900,600) show-max raise redraw roles "},
        {"minimised by the system", MODE_NORMAL, [](WindowModes& m) { m.minimiseFromSystem(); },
         "minimise roles tray "},
    };
    for (const auto& c : cases) {
        FullLog w;
        WindowModes modes(w, w.fields, w.open, w.savedRect);
        const int32_t saved[4] = {10, 20, 900, 600};
        std::copy(saved, saved + 4, w.savedRect);
        modes.applyStartupMode(c.start);
        w.log.clear();
        c.act(modes);
        EXPECT_EQ(w.log, c.log) << c.what;
    }
    // A start aside is a minimise like any other: no widget keeps a role across it.
    FullLog aside;
    WindowModes start(aside, aside.fields, aside.open, aside.savedRect);
    start.applyStartupMode(MODE_TRAY);
    EXPECT_EQ(aside.log, "rect(-1000,-1000,-1000,-1000) minimise roles tray ");
}

// Going borderless reads the monitor and, for full height, the client width; a read the window
// system refuses is told with what it was for, and the window is still placed: over the monitor
// width when the client width is missing.
TEST(WindowModeLogic, ARefusedReadWhileRemovingTheBordersIsToldAndTheWindowStillPlaced)
{
    struct RectLog : FakeModeWindow {
        std::string rect; // the last placement
        void setWindowRect(int32_t x, int32_t y, int32_t w, int32_t h, bool, bool) override
        {
            rect = "rect(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + ","
                  + std::to_string(h) + ")";
        }
    };
    const struct {
        const char* what;
        int32_t wish;
        bool monitorRefused, clientRefused;
        const char* told; // "" = nothing told
        const char* rect;
    } cases[] = {
        {"full height, both read", MODE_FULL_HEIGHT, false, false, "", "rect(0,0,800,1080)"},
        {"full height, no client rect", MODE_FULL_HEIGHT, false, true, "Getting client rect to remove borders",
         "rect(0,0,1920,1080)"},
        {"full height, no monitor", MODE_FULL_HEIGHT, true, false, "Getting monitor info to remove borders",
         "rect(0,0,0,0)"},
        {"fullscreen reads no client rect", MODE_FULLSCREEN, false, true, "", "rect(0,0,1920,1080)"},
        {"fullscreen, no monitor", MODE_FULLSCREEN, true, false, "Getting monitor info to remove borders",
         "rect(0,0,0,0)"},
    };
    for (const auto& c : cases) {
        RectLog w;
        WindowModes modes(w, w.fields, w.open, w.savedRect);
        modes.applyStartupMode(MODE_NORMAL);
        w.monitorRefused = c.monitorRefused;
        w.clientRefused = c.clientRefused;
        testing::internal::CaptureStderr();
        modes.reconcile(c.wish);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(w.rect, c.rect) << c.what;
        if (*c.told == 0)
            EXPECT_EQ(said, "") << c.what;
        else
            EXPECT_NE(said.find(std::string("\tAt: ") + c.told + "\n"), std::string::npos) << c.what << ": " << said;
    }
}

TEST(WindowModeLogic, BorderlessModesFollowTheSettingAndRestoreTheFrame)
{
    FakeModeWindow w;
    WindowModes modes(w, w.fields, w.open, w.savedRect);
    modes.applyStartupMode(MODE_MAXIMISED);
    EXPECT_EQ(modes.mode(), MODE_MAXIMISED);
    w.log.clear();
    modes.reconcile(MODE_FULLSCREEN);
    EXPECT_EQ(modes.mode(), MODE_FULLSCREEN);
    EXPECT_FALSE(modes.bordersPresent());
    EXPECT_NE(w.log.find('b'), std::string::npos);
    w.log.clear();
    modes.reconcile(0);
    EXPECT_EQ(modes.mode(), MODE_MAXIMISED) << "back to the framed mode it came from";
    EXPECT_TRUE(modes.bordersPresent());
    // The frame comes back before the window is shown again.
    EXPECT_LT(w.log.find('B'), w.log.find('M'));

    FakeModeWindow tray;
    WindowModes fromTray(tray, tray.fields, tray.open, tray.savedRect);
    fromTray.applyStartupMode(MODE_TRAY);
    EXPECT_EQ(tray.log.find('T') != std::string::npos, true) << "start mode 1 hides to the tray by force";
    fromTray.applyWindowMode(true);
    EXPECT_EQ(fromTray.mode(), MODE_NORMAL);
}

// A framed window whose mode to return to is already a borderless one (the system maximised a
// full-height window) stays as it is while the full-height setting holds: the setting is kept in
// the mode to return to, and the window is not pulled out of the maximise it was given. A
// fullscreen wish still takes it fullscreen.
TEST(WindowModeLogic, AFramedWindowReturningToABorderlessModeIsLeftAsItIs)
{
    FakeModeWindow w;
    WindowModes modes(w, w.fields, w.open, w.savedRect);
    modes.applyStartupMode(MODE_NORMAL);
    modes.reconcile(MODE_FULL_HEIGHT);
    ASSERT_EQ(modes.mode(), MODE_FULL_HEIGHT);
    w.zoomed = true;
    modes.syncModeWithOsState();
    ASSERT_EQ(modes.mode(), MODE_MAXIMISED);
    ASSERT_EQ(modes.previousMode(), MODE_FULL_HEIGHT);
    w.log.clear();
    modes.reconcile(MODE_FULL_HEIGHT);
    EXPECT_EQ(modes.mode(), MODE_MAXIMISED);
    EXPECT_EQ(modes.previousMode(), MODE_FULL_HEIGHT);
    EXPECT_EQ(w.log, "") << "nothing shown, hidden or stored";
    modes.reconcile(MODE_FULLSCREEN);
    EXPECT_EQ(modes.mode(), MODE_FULLSCREEN);
    EXPECT_EQ(modes.previousMode(), MODE_MAXIMISED);
}

// Going from one borderless kind to the other keeps the framed mode the window came from: with
// the settings off again the window is framed as the operator had it, and either borderless
// setting turned on again is followed.
TEST(WindowModeLogic, BetweenTheBorderlessKindsTheFramedModeIsKept)
{
    const struct {
        int32_t start;
        std::vector<int32_t> wishes;
        int32_t mode;
        int32_t previous;
    } cases[] = {
        {MODE_NORMAL, {MODE_FULLSCREEN, MODE_FULL_HEIGHT, 0}, MODE_NORMAL, MODE_MAXIMISED},
        {MODE_MAXIMISED, {MODE_FULL_HEIGHT, MODE_FULLSCREEN, 0}, MODE_MAXIMISED, MODE_NORMAL},
        {MODE_NORMAL, {MODE_FULLSCREEN, MODE_FULL_HEIGHT}, MODE_FULL_HEIGHT, MODE_NORMAL},
        {MODE_NORMAL, {MODE_FULLSCREEN, MODE_FULL_HEIGHT, MODE_FULLSCREEN}, MODE_FULLSCREEN, MODE_NORMAL},
        {MODE_NORMAL, {MODE_FULL_HEIGHT, MODE_FULLSCREEN, MODE_FULL_HEIGHT}, MODE_FULL_HEIGHT, MODE_NORMAL},
    };
    for (const auto& c : cases) {
        FakeModeWindow w;
        WindowModes modes(w, w.fields, w.open, w.savedRect);
        modes.applyStartupMode(c.start);
        for (int32_t wish : c.wishes)
            modes.reconcile(wish);
        EXPECT_EQ(modes.mode(), c.mode) << c.start << " then " << c.wishes.size() << " wishes";
        EXPECT_EQ(modes.previousMode(), c.previous) << c.start << " then " << c.wishes.size() << " wishes";
    }
}

// A maximised start leaves the frame as the window was made and the mark of it clear: the window
// is maximised as it is, and the first switch to a framed mode hides it and puts the frame styles
// back before it is shown again (the next switch finds them there).
TEST(WindowModeLogic, AMaximisedStartLeavesTheFrameToTheFirstFramedSwitch)
{
    FakeModeWindow w;
    WindowModes modes(w, w.fields, w.open, w.savedRect);
    modes.applyStartupMode(MODE_MAXIMISED);
    EXPECT_EQ(w.log, "RsMS");
    EXPECT_EQ(modes.mode(), MODE_MAXIMISED);
    EXPECT_FALSE(modes.bordersPresent());
    const struct {
        int32_t mode;
        const char* log;
    } switches[] = {{MODE_NORMAL, "shBNRS"}, {MODE_MAXIMISED, "sMS"}, {MODE_NORMAL, "sNRS"}};
    for (const auto& c : switches) {
        w.log.clear();
        modes.applyWindowMode(true);
        EXPECT_EQ(modes.mode(), c.mode);
        EXPECT_EQ(w.log, c.log) << "to mode " << c.mode;
        EXPECT_TRUE(modes.bordersPresent());
    }
}

// A borderless start: full height keeps a normal window over the monitor's height, fullscreen
// covers the monitor maximised; the stored state is left as it was read, and leaving either
// borderless mode brings a framed normal window back.
TEST(WindowModeLogic, BorderlessStartModes)
{
    const struct {
        int32_t start;
        const char* log;
    } cases[] = {{MODE_FULL_HEIGHT, "RshbNR"}, {MODE_FULLSCREEN, "RshbMR"}};
    for (const auto& c : cases) {
        FakeModeWindow w;
        WindowModes modes(w, w.fields, w.open, w.savedRect);
        modes.applyStartupMode(c.start);
        EXPECT_EQ(w.log, c.log) << "start mode " << c.start;
        EXPECT_EQ(modes.mode(), c.start);
        EXPECT_FALSE(modes.bordersPresent());
        EXPECT_EQ(modes.previousMode(), MODE_NORMAL);
        modes.applyWindowMode(true);
        EXPECT_EQ(modes.mode(), MODE_NORMAL) << "start mode " << c.start;
        EXPECT_TRUE(modes.bordersPresent());
    }
}

// The borderless settings against a window kept aside: a minimised or hidden window comes back
// in the borderless mode asked for meanwhile, and one that would come back borderless after both
// settings went off comes back in the framed counterpart (fullscreen maximised, full height normal).
TEST(WindowModeLogic, BorderlessSettingsChangedWhileTheWindowIsAside)
{
    const struct {
        const char* what;
        int32_t before;  // the borderless mode the window had when it was minimised (0: normal)
        int32_t wanted;  // what the settings ask for while it is minimised
        int32_t mode;    // the mode afterwards
        int32_t restore; // the mode it returns to from there
    } cases[] = {
        {"fullscreen asked for", 0, MODE_FULLSCREEN, MODE_FULLSCREEN, MODE_FULLSCREEN},
        {"full height asked for", 0, MODE_FULL_HEIGHT, MODE_FULL_HEIGHT, MODE_FULL_HEIGHT},
        {"already fullscreen", MODE_FULLSCREEN, MODE_FULLSCREEN, MODE_MINIMISED, MODE_FULLSCREEN},
        {"a full-height wish keeps fullscreen", MODE_FULLSCREEN, MODE_FULL_HEIGHT, MODE_MINIMISED, MODE_FULLSCREEN},
        {"fullscreen given up", MODE_FULLSCREEN, 0, MODE_MINIMISED, MODE_MAXIMISED},
        {"full height given up", MODE_FULL_HEIGHT, 0, MODE_MINIMISED, MODE_NORMAL},
    };
    for (const auto& c : cases) {
        FakeModeWindow w;
        WindowModes modes(w, w.fields, w.open, w.savedRect);
        modes.applyStartupMode(MODE_NORMAL);
        if (c.before != 0)
            modes.reconcile(c.before);
        modes.minimiseFromSystem();
        modes.reconcile(c.wanted);
        EXPECT_EQ(modes.mode(), c.mode) << c.what;
        if (modes.mode() == MODE_MINIMISED) {
            EXPECT_EQ(modes.restoreMode(), c.restore) << c.what;
            modes.applyWindowMode(true);
        }
        EXPECT_EQ(modes.mode(), c.restore) << c.what;
        EXPECT_EQ(modes.bordersPresent(), c.restore != MODE_FULLSCREEN && c.restore != MODE_FULL_HEIGHT) << c.what;
    }
}

TEST(GuiOverride, HidesLocksAndRestoresItems)
{
    TreeTestModel model;
    TreeTestPage page([](SettingsTree& t, WalkFrame& f) {
        I::number(t, f, 237, "S", "Bypass");
        I::number(t, f, 500, "S", "Rate");
        I::number(t, f, 12, "S", "Twelve");
    });
    TreePages pages;
    pages.overview = &page;
    SettingsTree tree(&model, nullptr, pages);
    model.tree = &tree;
    ScratchFolder dir;
    const std::string path = dir.path() + "/.kp.gui_override";
    std::ofstream(path) << "237 hide block\n"
                           "  +500block\n"
                           "12 # do not hide\n"
                           "hide 237\n"
                           "# 500\n"
                           "0 hide\n"
                           "14639 hide\n";
    EXPECT_EQ(readGuiOverrideFile(tree, path), 3);
    EXPECT_FALSE(tree.itemById(237)->overrideVisible());
    EXPECT_FALSE(tree.itemById(237)->overrideEditable());
    EXPECT_TRUE(tree.itemById(500)->overrideVisible());
    EXPECT_FALSE(tree.itemById(500)->overrideEditable());
    EXPECT_FALSE(tree.itemById(12)->overrideVisible()) << "no comments: the line hides 12";
    // A lock marks the item's value changed in every display slot, without a forced refresh.
    EXPECT_EQ(tree.itemById(500)->takeSlotFlag(0), 1);
    EXPECT_EQ(tree.itemById(500)->takeSlotFlag(29), 1);
    EXPECT_EQ(tree.itemById(500)->takeSlotFlag(30), 0);
    // It also tells every display slot that the item's input state changed.
    for (int slot : {0, 29, 30})
        EXPECT_TRUE(tree.itemById(500)->takeControlChanged(slot)) << slot;

    std::ofstream(path) << "237\n500 Hide\n";
    readGuiOverrideFile(tree, path);
    EXPECT_TRUE(tree.itemById(237)->overrideVisible());
    EXPECT_TRUE(tree.itemById(237)->overrideEditable());
    EXPECT_TRUE(tree.itemById(500)->overrideVisible()) << "the words are case-sensitive";
    EXPECT_TRUE(tree.itemById(500)->overrideEditable());

    // A 200-character line is two pieces; the second counts only with a leading number.
    std::ofstream(path) << "237 " << std::string(123, 'x') << "500 hide" << std::string(65, 'y') << "\n";
    readGuiOverrideFile(tree, path);
    EXPECT_TRUE(tree.itemById(237)->overrideVisible());
    EXPECT_FALSE(tree.itemById(500)->overrideVisible());
    EXPECT_EQ(readGuiOverrideFile(tree, dir.path() + "/missing"), 0);
}

// The file is read as the settings files are: a pipe (whose open would wait for a writer), a link
// to an endless device, a folder or a file too large is not read and no item changes. A pipe, a
// device or a file too large is a mistake worth telling (its reason is given); a folder, like a
// missing or unreadable file, is simply no override file.
TEST(GuiOverride, PipesDevicesAndHugeFilesAreRefusedUnread)
{
    TreeTestModel model;
    TreeTestPage page([](SettingsTree& t, WalkFrame& f) { I::number(t, f, 237, "S", "Bypass"); });
    TreePages pages;
    pages.overview = &page;
    SettingsTree tree(&model, nullptr, pages);
    model.tree = &tree;
    ScratchFolder dir;
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir.file("zero"));
    std::filesystem::create_directory(dir.file("folder"));
    dir.write("huge", "237 hide\n");
    std::filesystem::resize_file(dir.file("huge"), kMaxGuiOverrideFileBytes + 1);
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"pipe", "is a named pipe or a device"},
        {"zero", "is a named pipe or a device"},
        {"folder", ""},
        {"huge", "is larger than 2048 KiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string refused = "not set";
        EXPECT_EQ(readGuiOverrideFile(tree, dir.file(c.name), &refused), 0);
        EXPECT_EQ(refused, c.reason);
        EXPECT_TRUE(tree.itemById(237)->overrideVisible());
    }
    std::string refused = "not set";
    EXPECT_EQ(readGuiOverrideFile(tree, dir.file("missing"), &refused), 0);
    EXPECT_EQ(refused, "") << "a missing file is no error";
}

// A file with a line for every setting, each as long as the reader takes at a time (remarks after
// the words, padding), is an override file still: it is read whole, not refused for its size.
TEST(GuiOverride, ALineOfFullLengthForEverySettingIsRead)
{
    TreeTestModel model;
    TreeTestPage page([](SettingsTree& t, WalkFrame& f) {
        I::number(t, f, 237, "S", "Bypass");
        I::number(t, f, 14638, "S", "Last");
    });
    TreePages pages;
    pages.overview = &page;
    SettingsTree tree(&model, nullptr, pages);
    model.tree = &tree;
    ScratchFolder dir;
    std::string text;
    for (int id = 1; id <= 14638; ++id) {
        std::string line = std::to_string(id) + (id == 237 || id == 14638 ? " hide block" : "") + " # remark";
        line.resize(127, ' ');
        text += line + "\n";
    }
    dir.write("full", text);
    std::string refused = "not set";
    EXPECT_GT(readGuiOverrideFile(tree, dir.file("full"), &refused), 0);
    EXPECT_EQ(refused, "");
    EXPECT_FALSE(tree.itemById(237)->overrideVisible());
    EXPECT_FALSE(tree.itemById(14638)->overrideEditable());
}

TEST(TrayPicture, TooltipAndMeters)
{
    EXPECT_EQ(TrayIcon::tooltipText("", ""), "Zorvik Rurez 10.11 BETA003");
    EXPECT_EQ(TrayIcon::tooltipText("Studio A", "x"), "[Studio A]    Zorvik Rurez 10.11 BETA003");
    EXPECT_EQ(TrayIcon::tooltipText("", std::string(99, 'n')), std::string(99, 'n'));
    EXPECT_EQ(TrayIcon::tooltipText("", std::string(100, 'n')), "Zorvik Rurez 10.11 BETA003");

    EXPECT_EQ(TrayIcon::columnColour(2), 0xFF00FF00u);
    EXPECT_EQ(TrayIcon::columnColour(5), 0xFF33FF19u);
    EXPECT_EQ(TrayIcon::columnColour(13), 0xFFFF007Fu);

    TrayIcon icon(nullptr, [](int32_t) {});
    auto litColumns = [&](int row) {
        int n = 0;
        for (int x = 2; x <= 13; ++x)
            n += icon.pixels()[row * 16 + x] != 0xFF000000u;
        return n;
    };
    struct Case {
        float level;
        int lit;
    } cases[] = {{0.0f, 0}, {1.0f / 24.0f, 1}, {1.0f, 12}, {2.0f, 12}, {-1.0f, 0}, {0.5f, 6}};
    for (const Case& c : cases) {
        TrayIcon::Levels levels;
        levels.input[0] = c.level;
        icon.render(false, false, &levels);
        EXPECT_EQ(litColumns(3), c.lit) << c.level;
        EXPECT_EQ(litColumns(12), 0);
    }
    TrayIcon::Levels alarm;
    alarm.output[1] = 1.0f;
    alarm.outputAlarm = true;
    icon.render(false, false, &alarm);
    EXPECT_EQ(icon.pixels()[12 * 16 + 2], 0xFFFF0000u);
    EXPECT_EQ(icon.pixels()[12 * 16 + 13], 0xFFFF0000u);

    // Bypassed: the red cross and no meters.
    icon.render(true, false, &alarm);
    EXPECT_EQ(icon.pixels()[3 * 16 + 3], 0xFFFF0000u);
    EXPECT_EQ(icon.pixels()[3 * 16 + 12], 0xFFFF0000u);
    EXPECT_NE(icon.pixels()[12 * 16 + 7], 0xFFFF0000u);
}

// The icon built from the picture takes the form of the screen's depth: a 32-bit screen the
// picture itself; a 16-bit screen its 5-6-5 form (alpha dropped); any other depth (24, 8, none
// probed) its 1-bit form, a bit set for red or green of 128 or more, the first byte's top bit the
// left column. The tray service is sent each form as 32-bit pixels; the mask stays all clear.
TEST(TrayPicture, TheIconTakesTheFormOfTheScreenDepth)
{
    const struct {
        uint32_t pixel;
        uint16_t form16;
        bool lit;
    } pixels[] = {
        {0xFF7F7F00u, 0x7BE0u, false}, {0xFF800000u, 0x8000u, true}, {0xFF008000u, 0x0400u, true},
        {0xFF0000FFu, 0x001Fu, false}, {0xFFFFFFFFu, 0xFFFFu, true},  {0x00123456u, 0x11AAu, false},
    };
    for (const auto& p : pixels) {
        EXPECT_EQ(TrayIcon::pixel565(p.pixel), p.form16) << std::hex << p.pixel;
        EXPECT_EQ(TrayIcon::pixelLit(p.pixel), p.lit) << std::hex << p.pixel;
    }

    // The picture: the base, the input meters at three quarters (lit colours and black columns).
    TrayIcon icon(nullptr, [](int32_t) {});
    TrayIcon::Levels levels;
    levels.input[0] = 0.75f;
    levels.input[1] = 0.75f;
    icon.render(false, false, &levels);
    const std::vector<uint32_t> picture(icon.pixels(), icon.pixels() + 256);
    const auto widen = [](uint32_t v, int bits) { return (v << (8 - bits)) | (v >> (2 * bits - 8)); };
    for (int32_t depth : {32, 16, 24, 8, 0}) {
        const uint32_t* sent = icon.buildIcon(depth);
        for (int i = 0; i < 256; ++i) {
            const uint32_t p = picture[static_cast<size_t>(i)];
            uint32_t expected = p;
            if (depth == 16) {
                const uint16_t f = static_cast<uint16_t>(((p >> 19) & 0x1F) << 11 | ((p >> 10) & 0x3F) << 5 | ((p >> 3) & 0x1F));
                ASSERT_EQ(icon.pixels16()[i], f) << i;
                expected = 0xFF000000u | widen(f >> 11, 5) << 16 | widen((f >> 5) & 0x3F, 6) << 8 | widen(f & 0x1F, 5);
            } else if (depth != 32) {
                const bool bit = (icon.pixels1()[2 * (i / 16) + (i % 16) / 8] & (0x80 >> (i % 8))) != 0;
                ASSERT_EQ(bit, ((p >> 16) & 0xFF) >= 128 || ((p >> 8) & 0xFF) >= 128) << depth << ", " << i;
                expected = bit ? 0xFFFFFFFFu : 0xFF000000u;
            }
            ASSERT_EQ(sent[i], expected) << depth << ", pixel " << i;
        }
    }
    // A lit column of the meter is set, a black one clear (row 3: columns 2..10 lit).
    icon.buildIcon(8);
    const auto base = [&](int x, int bit) { return TrayIcon::pixelLit(picture[3 * 16 + x]) ? bit : 0; };
    EXPECT_EQ(icon.pixels1()[2 * 3], base(0, 0x80) | base(1, 0x40) | 0x3F);
    EXPECT_EQ(icon.pixels1()[2 * 3 + 1], 0xE0 | base(14, 0x02) | base(15, 0x01));
    EXPECT_TRUE(std::all_of(icon.andMask(), icon.andMask() + 32, [](uint8_t b) { return b == 0; }));
}

// The base picture: purple 0x821E82 premultiplied by a = min(1, sqrt(x y) / 16) x 255 (each channel
// x (a + 1) / 256, alpha a) over opaque cyan 0xFF00D2FF (each channel x (256 - a) / 256 added), so
// cyan at the top left, turning towards purple at the bottom right. The icon keeps its model.
TEST(TrayPicture, TheBaseImageIsTheGradientOfPurpleOverCyan)
{
    ItemHost* const model = reinterpret_cast<ItemHost*>(static_cast<uintptr_t>(0x40));
    TrayIcon icon(model, [](int32_t) {});
    EXPECT_EQ(icon.model(), model);
    const uint32_t purple[3] = {0x82, 0x1E, 0x82};
    const uint32_t cyan[4] = {0xFF, 0x00, 0xD2, 0xFF}; // alpha, red, green, blue
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const uint32_t a = static_cast<uint32_t>(std::min(1.0, std::sqrt(static_cast<double>(x * y)) / 16.0) * 255.0);
            const uint32_t over[4] = {a, purple[0] * (a + 1) / 256, purple[1] * (a + 1) / 256, purple[2] * (a + 1) / 256};
            uint32_t expected = 0;
            for (int c = 0; c < 4; ++c)
                expected = (expected << 8) | (over[c] + cyan[c] * (256 - a) / 256);
            EXPECT_EQ(icon.baseImage()[y * 16 + x], expected) << "(" << x << ", " << y << ")";
        }
    EXPECT_EQ(icon.baseImage()[0], 0xFF00D2FFu);
    // Nothing drawn over it yet: the picture starts as the base.
    EXPECT_EQ(std::vector<uint32_t>(icon.pixels(), icon.pixels() + 256),
              std::vector<uint32_t>(icon.baseImage(), icon.baseImage() + 256));
}

// The alert mark is a small red sign of opaque and translucent reds over the picture; the rest of
// the picture shows through unchanged.
TEST(TrayPicture, TheAlertMarkIsASmallSignOfReds)
{
    TrayIcon icon(nullptr, [](int32_t) {});
    icon.render(false, false, nullptr);
    const std::vector<uint32_t> base(icon.pixels(), icon.pixels() + 16 * 16);
    icon.render(false, true, nullptr);
    const auto over = [&](int x, int y, uint32_t red) {
        uint32_t p = base[static_cast<size_t>(y * 16 + x)];
        blendPixelOver(&p, scaleArgbAlpha(red, red >> 24));
        return p;
    };
    struct Case {
        int x, y;
        uint32_t red; // 0: the picture shows through
    } cases[] = {
        {7, 4, 0xFFFF0000u}, {8, 12, 0xFFFF0000u}, {6, 2, 0xCCFF0000u}, {9, 10, 0xCCFF0000u},
        {5, 1, 0x66FF0000u}, {10, 14, 0x66FF0000u}, {0, 0, 0}, {15, 15, 0}, {2, 8, 0}, {8, 0, 0},
    };
    for (const Case& c : cases) {
        const uint32_t expected = c.red == 0 ? base[static_cast<size_t>(c.y * 16 + c.x)] : over(c.x, c.y, c.red);
        EXPECT_EQ(icon.pixels()[c.y * 16 + c.x], expected) << "(" << c.x << ", " << c.y << ")";
    }
    // No other colour than the three reds over the picture.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const uint32_t p = icon.pixels()[y * 16 + x];
            EXPECT_TRUE(p == base[static_cast<size_t>(y * 16 + x)] || p == over(x, y, 0xFFFF0000u)
                        || p == over(x, y, 0xCCFF0000u) || p == over(x, y, 0x66FF0000u))
                << "(" << x << ", " << y << ")";
        }
}

// The tray menu holds its six entries, the bypass among them, checked while the processing is
// bypassed.
TEST(TrayMenu, TheMenuAlwaysOffersTheBypassCheckedWhileBypassed)
{
    const std::vector<int32_t> ids = {TrayIcon::kCommandOpen,   1, TrayIcon::kCommandAbout, 2,
                                      TrayIcon::kCommandBypass, TrayIcon::kCommandExit};
    struct Case {
        bool bypassed;
    };
    const Case cases[] = {{false}, {true}};
    for (const Case& c : cases) {
        const std::vector<TrayService::MenuEntry> menu = TrayIcon::menuEntries(c.bypassed);
        std::vector<int32_t> got;
        for (const TrayService::MenuEntry& e : menu) {
            got.push_back(e.id);
            if (e.id == TrayIcon::kCommandBypass) {
                EXPECT_EQ(e.label, "Bypass processing");
                EXPECT_TRUE(e.checkable);
                EXPECT_EQ(e.checked, c.bypassed);
            }
        }
        EXPECT_EQ(got, ids) << "bypassed " << c.bypassed;
    }
}

// The tray menu's entries and the texts of the status view the window shows before its screen is
// built are in the language export with the window's other texts, "{}" where the program's name or
// an input's name goes.
TEST(TrayMenu, ItsTextsAndTheStatusViewsAreInTheLanguageExport)
{
    TreeTestModel model;
    TreeTestPage page([](SettingsTree& t, WalkFrame& f) { I::number(t, f, 237, "S", "Bypass"); });
    TreePages pages;
    pages.overview = &page;
    SettingsTree tree(&model, nullptr, pages);
    model.tree = &tree;
    ScratchFolder folder;
    ASSERT_TRUE(tree.saveLanguageFile(folder.path(), "", "Export"));
    std::ifstream in(folder.file("Export.kpw"), std::ios::binary);
    const std::string text = "\n" + std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    for (const char* own : {"Open {}", "About {}", "Bypass processing", "Exit",
                            "The processing runs. Messages of the program appear here.", "Last input: none",
                            "Last input: {}", "Point here", "Left press", "Right release", "Escape", "Character",
                            "Up arrow", "Toggle fullscreen"})
        EXPECT_NE(text.find("\n" + std::string(own) + "=" + own + "\r\n"), std::string::npos) << own;
}

TEST(BuiltInFontsStandIn, TheFirstFontFileThatOpensIsTakenInFolderAndNameOrder)
{
    ScratchFolder first, second;
    std::filesystem::create_directories(first.path() + "/b");
    std::filesystem::create_directories(second.path() + "/a");
    auto write = [](const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; };
    write(first.path() + "/a.TTF", "broken");
    write(first.path() + "/b/c.otf", "FACE-C");
    write(first.path() + "/b/d.ttc", "FACE-D");
    write(first.path() + "/notes.txt", "FACE-T");
    write(second.path() + "/a/e.ttf", "FACE-E");
    // "Opens" stands for FreeType here: bytes that begin with FACE-.
    auto opens = [](const uint8_t* data, size_t size) { return size >= 5 && std::string(data, data + 5) == "FACE-"; };
    struct Case {
        std::vector<std::string> folders;
        bool found;
        std::string source;
    };
    const Case cases[] = {
        {{first.path(), second.path()}, true, first.path() + "/b/c.otf"},
        {{second.path(), first.path()}, true, second.path() + "/a/e.ttf"},
        {{first.path() + "/none", second.path()}, true, second.path() + "/a/e.ttf"},
        {{first.path() + "/none"}, false, ""},
        {{}, false, ""},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes;
        std::string source;
        EXPECT_EQ(BuiltInFonts::findFace(c.folders, opens, bytes, source), c.found);
        EXPECT_EQ(source, c.source);
        if (c.found) {
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()).substr(0, 5), "FACE-");
        }
    }
    // Nothing that refuses every file is taken, not even a file of another kind.
    std::vector<uint8_t> bytes;
    std::string source;
    EXPECT_FALSE(BuiltInFonts::findFace({first.path()}, [](const uint8_t*, size_t) { return false; }, bytes, source));
}

// The window's members in their order, which its teardown takes backwards: after the plain values
// of the start come the two shortcut hooks, the regions and the theme, so that the theme goes
// after the timer thread and the rest of the window's state, then the regions, then the hooks, the
// later one first. The theme is made before anything the window builds that may take its styles.
TEST(HostWindowState, TheThemeGoesBeforeTheRegionsAndTheHooksLast)
{
    FakeGuiSettings settings;
    HostWindow window(&settings);
    const auto at = [](const auto& member) { return reinterpret_cast<const char*>(&member); };
    EXPECT_LT(at(window.ctrlAltSHook()), at(window.ctrlAltPHook()));
    EXPECT_LT(at(window.ctrlAltPHook()), at(window.regions()));
    EXPECT_LT(at(window.regions()), at(window.theme()));
    EXPECT_LT(at(window.theme()), at(window.input()));
    EXPECT_LT(at(window.theme()), at(window.modes()));
    EXPECT_LT(window.titleBuffer(), at(window.ctrlAltSHook())) << "the plain values of the start lead the record";
}

// A new window's stored rectangle is at 0, 0 without a size, at 96 dpi with scale values of 1.0.
TEST(HostWindowState, ANewWindowStoresPositionZeroNoSizeAtNinetySixDpi)
{
    HostWindow window(nullptr);
    const WindowPlacement::Fit r = window.storedRect();
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.width, WindowPlacement::kUnset);
    EXPECT_EQ(r.height, WindowPlacement::kUnset);
    EXPECT_EQ(window.storedDpi(), 96);
    EXPECT_EQ(window.storedScale(0), 1.0f);
    EXPECT_EQ(window.storedScale(1), 1.0f);
}

// The tray icon is the main window's: none until made, freed by the quit path's call, and
// whatever is left goes with the window. A plain window makes none.
TEST(HostWindowState, TheTrayIconIsTheWindowsOwn)
{
    MainWindow window(nullptr);
    EXPECT_EQ(window.trayIcon(), nullptr);
    int requests = 0;
    ASSERT_TRUE(window.createTrayIcon([&requests](int32_t) { ++requests; }));
    ASSERT_NE(window.trayIcon(), nullptr);
    window.freeTrayIcon();
    EXPECT_EQ(window.trayIcon(), nullptr);
    auto later = std::make_unique<MainWindow>(nullptr);
    ASSERT_TRUE(later->createTrayIcon([](int32_t) {}));
    later.reset();
    EXPECT_EQ(requests, 0);

    HostWindow plain(nullptr);
    EXPECT_FALSE(plain.createTrayIcon([&requests](int32_t) { ++requests; }));
    EXPECT_EQ(plain.trayIcon(), nullptr);
}

// The window's teardown frees its screen first and its tray icon after it: the screen going
// still finds the tray icon there.
TEST(HostWindowState, TheScreenGoesBeforeTheTrayIcon)
{
    struct WatchingView : RootView {
        const MainWindow& window;
        bool& trayIconThere;
        WatchingView(const MainWindow& w, bool& there) : window(w), trayIconThere(there) {}
        ~WatchingView() override { trayIconThere = window.trayIcon() != nullptr; }
        Size layout(Size client) override { return client; }
        void draw(ImageSurface&, bool) override {}
        bool deliver(WindowEventKind) override { return false; }
    };
    bool trayIconThere = false;
    {
        MainWindow window(nullptr);
        ASSERT_TRUE(window.createTrayIcon([](int32_t) {}));
        window.takeScreen(std::make_unique<WatchingView>(window, trayIconThere));
    }
    EXPECT_TRUE(trayIconThere);
}

// A window that loses the focus while the system has it minimised from a shown mode takes the
// minimised mode, remembering the one to return to; a window still in sight, or one minimised or
// in the tray already, keeps its mode. Only an open window counts the instance as hidden.
TEST(WindowModeLogic, ADeactivationWhileMinimisedFromAShownModeTakesTheMinimisedMode)
{
    struct Case {
        const char* what;
        int32_t mode;
        bool minimised;
        bool open;
        int32_t modeAfter;
        int32_t restoreAfter;
        const char* log;
    } cases[] = {
        {"normal, minimised", MODE_NORMAL, true, true, MODE_MINIMISED, MODE_NORMAL, "Ht"},
        {"fullscreen, minimised", MODE_FULLSCREEN, true, true, MODE_MINIMISED, MODE_FULLSCREEN, "Ht"},
        {"maximised, minimised, window not open", MODE_MAXIMISED, true, false, MODE_MINIMISED, MODE_MAXIMISED, "t"},
        {"normal, in sight", MODE_NORMAL, false, true, MODE_NORMAL, MODE_TRAY, ""},
        {"minimised already", MODE_MINIMISED, true, true, MODE_MINIMISED, MODE_TRAY, ""},
        {"in the tray", MODE_TRAY, true, true, MODE_TRAY, MODE_TRAY, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeModeWindow w;
        w.open = c.open;
        w.fields.mode = c.mode;
        w.fields.restoreMode = MODE_TRAY;
        WindowModes modes(w, w.fields, w.open, w.savedRect);
        modes.deactivated(c.minimised);
        EXPECT_EQ(modes.mode(), c.modeAfter);
        EXPECT_EQ(modes.restoreMode(), c.restoreAfter);
        EXPECT_EQ(w.log, c.log);
    }
}

// The window map: a lookup of an id that is not in it enters the id with no window; the making of
// the id's OS window fills an entry that holds none and keeps one that holds a window; the
// destruction takes the entry.
TEST(WindowMap, LookupOrInsertEnterOnceAndErase)
{
    WindowMap map;
    auto* first = reinterpret_cast<HostWindow*>(std::uintptr_t {0x1000});
    auto* second = reinterpret_cast<HostWindow*>(std::uintptr_t {0x2000});
    EXPECT_EQ(map.lookup(7), nullptr) << "the lookup enters the id with no window";
    const struct {
        const char* what;
        HostWindow* entered;
        HostWindow* found;
    } steps[] = {
        {"an entry without a window takes it", first, first},
        {"an entry with a window keeps it", second, first},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        map.enter(7, step.entered);
        EXPECT_EQ(map.lookup(7), step.found);
    }
    map.erase(7);
    EXPECT_EQ(map.lookup(7), nullptr) << "the entry went with its window";
    map.enter(7, second);
    EXPECT_EQ(map.lookup(7), second) << "a new OS window of the id is entered afresh";
    EXPECT_EQ(WindowMap::kWaitMs, 2500);
}
