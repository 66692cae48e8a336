#pragma once

// What the window tests share: a child process with its output, a virtual X server on a free
// display number, the program's environment with its own home, screen captures, the widget map
// the program writes, and pointer and key input through XTest.

#include "PngFile.h"
#include "tests/support/MeasuredFftPlans.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>


namespace windowtest {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline const std::string kProgram = std::string(ZR_BINARY_DIR) + "/zorvikrurez";
// A start under the sanitizers on a loaded machine takes many seconds (every font face renders
// its glyphs); the waits are generous and end as soon as the program is there.
constexpr int kStartMs = 90000;

inline std::string findXvfb()
{
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        std::string p = std::string(dir) + "/Xvfb";
        if (::access(p.c_str(), X_OK) == 0)
            return p;
    }
    return {};
}

inline void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// How many times part stands in text (a program's output: a report said on standard error and
// as the window's message, which the window program also writes to its output, stands twice).
inline size_t occurrences(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// A child process with its stdout read through a pipe.
class Child {
public:
    // workFolder: the folder the child starts in ("" : this process's).
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, int keepFd = -1,
          const std::string& workFolder = {})
    {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0)
            return;
        std::vector<std::string> a = argv;
        std::vector<std::string> e = env;
        std::vector<char*> av, ev;
        for (auto& s : a)
            av.push_back(s.data());
        av.push_back(nullptr);
        for (auto& s : e)
            ev.push_back(s.data());
        ev.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::dup2(out[1], 2);
            if (keepFd >= 0)
                ::fcntl(keepFd, F_SETFD, 0);
            if (!workFolder.empty() && ::chdir(workFolder.c_str()) != 0)
                ::_exit(126);
            ::execve(av[0], av.data(), ev.data());
            ::_exit(126);
        }
        ::close(out[1]);
        out_ = out[0];
        ::fcntl(out_, F_SETFL, O_NONBLOCK);
    }
    ~Child()
    {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        if (out_ >= 0)
            ::close(out_);
    }
    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Reads what is there; true when text appeared in the output within the time.
    bool waitForOutput(const std::string& text, int timeoutMs)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < end) {
            drain();
            if (output_.find(text) != std::string::npos)
                return true;
            sleepMs(20);
        }
        drain();
        return output_.find(text) != std::string::npos;
    }
    // Waits for the end; the exit code, or -1 on a signal or time-out.
    int waitExit(int timeoutMs)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < end) {
            drain();
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                drain();
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            sleepMs(20);
        }
        return -1;
    }
    const std::string& output() const { return output_; }

private:
    void drain()
    {
        char buf[4096];
        for (;;) {
            ssize_t n = ::read(out_, buf, sizeof buf);
            if (n <= 0)
                break;
            output_.append(buf, static_cast<size_t>(n));
        }
    }
    pid_t pid_ = -1;
    int out_ = -1;
    bool ended_ = false;
    std::string output_;
};

// A virtual X server on a free display number (it tells the number through a pipe).
class VirtualDisplay {
public:
    // size: the screen's "<width>x<height>x<depth>".
    explicit VirtualDisplay(const std::string& xvfb, const std::string& size = "1280x800x24")
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        server_ = std::make_unique<Child>(
            std::vector<std::string> {xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", size,
                                      "-nolisten", "tcp", "-noreset"},
            std::vector<std::string> {"PATH=/usr/bin:/bin"}, fds[1]);
        ::close(fds[1]);
        std::string number;
        pollfd p {fds[0], POLLIN, 0};
        const auto end = Clock::now() + std::chrono::seconds(15);
        while (Clock::now() < end && number.find('\n') == std::string::npos) {
            if (::poll(&p, 1, 200) > 0) {
                char c = 0;
                if (::read(fds[0], &c, 1) != 1)
                    break;
                number += c;
            }
        }
        ::close(fds[0]);
        if (!number.empty() && number.back() == '\n')
            name_ = ":" + number.substr(0, number.size() - 1);
    }
    const std::string& name() const { return name_; }

private:
    std::unique_ptr<Child> server_;
    std::string name_;
};

// The program's environment: this one without the user's folders and displays, with its own home.
inline std::vector<std::string> programEnvironment(const fs::path& home, const char* display)
{
    std::vector<std::string> env = testsupport::homeEnvironment(home, {"DBUS_SESSION_BUS_ADDRESS="});
    // No session bus: the tray is not offered, as on a desktop without one.
    env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + (home / "no-bus").string());
    if (display != nullptr)
        env.push_back(std::string("DISPLAY=") + display);
    // Where the screen writes the places of its widgets, so clicks can find them.
    env.push_back("ZORVIKRUREZ_WIDGET_MAP=" + (home / "widgets.map").string());
    return env;
}

struct Capture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    size_t distinctColours() const { return std::set<uint32_t>(pixels.begin(), pixels.end()).size(); }
    size_t differingPixels(const Capture& other) const
    {
        size_t n = 0;
        for (size_t i = 0; i < pixels.size() && i < other.pixels.size(); ++i)
            n += pixels[i] != other.pixels[i];
        return n;
    }
};

class WindowTestBase : public testing::Test {
protected:
    // The start of the name of the test's home folder (the process id follows).
    virtual const char* homePrefix() const { return "zr_window_"; }

    void SetUp() override
    {
        xvfb_ = findXvfb();
        if (xvfb_.empty())
            GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs the xvfb package); "
                            "the window test did not run";
        home_ = fs::temp_directory_path() / (std::string(homePrefix()) + std::to_string(::getpid()));
        fs::remove_all(home_);
        fs::create_directories(home_);
        // The program starts with the FFT plans a first start measures, as on any later start.
        testsupport::giveMeasuredFftPlans(home_, kProgram,
                                          fs::path(ZR_BINARY_DIR) / "test-fft-plans" / testsupport::kFftPlansFile);
    }
    void TearDown() override
    {
        if (display_ != nullptr)
            XCloseDisplay(display_);
        std::error_code ec;
        fs::remove_all(home_, ec);
    }

    // Starts the test's own X server and connects to it; X errors (a window gone while it is
    // looked at) are passed over.
    void openDisplay(const std::string& size = "1280x800x24")
    {
        screen_ = std::make_unique<VirtualDisplay>(xvfb_, size);
        ASSERT_FALSE(screen_->name().empty()) << "Xvfb did not start";
        display_ = XOpenDisplay(screen_->name().c_str());
        ASSERT_NE(display_, nullptr);
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }

    std::unique_ptr<Child> startProgram(const std::string& displayName)
    {
        std::vector<std::string> env = programEnvironment(home_, displayName.c_str());
        // Entries a test adds replace those of the same name.
        for (const std::string& extra : extraEnvironment_) {
            const std::string name = extra.substr(0, extra.find('=') + 1);
            env.erase(std::remove_if(env.begin(), env.end(), [&](const std::string& e) { return e.rfind(name, 0) == 0; }),
                      env.end());
            env.push_back(extra);
        }
        return std::make_unique<Child>(std::vector<std::string> {kProgram}, env, -1, workFolder_.string());
    }

    // The program's top-level window, once it is shown.
    Window findWindow(int timeoutMs)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < end) {
            Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
            unsigned n = 0;
            Window found = 0;
            if (XQueryTree(display_, root, &root, &parent, &children, &n)) {
                for (unsigned i = 0; i < n && found == 0; ++i) {
                    char* name = nullptr;
                    XWindowAttributes attributes;
                    if (XFetchName(display_, children[i], &name) && name != nullptr) {
                        if (std::strncmp(name, "Zorvik Rurez", 12) == 0
                            && XGetWindowAttributes(display_, children[i], &attributes)
                            && attributes.map_state == IsViewable)
                            found = children[i];
                        XFree(name);
                    }
                }
                if (children != nullptr)
                    XFree(children);
            }
            if (found != 0)
                return found;
            sleepMs(50);
        }
        return 0;
    }

    XWindowAttributes geometry(Window w)
    {
        XWindowAttributes a {};
        XGetWindowAttributes(display_, w, &a);
        return a;
    }

    // The window's part of the screen (a window reaching past the screen edge is cut there).
    Capture capture(Window w)
    {
        Capture c;
        XWindowAttributes a = geometry(w);
        Window root = DefaultRootWindow(display_), child = 0;
        int x0 = 0, y0 = 0;
        XTranslateCoordinates(display_, w, root, 0, 0, &x0, &y0, &child);
        const int screenW = DisplayWidth(display_, DefaultScreen(display_));
        const int screenH = DisplayHeight(display_, DefaultScreen(display_));
        const int left = std::max(x0, 0), top = std::max(y0, 0);
        const int right = std::min(x0 + a.width, screenW), bottom = std::min(y0 + a.height, screenH);
        if (right <= left || bottom <= top)
            return c;
        XImage* image = XGetImage(display_, root, left, top, static_cast<unsigned>(right - left),
                                  static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
        if (image == nullptr)
            return c;
        c.width = right - left;
        c.height = bottom - top;
        c.pixels.resize(static_cast<size_t>(c.width * c.height));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                c.pixels[static_cast<size_t>(y * c.width + x)] = static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
        XDestroyImage(image);
        return c;
    }

    // Captures until the picture differs from before in at least minPixels pixels.
    Capture captureChanged(Window w, const Capture& before, size_t minPixels, int timeoutMs)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        Capture now = capture(w);
        while (Clock::now() < end && now.differingPixels(before) < minPixels) {
            sleepMs(50);
            now = capture(w);
        }
        return now;
    }

    // One line of the widget map: the widget's key ("8090", "page:13218", "answer:13286:3"), its
    // rectangle in the window and its kind (its class; "Unimplemented" for a placeholder).
    struct MapEntry {
        std::string key;
        int left = 0, top = 0, width = 0, height = 0;
        std::string kind;
    };

    // The widget map as the program last wrote it.
    std::vector<MapEntry> readMap()
    {
        std::vector<MapEntry> entries;
        std::ifstream in(home_ / "widgets.map");
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            MapEntry e;
            if (fields >> e.key >> e.left >> e.top >> e.width >> e.height) {
                fields >> e.kind;
                entries.push_back(e);
            }
        }
        return entries;
    }

    // The place of a widget in the window, once the screen has written it to the widget map.
    // The map is read at least once, so a time-out of 0 asks whether the widget is there now.
    bool findWidget(const std::string& key, int& x, int& y, int timeoutMs, std::string* kind = nullptr)
    {
        MapEntry e;
        if (!findRect(key, e, timeoutMs))
            return false;
        x = e.left + e.width / 2;
        y = e.top + e.height / 2;
        if (kind != nullptr)
            *kind = e.kind;
        return true;
    }

    // The rectangle of a widget (left, top, width, height), once it is in the map.
    bool findRect(const std::string& key, MapEntry& out, int timeoutMs)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            for (const MapEntry& e : readMap()) {
                if (e.key == key && e.width > 0 && e.height > 0) {
                    out = e;
                    return true;
                }
            }
            if (Clock::now() >= end)
                return false;
            sleepMs(50);
        }
    }

    // The widget map as the program last wrote it, as one text.
    std::string widgetMap()
    {
        std::ifstream in(home_ / "widgets.map");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Whether a widget stands in the map (shown) within the time.
    bool shown(const std::string& key, int timeoutMs)
    {
        int x = 0, y = 0;
        return findWidget(key, x, y, timeoutMs);
    }
    // Waits until a widget is no longer in the map.
    bool gone(const std::string& key, int timeoutMs)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < end) {
            if (!shown(key, 0))
                return true;
            sleepMs(50);
        }
        return false;
    }

    // The text the message line shows now, as the map writes it ("" when it shows none).
    std::string messageLine()
    {
        for (const MapEntry& e : readMap())
            if (e.key.rfind("notice-line:", 0) == 0 && e.height > 0)
                return e.key.substr(std::strlen("notice-line:"));
        return {};
    }
    // Closes the lines of the message line one by one until it shows none, so that the page
    // below it has the window's whole height; with lineDue it first waits for one to show.
    void closeMessageLine(Window window, bool lineDue)
    {
        std::string shown = messageLine();
        for (const auto end = Clock::now() + std::chrono::milliseconds(30000);
             lineDue && shown.empty() && Clock::now() < end; shown = messageLine())
            sleepMs(50);
        for (int closed = 0; !shown.empty() && closed < 50; ++closed) {
            MapEntry cross;
            if (!findRect("notice-line-close", cross, 5000))
                return;
            click(window, cross.left + cross.width / 2, cross.top + cross.height / 2);
            const std::string before = shown;
            for (const auto end = Clock::now() + std::chrono::milliseconds(30000);
                 shown == before && Clock::now() < end; shown = messageLine())
                sleepMs(50);
        }
    }

    // A left click at a point of the window's client area.
    void click(Window window, int x, int y)
    {
        Window root = DefaultRootWindow(display_), child = 0;
        int rootX = 0, rootY = 0;
        XTranslateCoordinates(display_, window, root, x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
        XSync(display_, False);
        sleepMs(100);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XSync(display_, False);
    }

    // Where a widget stands once the map has shown it at one place twice in a row: a message
    // line that comes or goes moves the page beneath it, and a click aimed at the place before
    // would miss.
    bool settledWidget(const std::string& key, int& x, int& y, int timeoutMs)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        if (!findWidget(key, x, y, timeoutMs))
            return false;
        for (;;) {
            sleepMs(250);
            int nextX = 0, nextY = 0;
            if (!findWidget(key, nextX, nextY, 0))
                return false;
            if ((nextX == x && nextY == y) || Clock::now() >= end)
                return true;
            x = nextX;
            y = nextY;
        }
    }

    // Clicks the middle of a widget once it is in the map; false when it never shows.
    bool clickWidget(Window window, const std::string& key)
    {
        int x = 0, y = 0;
        if (!settledWidget(key, x, y, 30000))
            return false;
        click(window, x, y);
        sleepMs(300);
        return true;
    }

    // Clicks the navigation rows of a path of pages, waiting for each to appear (a page's row
    // shows its sub-pages' rows).
    void openPage(Window window, const std::vector<int>& path)
    {
        for (int id : path) {
            int x = 0, y = 0;
            ASSERT_TRUE(findWidget("page:" + std::to_string(id), x, y, 30000)) << "no navigation row " << id;
            click(window, x, y);
            sleepMs(300);
        }
    }

    // Turns the wheel down, one notch at a time, over a point of the window's client area until
    // the widget has its place in the map (a page taller than the window brings its lower rows
    // into view so); false when it has none after the given notches.
    bool wheelUntilShown(Window window, int x, int y, const std::string& key, int notches = 12)
    {
        MapEntry e;
        for (int i = 0; i <= notches; ++i) {
            if (findRect(key, e, 500))
                return true;
            moveTo(window, x, y);
            sleepMs(100);
            XTestFakeButtonEvent(display_, 5, True, CurrentTime);
            XTestFakeButtonEvent(display_, 5, False, CurrentTime);
            XSync(display_, False);
            sleepMs(300);
        }
        return false;
    }

    // A right click at a point of the window's client area.
    void rightClick(Window window, int x, int y)
    {
        moveTo(window, x, y);
        sleepMs(100);
        XTestFakeButtonEvent(display_, 3, True, CurrentTime);
        XTestFakeButtonEvent(display_, 3, False, CurrentTime);
        XSync(display_, False);
    }

    // Moves the pointer to a point of the window's client area.
    void moveTo(Window window, int x, int y)
    {
        Window root = DefaultRootWindow(display_), child = 0;
        int rootX = 0, rootY = 0;
        XTranslateCoordinates(display_, window, root, x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
        XSync(display_, False);
    }

    // Presses the left button at one point, moves to another in steps and releases there.
    void drag(Window window, int x0, int y, int x1)
    {
        moveTo(window, x0, y);
        sleepMs(100);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XSync(display_, False);
        sleepMs(100);
        const int steps = 8;
        for (int i = 1; i <= steps; ++i) {
            moveTo(window, x0 + (x1 - x0) * i / steps, y);
            sleepMs(40);
        }
        sleepMs(100);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XSync(display_, False);
    }

    // One key, with Shift when asked.
    void pressKey(KeySym key, bool shift = false)
    {
        const KeyCode shiftCode = XKeysymToKeycode(display_, XK_Shift_L);
        const KeyCode code = XKeysymToKeycode(display_, key);
        if (shift)
            XTestFakeKeyEvent(display_, shiftCode, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        if (shift)
            XTestFakeKeyEvent(display_, shiftCode, False, CurrentTime);
        XSync(display_, False);
        sleepMs(30);
    }

    // Asks the window to close as a window manager does, then clicks the answer of the close
    // question; false when the question did not show.
    bool closeWithAnswer(Window window, int answer)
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
        // A loaded machine can take the first click while the question is still being laid out:
        // a click the question did not take (it stays in the map of a window still open) is given
        // again.
        const std::string key = "answer:13286:" + std::to_string(answer);
        for (int attempt = 0; attempt < 4; ++attempt) {
            int x = 0, y = 0;
            if (!settledWidget(key, x, y, attempt == 0 ? 30000 : 1000))
                return attempt > 0;
            click(window, x, y);
            const auto end = Clock::now() + std::chrono::seconds(5);
            while (Clock::now() < end && windowExists(window) && shown(key, 0))
                sleepMs(100);
            if (!windowExists(window) || !shown(key, 0))
                return true;
        }
        return true;
    }

    // Whether the window is still there (a window the program took down answers no attributes).
    bool windowExists(Window window)
    {
        XWindowAttributes attributes {};
        return XGetWindowAttributes(display_, window, &attributes) != 0;
    }

    // Types plain ASCII letters, digits and blanks the way a person would.
    void typeText(const std::string& text)
    {
        for (char c : text) {
            if (c == ' ')
                pressKey(XK_space);
            else if (c >= 'A' && c <= 'Z')
                pressKey(XK_a + (c - 'A'), true);
            else if (c >= 'a' && c <= 'z')
                pressKey(XK_a + (c - 'a'));
            else if (c >= '0' && c <= '9')
                pressKey(XK_0 + (c - '0'));
        }
    }

    // A value of the settings file by section and name ("" when it has none).
    std::string settingsValue(const std::string& section, const std::string& name)
    {
        std::ifstream in(home_ / ".config" / "zorvikrurez" / "ZorvikRurez.ini");
        std::string line, current;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty() && line.front() == '[')
                current = line.substr(1, line.find(']') - 1);
            else if (current == section && line.rfind(name + "=", 0) == 0)
                return line.substr(name.size() + 1);
        }
        return {};
    }

    std::string xvfb_;
    fs::path home_;
    // Environment entries the program gets besides its own ("NAME=value").
    std::vector<std::string> extraEnvironment_;
    // The folder the program starts in (empty: the test's own).
    fs::path workFolder_;
    // Ends after TearDown has closed the connection to it.
    std::unique_ptr<VirtualDisplay> screen_;
    Display* display_ = nullptr;
};

} // namespace windowtest
