// The value controls through the real window, as a broadcast engineer sets the program up: a PI
// code and a RadioText typed into the Rurez page, a slider dragged on the dynamics page and a
// button pressed; every change reaches the settings file and is still there after a restart. The
// widget map names the Rurez page's widgets by kind, so no numeric, text or button setting may
// stand there as a placeholder. A screenshot of the Rurez page is kept under the build folder
// (gui-test/controls-rurez.png).

#include "WindowDriver.h"

#include <sys/stat.h>

namespace {

using namespace windowtest;

class ControlsWindowTest : public WindowTestBase {
protected:
    // Clicks into the entry part of a text control (the right end of its row), types and applies.
    void typeInto(Window window, const std::string& key, const std::string& text)
    {
        MapEntry e;
        ASSERT_TRUE(findRect(key, e, 30000)) << "no widget " << key;
        click(window, e.left + e.width - 20, e.top + e.height / 2);
        sleepMs(300);
        typeText(text);
        pressKey(XK_Return);
        sleepMs(300);
    }

    // The close button and the "Close" answer of the close question; the exit code.
    int closeProgram(Window window, Child& program)
    {
        Atom protocols = XInternAtom(display_, "WM_PROTOCOLS", False);
        Atom deleteWindow = XInternAtom(display_, "WM_DELETE_WINDOW", False);
        XEvent close {};
        close.xclient.type = ClientMessage;
        close.xclient.window = window;
        close.xclient.message_type = protocols;
        close.xclient.format = 32;
        close.xclient.data.l[0] = static_cast<long>(deleteWindow);
        close.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window, False, NoEventMask, &close);
        XSync(display_, False);
        int x = 0, y = 0;
        if (!findWidget("answer:13286:3", x, y, 30000))
            return -2;
        click(window, x, y);
        return program.waitExit(kStartMs);
    }

    void startDisplay()
    {
        ASSERT_NO_FATAL_FAILURE(openDisplay());
    }

    // A stand-in for the desktop's web browser launcher: it notes the address it is given.
    void installAddressRecorder()
    {
        const fs::path bin = home_ / "bin";
        fs::create_directories(bin);
        const fs::path script = bin / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" << (home_ / "opened.txt").string()
                              << "\"\n";
        ::chmod(script.c_str(), 0755);
        const char* path = std::getenv("PATH");
        extraEnvironment_.push_back("PATH=" + bin.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
        extraEnvironment_.push_back("ZORVIKRUREZ_HOME_PAGE=https://example.invalid/zorvikrurez");
    }
};

constexpr int kRurezPage = 13218;
constexpr int kProcessingPage = 10707;
constexpr int kDynamicsPage = 14108;
constexpr int kConfigurationPage = 10178;

} // namespace

TEST_F(ControlsWindowTest, TypedDraggedAndPressedValuesReachTheSettingsFileAndSurviveARestart)
{
    startDisplay();
    installAddressRecorder();
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();

    // The Rurez page: every numeric, text and button setting in view has its control; what still
    // stands as a placeholder is a read-out display or a drop-down.
    openPage(window, {kRurezPage});
    int x = 0, y = 0;
    // The RadioText is the lowest of them: the page is turned down until it is in view.
    ASSERT_TRUE(findWidget("8091", x, y, 30000)) << "the Rurez page did not show its settings";
    ASSERT_TRUE(wheelUntilShown(window, x, y, "8527")) << "the Rurez page did not show its RadioText";
    ASSERT_TRUE(findWidget("8527", x, y, 30000));
    sleepMs(500);
    const struct {
        const char* id;
        const char* kind;
    } controls[] = {
        {"8091", "StringEntry"}, {"8092", "DecEntry"}, {"8093", "IntSlider"},   {"8046", "FloatDbSlider"},
        {"8047", "HexEntry"},    {"8278", "StringEntry"}, {"8527", "StringEntry"}, {"13252", "HexEntry"},
        {"13253", "StringEntry"},
    };
    for (const auto& c : controls) {
        std::string kind;
        ASSERT_TRUE(findWidget(c.id, x, y, 5000, &kind)) << c.id;
        EXPECT_EQ(kind, c.kind) << c.id;
    }
    const std::set<std::string> displaysAndDropDowns = {"13219", "8523", "8524", "10665", "10281", "10283"};
    for (const MapEntry& e : readMap()) {
        if (e.kind == "Unimplemented") {
            EXPECT_EQ(displaysAndDropDowns.count(e.key), 1u) << "a placeholder for " << e.key;
        }
    }

    // A PI code (hexadecimal: the item takes the first run of digits, which the letter that is no
    // digit ends) and a RadioText.
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
    typeInto(window, "8047", "A1gB2");
    // The page scrolls the field it types into into view first (the message line above the
    // page, which says that no sound device was found, leaves it at the window's lower edge):
    // the field is measured once it is in view.
    typeInto(window, "8527", "Hello Rurez");
    sleepMs(500);
    MapEntry field, result;
    ASSERT_TRUE(findRect("8527", field, 5000));
    ASSERT_TRUE(findRect("13253", result, 5000));
    // A value's length does not move the controls: a long RadioText (and the datagram that
    // carries it, shown in the last transmit result) leaves the page as it stood, and so does
    // a short one after it.
    for (const char* text : {"Zorvik Rurez sends a long RadioText to every listener of the station today", "Hello Rurez"}) {
        typeInto(window, "8527", text);
        sleepMs(500);
        MapEntry now;
        ASSERT_TRUE(findRect("8527", now, 5000)) << "the RadioText left the view after typing " << text;
        EXPECT_EQ(now.left, field.left) << text;
        EXPECT_EQ(now.top, field.top) << text;
        EXPECT_EQ(now.width, field.width) << text;
        ASSERT_TRUE(findRect("13253", now, 5000)) << text;
        EXPECT_EQ(now.left, result.left) << text;
        EXPECT_EQ(now.width, result.width) << "the last transmit result took the width of its text: " << text;
    }
    const fs::path artefacts = fs::path(ZR_BINARY_DIR) / "gui-test";
    fs::create_directories(artefacts);
    Capture page = capture(window);
    EXPECT_TRUE(writePng((artefacts / "controls-rurez.png").string(), page.pixels, page.width, page.height));

    // A slider on another page: the pre amplifier, dragged from the middle to the left.
    openPage(window, {kProcessingPage, kDynamicsPage});
    MapEntry slider;
    ASSERT_TRUE(findRect("6", slider, 30000)) << "the dynamics page did not show its pre amplifier";
    std::string kind;
    ASSERT_TRUE(findWidget("6", x, y, 1000, &kind));
    EXPECT_EQ(kind, "FloatDbSlider");
    drag(window, slider.left + slider.width / 2, slider.top + slider.height / 2, slider.left + slider.width / 5);
    sleepMs(300);

    // A button: the web site button opens the home page the program was given.
    openPage(window, {kConfigurationPage});
    ASSERT_TRUE(findWidget("14172", x, y, 30000, &kind)) << "no web site button";
    EXPECT_EQ(kind, "SideItemButton");
    click(window, x, y);
    std::string opened;
    for (int i = 0; i < 100 && opened.empty(); ++i) {
        sleepMs(100);
        std::ifstream in(home_ / "opened.txt");
        std::getline(in, opened);
    }
    EXPECT_EQ(opened, "https://example.invalid/zorvikrurez");

    EXPECT_EQ(closeProgram(window, *program), 0) << program->output();
    const std::string pi = settingsValue("Rurez", "Rurez OFF PI");
    const std::string radioText = settingsValue("Rurez", "Rurez OFF RT");
    const std::string preAmp = settingsValue("Common", "Pre amplifier");
    EXPECT_EQ(pi, std::to_string(0xA1)) << "the typed PI code";
    EXPECT_EQ(radioText, "Hello Rurez");
    ASSERT_FALSE(preAmp.empty()) << "no pre amplifier in the settings file";
    EXPECT_LT(std::stof(preAmp), 1.0f) << "the slider dragged to the left lowers the gain below 0 dB";

    // A restart takes the values and keeps them. The first run's widget map goes first: its
    // places are those of a window that is gone, and a click there before the new window has
    // drawn its first frame would be lost.
    fs::remove(home_ / "widgets.map");
    std::unique_ptr<Child> again = startProgram(screen_->name());
    ASSERT_TRUE(again->waitForOutput("is running with its window", kStartMs)) << again->output();
    Window reopened = findWindow(kStartMs);
    ASSERT_NE(reopened, 0u);
    openPage(reopened, {kRurezPage});
    ASSERT_TRUE(findWidget("8047", x, y, 30000));
    EXPECT_EQ(closeProgram(reopened, *again), 0) << again->output();
    EXPECT_EQ(settingsValue("Rurez", "Rurez OFF PI"), pi);
    EXPECT_EQ(settingsValue("Rurez", "Rurez OFF RT"), radioText);
    EXPECT_EQ(settingsValue("Common", "Pre amplifier"), preAmp);
}
