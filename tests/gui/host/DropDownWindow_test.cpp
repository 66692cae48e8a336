// Drop-downs in the real program's window under a virtual X server, with a JACK server of the
// test's own (dummy backend) running: the I/O page's input device drop-down lists the JACK device
// and the saved device that is gone ("... (not detected)"); the keys open its JACK heading and pick the device; an
// enumerated setting on the configuration page is changed with the keys alone once its list is
// open; both choices reach the settings file when the program closes. A picture of the open
// device list is kept under the build folder (gui-test/dropdown.png).

#include "PngFile.h"
#include "WindowDriver.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace windowtest;
namespace fs = std::filesystem;

constexpr const char* kInputSection = "Soundcard - Input";
constexpr const char* kInputDevice = "Device ID";
constexpr const char* kGoneDevice = "Studio card that is gone";
constexpr int kInputDeviceItem = 9051;
constexpr int kOperatingModeItem = 1545;

// A JACK server with the dummy backend under a name of its own, ended with the test.
class JackServer {
public:
    explicit JackServer(const std::string& name)
    {
        pid_ = ::fork();
        if (pid_ == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0) {
                ::dup2(null, 1);
                ::dup2(null, 2);
            }
            ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
            ::execlp("jackd", "jackd", "--no-realtime", "-n", name.c_str(), "-d", "dummy", "-r", "48000", "-p",
                     "1024", static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~JackServer()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_)
                return;
            sleepMs(50);
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    bool running()
    {
        int status = 0;
        return pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == 0;
    }

private:
    pid_t pid_ = -1;
};

// One choosable row of an open drop-down, as the screen's widget map gives it.
struct OptionPlace {
    int64_t value = 0;
    std::string text;
    int x = 0, y = 0;
};

class DropDownWindowTest : public WindowTestBase {
protected:
    const char* homePrefix() const override { return "zr_dropdown_"; }

    std::vector<std::string> environment(const char* display)
    {
        std::vector<std::string> env = programEnvironment(home_, display);
        env.push_back("JACK_DEFAULT_SERVER=" + jackName_);
        env.push_back("JACK_NO_AUDIO_RESERVATION=1");
        return env;
    }

    // The rows of the item's open drop-down, once the widget map lists at least one.
    std::vector<OptionPlace> options(int item, int timeoutMs)
    {
        const std::string prefix = "option:" + std::to_string(item) + ":";
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        std::vector<OptionPlace> found;
        while (found.empty() && Clock::now() < end) {
            for (const MapEntry& e : readMap()) {
                if (e.key.rfind(prefix, 0) != 0 || e.width <= 0 || e.height <= 0)
                    continue;
                const std::string rest = e.key.substr(prefix.size());
                const size_t colon = rest.find(':');
                OptionPlace o;
                o.value = std::stoll(rest.substr(0, colon));
                o.text = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
                o.x = e.left + e.width / 2;
                o.y = e.top + e.height / 2;
                found.push_back(o);
            }
            if (found.empty())
                sleepMs(50);
        }
        return found;
    }

    // Clicks the navigation rows of the pages in turn (a page's row shows its sub-pages' rows).
    bool showPage(Window window, std::initializer_list<int> path)
    {
        for (int page : path) {
            int x = 0, y = 0;
            if (!findWidget("page:" + std::to_string(page), x, y, 30000))
                return false;
            click(window, x, y);
            sleepMs(300);
        }
        return true;
    }

    // Replaces (or adds) one value of the settings file.
    void setSettingsValue(const std::string& section, const std::string& name, const std::string& value)
    {
        const fs::path file = home_ / ".config" / "zorvikrurez" / "ZorvikRurez.ini";
        std::ifstream in(file);
        std::stringstream out;
        std::string line, current;
        bool done = false;
        while (std::getline(in, line)) {
            std::string bare = line;
            if (!bare.empty() && bare.back() == '\r')
                bare.pop_back();
            if (!bare.empty() && bare.front() == '[')
                current = bare.substr(1, bare.find(']') - 1);
            if (!done && current == section && bare.rfind(name + "=", 0) == 0) {
                out << name << '=' << value << "\r\n";
                done = true;
                continue;
            }
            out << line << '\n';
        }
        in.close();
        std::ofstream(file, std::ios::trunc) << out.str();
    }

    std::string jackName_ = "zrdrop" + std::to_string(::getpid());
};

} // namespace

TEST_F(DropDownWindowTest, JackDeviceIsPickedFromTheGroupedListAndAnEnumChangesByKeys)
{
    if (::system("command -v jackd > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "jackd is not installed; the drop-down window test did not run";
    JackServer jack(jackName_);
    sleepMs(1500);
    if (!jack.running())
        GTEST_SKIP() << "No JACK server could be started here (jackd --no-realtime -d dummy ended at once)";

    // A first run writes the settings file of this version; the saved input device is then one
    // that this machine does not have.
    {
        Child first({kProgram}, environment(nullptr));
        ASSERT_TRUE(first.waitForOutput("Press Ctrl+C to stop.", kStartMs)) << first.output();
        ::kill(first.pid(), SIGTERM);
        ASSERT_EQ(first.waitExit(kStartMs), 0) << first.output();
    }
    setSettingsValue(kInputSection, kInputDevice, kGoneDevice);
    ASSERT_EQ(settingsValue(kInputSection, kInputDevice), kGoneDevice);

    ASSERT_NO_FATAL_FAILURE(openDisplay());
    Child program({kProgram}, environment(screen_->name().c_str()));
    ASSERT_TRUE(program.waitForOutput("is running with its window", kStartMs)) << program.output();
    Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program.output();

    // The I/O page's input sound card page and its input device drop-down.
    int x = 0, y = 0;
    ASSERT_TRUE(showPage(window, {11294, 10185, 10188})) << widgetMap();
    ASSERT_TRUE(findWidget(std::to_string(kInputDeviceItem), x, y, 30000)) << "the I/O page shows no input device\n" << widgetMap();
    sleepMs(300);
    click(window, x, y);
    std::vector<OptionPlace> rows = options(kInputDeviceItem, 30000);
    ASSERT_FALSE(rows.empty()) << "the input device drop-down did not open";
    const OptionPlace* jackRow = nullptr;
    const OptionPlace* goneRow = nullptr;
    for (const OptionPlace& o : rows) {
        if (o.text.find("JACK") != std::string::npos && o.value >= 0)
            jackRow = &o;
        if (o.value == -9999)
            goneRow = &o;
    }
    ASSERT_NE(goneRow, nullptr) << "the saved device that is gone has no row";
    EXPECT_EQ(goneRow->text, "Studio_card_that_is_gone_(not_detected)");
    EXPECT_EQ(jackRow, nullptr) << "a heading without the current device opened by itself";
    // The headings start collapsed: with the pointer on the gone device's row, Up reaches the
    // JACK heading above it (the first key may only show the focus) and Right opens it.
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
    moveTo(window, goneRow->x, goneRow->y);
    sleepMs(200);
    for (int attempt = 0; attempt < 3 && jackRow == nullptr; ++attempt) {
        pressKey(XK_Up);
        sleepMs(200);
        pressKey(XK_Right);
        sleepMs(300);
        rows = options(kInputDeviceItem, 30000);
        for (const OptionPlace& o : rows)
            if (o.text.find("JACK") != std::string::npos && o.value >= 0)
                jackRow = &o;
    }
    ASSERT_NE(jackRow, nullptr) << "the list shows no JACK device while a JACK server runs";
    const fs::path artefacts = fs::path(ZR_BINARY_DIR) / "gui-test";
    fs::create_directories(artefacts);
    const Capture open = capture(window);
    EXPECT_TRUE(writePng((artefacts / "dropdown.png").string(), open.pixels, open.width, open.height));
    // The focus is on the opened heading: Down reaches its device and Return picks it.
    pressKey(XK_Down);
    sleepMs(200);
    pressKey(XK_Return);
    sleepMs(200);
    const auto closedBy = Clock::now() + std::chrono::seconds(30);
    while (!options(kInputDeviceItem, 100).empty() && Clock::now() < closedBy)
        sleepMs(50);
    EXPECT_TRUE(options(kInputDeviceItem, 100).empty()) << "the pick did not close the list";

    // The configuration page: the operating mode's list opens with a click and the keys choose.
    ASSERT_TRUE(showPage(window, {10178, 12217})) << widgetMap();
    ASSERT_TRUE(findWidget(std::to_string(kOperatingModeItem), x, y, 30000)) << "no operating mode drop-down";
    sleepMs(300);
    const std::string modeBefore = settingsValue("Quello Tone Configuration", "Operating mode");
    click(window, x, y);
    rows = options(kOperatingModeItem, 30000);
    ASSERT_GE(rows.size(), 2u) << "the operating mode list did not open";
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
    // The pointer on the current mode's row (not the last row), then one row down and Return.
    const OptionPlace* start = &rows.front();
    for (const OptionPlace& o : rows)
        if (o.text == modeBefore && &o != &rows.back())
            start = &o;
    moveTo(window, start->x, start->y);
    sleepMs(200);
    pressKey(XK_Down);
    sleepMs(200);
    pressKey(XK_Return);
    sleepMs(200);
    const auto pickedBy = Clock::now() + std::chrono::seconds(30);
    while (!options(kOperatingModeItem, 100).empty() && Clock::now() < pickedBy)
        sleepMs(50);
    EXPECT_TRUE(options(kOperatingModeItem, 100).empty()) << "Return did not pick";

    // Closing asks first; "Close" ends the program and the settings are saved.
    ASSERT_TRUE(closeWithAnswer(window, 3)) << "the close question did not show";
    EXPECT_EQ(program.waitExit(kStartMs), 0) << program.output();

    const std::string device = settingsValue(kInputSection, kInputDevice);
    EXPECT_NE(device.find("JACK"), std::string::npos) << "the picked device did not reach the settings file: " << device;
    const std::string modeAfter = settingsValue("Quello Tone Configuration", "Operating mode");
    EXPECT_FALSE(modeAfter.empty());
    EXPECT_NE(modeAfter, modeBefore) << "the keys did not change the operating mode";
}
