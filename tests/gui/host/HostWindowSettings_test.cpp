// The window and its settings, in a window of the video system's off-screen driver: the
// placement, mode flags and client size it stores are changes of the user's (accepted by the
// item, then the model's parameter set and autosave hear of them), the fullscreen and full-height
// switches reach the window's mode whoever set them, and the GUI host tells the instance when the
// window is hidden and places the GUI thread.

#include "gui/host/GuiHost.h"
#include "gui/host/GuiSettings.h"
#include "gui/host/HostWindow.h"
#include "gui/host/MainWindow.h"
#include "gui/host/RootView.h"
#include "gui/host/TrayIcon.h"
#include "gui/host/WindowMap.h"
#include "core/MessageChannel.h"
#include "params/NumericItem.h"
#include "params/ParamIds.h"
#include "params/WidgetKind.h"
#include "platform/AlignedAlloc.h"
#include "platform/OsWindow.h"
#include "tests/settings/ScratchFolder.h"
#include "tests/settings/TreeFixture.h"
#include "tests/support/EnvironmentOverride.h"
#include "FakeGuiSettings.h"
#include "FakeTrayHost.h"
#include "PassDrivenTimers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <sched.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using I = TreeTestItems;

// The model side, counting what a change of the user's tells it.
class CountingModel : public TreeTestModel {
public:
    int parsetDue = 0, dirty = 0, autosaveSignals = 0;
    void setParsetUpdatePending() override { ++parsetDue; }
    void setSettingsDirty() override { ++dirty; }
    void signalAutosave() override { ++autosaveSignals; }
    int marks() const { return parsetDue + dirty + autosaveSignals; }
};

NumericItem* windowNumber(SettingsTree& t, WalkFrame& f, int32_t id, float lo, float hi, float initial)
{
    auto* item = new NumericItem(t.model(), t.itemData(), id, TYPE_FLOAT, lo, hi, hi - lo, initial, 1, 1.0f,
                                 SettingsKey("w"), LabelPair("Window"), LabelPair("Number"), ItemLabels("Number|%.0f"),
                                 1.0f, false, false);
    t.addItem(item, f);
    return item;
}

// The window's items as the settings pages make them (positions and sizes in 96-dpi units, the
// client size within its range), with the minimise-to-tray switch off so that no tray is asked for.
class WindowItems {
public:
    // widthMax: the top of the width item's range.
    explicit WindowItems(float widthMax = 32768) : widthMax_(widthMax)
    {
        pages.overview = &page;
        tree = std::make_unique<SettingsTree>(&model, nullptr, pages);
        model.tree = tree.get();
    }

    float widthMax_;
    CountingModel model;
    TreeTestPage page {[this](SettingsTree& t, WalkFrame& f) {
        windowNumber(t, f, HostWindow::kPosX, -32768, 32768, -1000);
        windowNumber(t, f, HostWindow::kPosY, -32768, 32768, -1000);
        windowNumber(t, f, HostWindow::kWidth, -32768, widthMax_, 900);
        windowNumber(t, f, HostWindow::kHeight, -32768, 32768, 600);
        windowNumber(t, f, HostWindow::kClientWidth, 320, 7680, 900);
        windowNumber(t, f, HostWindow::kClientHeight, 256, 4320, 600);
        I::toggle(t, f, HostWindow::kMaximised, "Window", "Maximised");
        I::toggle(t, f, HostWindow::kFullscreen, "Window", "Fullscreen");
        I::toggle(t, f, HostWindow::kFullHeight, "Window", "Full height");
        I::toggle(t, f, HostWindow::kMinimiseToTray, "Window", "To tray");
        I::toggle(t, f, PARAM_Bypass, "Processing", "Bypass");
    }};
    TreePages pages;
    std::unique_ptr<SettingsTree> tree;

    SettingsItem* item(int32_t id) { return tree->itemById(id); }
    int64_t value(int32_t id) { return item(id)->currentValue(); }
};

// The video system's off-screen driver: windows without a desktop.
class OffscreenVideo : public testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("ZORVIKRUREZ_DPI", "96", 1);
    }
    void TearDown() override
    {
        ::unsetenv("SDL_VIDEODRIVER");
        ::unsetenv("ZORVIKRUREZ_DPI");
    }
};

class WindowSettingsTest : public OffscreenVideo {
protected:
    void SetUp() override
    {
        OffscreenVideo::SetUp();
        std::string reason;
        ASSERT_TRUE(OsWindow::startVideo(reason)) << reason;
        window_ = std::make_unique<MainWindow>(&settings_);
        ASSERT_TRUE(window_->loadWindowSizes("Window settings test", reason)) << reason;
    }
    void TearDown() override
    {
        if (window_)
            window_->close();
        window_.reset();
        OsWindow::stopVideo();
        OffscreenVideo::TearDown();
    }
    WindowItems items_;
    GuiSettings settings_ {&items_.model};
    std::unique_ptr<HostWindow> window_;
};

// Settings that open a new window at (x, y) with the given size.
void place(FakeGuiSettings& settings, int64_t x, int64_t y, int64_t width, int64_t height)
{
    const int64_t values[4] = {x, y, width, height};
    const int32_t ids[4] = {HostWindow::kPosX, HostWindow::kPosY, HostWindow::kWidth, HostWindow::kHeight};
    for (int i = 0; i < 4; ++i)
        settings.ints[ids[i]] = values[i];
}

// A screen that takes any size and asks for the content minimum it is given.
struct MinimumRoot : RootView {
    Size minimum {0, 0};
    Size layout(Size c) override { return c; }
    Size minimumClientSize() const override { return minimum; }
    void draw(ImageSurface&, bool) override {}
    bool deliver(WindowEventKind) override { return false; }
};

} // namespace

// Whatever sets the fullscreen or the full-height switch (the settings page, the TCP console, a
// settings file), the window takes the mode at its next frame, and gives up the borderless mode
// when both are off again.
TEST_F(WindowSettingsTest, TheModeSwitchesOfTheSettingsReachTheOpenWindow)
{
    ASSERT_EQ(window_->modes().mode(), MODE_NORMAL);
    const struct {
        int64_t fullscreen, fullHeight;
        int32_t mode;
    } steps[] = {
        {1, 0, MODE_FULLSCREEN}, {0, 1, MODE_FULL_HEIGHT}, {1, 1, MODE_FULLSCREEN}, {0, 0, MODE_NORMAL},
    };
    for (const auto& s : steps) {
        items_.item(HostWindow::kFullscreen)->setIntValue(s.fullscreen);
        items_.item(HostWindow::kFullHeight)->setIntValue(s.fullHeight);
        window_->runFrame();
        EXPECT_EQ(window_->modes().mode(), s.mode) << "fullscreen " << s.fullscreen << ", full height " << s.fullHeight;
    }
    EXPECT_TRUE(window_->modes().bordersPresent());
}

// Opening the window lets a drag hide the system cursor only in a local session: in a remote one
// (an SSH login, a display on another host) the cursor stays shown. The off-screen driver can
// move the pointer, so that the session alone decides here.
TEST_F(OffscreenVideo, OpeningAllowsTheHiddenCursorOnlyInALocalSession)
{
    const struct {
        const char* display;
        const char* sshConnection;
        bool hideAllowed;
    } cases[] = {
        {":0", nullptr, true},
        {"studio:0", nullptr, false},
        {":0", "10.0.0.5 51022 10.0.0.9 22", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.display << ' ' << (c.sshConnection ? c.sshConnection : "(no SSH)"));
        EnvironmentOverride display("DISPLAY", c.display);
        EnvironmentOverride connection("SSH_CONNECTION", c.sshConnection);
        EnvironmentOverride client("SSH_CLIENT", nullptr);
        std::string reason;
        ASSERT_TRUE(OsWindow::startVideo(reason)) << reason;
        WindowItems items;
        GuiSettings settings {&items.model};
        auto window = std::make_unique<MainWindow>(&settings);
        InputState::process().cursorHideAllowed = !c.hideAllowed;
        ASSERT_TRUE(window->loadWindowSizes("Remote session test", reason)) << reason;
        EXPECT_TRUE(InputState::process().cursorWarpWorks);
        EXPECT_EQ(InputState::process().cursorHideAllowed, c.hideAllowed);
        window->close();
        window.reset();
        OsWindow::stopVideo();
    }
    InputState::process().cursorHideAllowed = true;
}

// A new title waits for the window's next paint message, not for a frame step alone, and the paint
// takes it; a title longer than the buffer's 255 bytes is cut before the character that would not
// fit whole.
TEST_F(WindowSettingsTest, ATitleWaitsForThePaintAndFitsItsBuffer)
{
    EXPECT_STREQ(window_->titleBuffer(), "Window settings test");
    EXPECT_FALSE(window_->titlePending());
    std::string longTitle;
    for (int i = 0; i < 100; ++i)
        longTitle += "\xE2\x82\xAC"; // the euro sign, three bytes
    const struct {
        std::string title;
        std::string kept;
    } cases[] = {
        {"Zorvik Rurez - Morning", "Zorvik Rurez - Morning"},
        {std::string(300, 'a'), std::string(255, 'a')},
        {longTitle, longTitle.substr(0, 255)},        // 85 whole signs are 255 bytes
        {"a" + longTitle, "a" + longTitle.substr(0, 252)}, // the 85th sign would not fit whole
        {"", ""},
    };
    for (const auto& c : cases) {
        window_->setTitle(c.title);
        EXPECT_TRUE(window_->titlePending()) << c.kept;
        window_->runFrame();
        EXPECT_TRUE(window_->titlePending()) << "a frame step alone applies no title";
        window_->paintMessage();
        EXPECT_FALSE(window_->titlePending()) << c.kept;
        EXPECT_EQ(std::string(window_->titleBuffer()), c.kept);
    }
}

// Every frame begins with the window's size: the client size is put into its items in 96-dpi
// units whatever else wrote them, and a window smaller than its content's minimum (the content
// grew without a resize) is made as large as the content needs before the frame lays it out.
TEST_F(WindowSettingsTest, AFrameStoresTheClientSizeAndGrowsTheWindowToTheContentMinimum)
{
    MinimumRoot root;
    window_->setRoot(&root);
    window_->runFrame();
    const Size start = window_->clientSize();
    ASSERT_GT(start.width, 0);

    // The items say what the window is, also after a value written from elsewhere.
    items_.item(HostWindow::kClientWidth)->setIntValue(2000);
    items_.item(HostWindow::kClientHeight)->setIntValue(2000);
    window_->runFrame();
    EXPECT_EQ(items_.value(HostWindow::kClientWidth), start.width);
    EXPECT_EQ(items_.value(HostWindow::kClientHeight), start.height);

    // The content now needs more than the window has (within the screen's work area).
    const OsRect work = OsWindow::displayWorkArea(0);
    root.minimum = Size {std::min(start.width + 40, work.width), std::min(start.height + 30, work.height)};
    ASSERT_TRUE(root.minimum.width > start.width || root.minimum.height > start.height) << "the screen is too small";
    window_->runFrame();
    OsEvent e;
    while (os_nextEvent(e, 0))
        window_->handleEvent(e);
    window_->runFrame();
    EXPECT_EQ(window_->clientSize().width, std::max(start.width, root.minimum.width));
    EXPECT_EQ(window_->clientSize().height, std::max(start.height, root.minimum.height));
    window_->setRoot(nullptr);
}

// A frame request the window system does not take (its event queue is full) is told; the
// window goes on and takes the next request.
TEST_F(WindowSettingsTest, AFrameRequestTheWindowSystemRefusesIsTold)
{
    int queued = 0;
    while (queued < 200000 && os_wakeGui(WAKE_FRAME, 0))
        ++queued;
    ASSERT_LT(queued, 200000) << "the queue took every request";
    testing::internal::CaptureStderr();
    window_->triggerRedraw();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("Check failed:\n\tAt: Trigger window redraw\n\tWith error: ", 0), 0u) << said;
    OsEvent e;
    while (os_nextEvent(e, 0)) {
    }
    testing::internal::CaptureStderr();
    window_->triggerRedraw();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// On activation the window reads where the pointer is: a pointer over no part of the window is
// simply none, while a window the system cannot be asked about says it could not tell.
TEST_F(WindowSettingsTest, APointerThatCannotBeFoundOnActivationIsTold)
{
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "pointer outside the open window" : "window closed");
        if (!open)
            window_->close();
        testing::internal::CaptureStderr();
        window_->resyncInputState();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("Could not fetch mouse location\n") != std::string::npos, !open) << said;
        EXPECT_EQ(window_->inputState().pointerPosition, kNoPoint);
    }
}

// The pointer found on activation counts only within the screen root's area: a root whose size
// policy keeps it smaller than the client leaves the rest of the client outside.
TEST_F(WindowSettingsTest, APointerOutsideTheRootsAreaOnActivationIsNone)
{
    struct SmallRoot : RootView {
        Size layout(Size c) override { return Size {c.width / 2, c.height / 2}; }
        void draw(ImageSurface&, bool) override {}
        bool deliver(WindowEventKind) override { return false; }
    } root;
    window_->setRoot(&root);
    window_->runFrame();
    const Size client = window_->clientSize();
    ASSERT_GT(client.width, 4);
    ASSERT_GT(client.height, 4);
    const struct {
        int32_t x, y;
        bool inside;
    } cases[] = {
        {0, 0, true},
        {client.width / 2 - 1, client.height / 2 - 1, true},
        {client.width / 2, 0, false},
        {0, client.height / 2, false},
        {client.width - 1, client.height - 1, false},
    };
    for (const auto& c : cases) {
        window_->resyncInputState(true, c.x, c.y);
        const Point expected = c.inside ? Point {c.x, c.y} : kNoPoint;
        EXPECT_EQ(window_->inputState().pointerPosition, expected) << c.x << "," << c.y;
    }
    window_->setRoot(nullptr);
}

// A window is closed before it goes; one that is still open when destroyed says so (its owner
// skipped the close) and is closed then.
TEST_F(WindowSettingsTest, AWindowDestroyedOpenSaysItShouldHaveBeenClosed)
{
    for (const bool closeFirst : {false, true}) {
        SCOPED_TRACE(closeFirst ? "closed first" : "destroyed open");
        auto window = std::make_unique<HostWindow>(&settings_);
        std::string reason;
        ASSERT_TRUE(window->loadWindowSizes("Teardown test", reason)) << reason;
        if (closeFirst)
            window->close();
        testing::internal::CaptureStderr();
        window.reset();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("Window destroy/cleanup should have happened earlier\n") != std::string::npos, !closeFirst)
            << said;
    }
}

// Only a window opened to its end is told that it closes: a window whose open stopped after its
// OS window was made is closed without it.
TEST_F(WindowSettingsTest, AWindowWhoseOpenStoppedIsNotToldItCloses)
{
    struct StoppingWindow : HostWindow {
        using HostWindow::HostWindow;
        int closedCalls = 0;
        void onWindowCreated() override { throw std::runtime_error("open stops here"); }
        void onWindowClosed() override { ++closedCalls; }
        bool opened() const { return created(); }
    };
    StoppingWindow window(&settings_);
    std::string reason;
    EXPECT_THROW(window.loadWindowSizes("Stopped open", reason), std::runtime_error);
    EXPECT_FALSE(window.opened());
    window.close();
    EXPECT_EQ(window.closedCalls, 0);
}

// A fault on the way of one event ends that event only: it is reported as an error of the event
// handler, and the window takes the next event as usual.
TEST_F(WindowSettingsTest, AFaultWhileHandlingAnEventIsReportedAndTheWindowGoesOn)
{
    struct ThrowingRoot : RootView {
        int delivered = 0;
        Size layout(Size c) override { return c; }
        void draw(ImageSurface&, bool) override {}
        bool deliver(WindowEventKind) override
        {
            if (++delivered == 1)
                throw std::runtime_error("a widget lost its way");
            return true;
        }
    } root;
    window_->setRoot(&root);
    MessageChannel::process().clearPending();
    OsEvent press;
    press.type = OsEvent::Type::ButtonDown;
    press.button = 1;
    press.x = 10;
    press.y = 10;
    window_->handleEvent(press);
    ASSERT_GE(root.delivered, 1);
    EXPECT_TRUE(MessageChannel::process().errorFlag());
    EXPECT_NE(MessageChannel::process().text().find("Window event handler"), std::string::npos)
        << MessageChannel::process().text();
    OsEvent release = press;
    release.type = OsEvent::Type::ButtonUp;
    window_->handleEvent(release);
    EXPECT_GT(root.delivered, 1) << "the window took no event after the fault";
    window_->setRoot(nullptr);
    MessageChannel::process().clearPending();
}

// The end of a touch reaches the widgets as the release of the button it left held (its own
// release lost), and as nothing once that button is up.
TEST_F(WindowSettingsTest, TheEndOfATouchReleasesTheButtonItLeftHeld)
{
    struct Recorder : RootView {
        std::vector<WindowEventKind> kinds;
        Size layout(Size c) override { return c; }
        void draw(ImageSurface&, bool) override {}
        bool deliver(WindowEventKind kind) override
        {
            kinds.push_back(kind);
            return true;
        }
    } root;
    window_->setRoot(&root);
    OsEvent press;
    press.type = OsEvent::Type::ButtonDown;
    press.button = 1;
    press.x = 10;
    press.y = 10;
    window_->handleEvent(press);
    OsEvent up;
    up.type = OsEvent::Type::PointerUp;
    root.kinds.clear();
    window_->handleEvent(up);
    EXPECT_NE(std::find(root.kinds.begin(), root.kinds.end(), EVENT_LEFT_RELEASE), root.kinds.end());
    EXPECT_EQ(window_->inputState().leftPressPoint, kNoPoint);
    root.kinds.clear();
    window_->handleEvent(up);
    EXPECT_TRUE(root.kinds.empty()) << "nothing is held any more";
    window_->setRoot(nullptr);
}

// The window looks again at what is held when it becomes active, not when it loses the focus: a
// button pressed in the window and let go elsewhere stays held while another window has the
// focus and comes back as its release on activation, so no widget keeps it held.
TEST_F(WindowSettingsTest, ALeftButtonLetGoElsewhereIsReleasedOnActivationNotOnDeactivation)
{
    struct Recorder : RootView {
        std::vector<WindowEventKind> kinds;
        Size layout(Size c) override { return c; }
        void draw(ImageSurface&, bool) override {}
        bool deliver(WindowEventKind kind) override
        {
            kinds.push_back(kind);
            return true;
        }
    } root;
    window_->setRoot(&root);
    OsEvent press;
    press.type = OsEvent::Type::ButtonDown;
    press.button = 1;
    press.x = 10;
    press.y = 10;
    window_->handleEvent(press);
    ASSERT_NE(window_->inputState().leftPressPoint, kNoPoint);
    root.kinds.clear();
    OsEvent change;
    change.type = OsEvent::Type::FocusLost;
    window_->handleEvent(change); // no button is held any more
    EXPECT_TRUE(root.kinds.empty()) << "losing the focus dispatched " << root.kinds.size() << " events";
    EXPECT_NE(window_->inputState().leftPressPoint, kNoPoint);
    change.type = OsEvent::Type::FocusGained;
    window_->handleEvent(change);
    EXPECT_NE(std::find(root.kinds.begin(), root.kinds.end(), EVENT_LEFT_RELEASE), root.kinds.end());
    EXPECT_EQ(window_->inputState().leftPressPoint, kNoPoint);
    window_->setRoot(nullptr);
    OsEvent e;
    while (os_nextEvent(e, 0)) {
    }
}

// What the window stores is a change of the user's: the items take it within their ranges, and
// the model hears that its parameter set is due and that the settings wait for the autosave.
TEST_F(WindowSettingsTest, PlacementModesAndClientSizeAreStoredAsChangesOfTheUser)
{
    CountingModel& model = items_.model;
    EXPECT_GT(model.parsetUpdates.load(), 0) << "the start mode's state brings the parameter set up to date";

    // A size the window manager gave: the client size in its items, the size and position too.
    const int before = model.marks();
    OsEvent resized;
    resized.type = OsEvent::Type::Resized;
    resized.x = 700;
    resized.y = 500;
    window_->handleEvent(resized);
    EXPECT_EQ(items_.value(HostWindow::kClientWidth), 700);
    EXPECT_EQ(items_.value(HostWindow::kClientHeight), 500);
    EXPECT_GT(model.dirty, 0);
    EXPECT_GT(model.autosaveSignals, 0);
    EXPECT_GT(model.marks(), before);

    // A client size below its item's range is refused and tells the model nothing.
    const int beforeSmall = model.marks();
    resized.x = 200;
    resized.y = 500;
    window_->handleEvent(resized);
    EXPECT_EQ(items_.value(HostWindow::kClientWidth), 700) << "below the minimum of 320";

    // F11: the fullscreen switch flips as the user's change, and the state is stored with the mode.
    const int parsetBefore = model.parsetUpdates.load();
    ASSERT_TRUE(window_->toggleFullscreen());
    EXPECT_EQ(items_.value(HostWindow::kFullscreen), 1);
    EXPECT_GT(model.marks(), beforeSmall);
    window_->runFrame();
    EXPECT_EQ(window_->modes().mode(), MODE_FULLSCREEN);
    EXPECT_GT(model.parsetUpdates.load(), parsetBefore) << "the new mode's state updates the parameter set";
    ASSERT_TRUE(window_->toggleFullscreen());
    window_->runFrame();
    EXPECT_EQ(window_->modes().mode(), MODE_NORMAL);

    // A switch the GUI override blocks refuses the key: nothing changes.
    items_.item(HostWindow::kFullscreen)->setOverrideEditable(false);
    EXPECT_FALSE(window_->toggleFullscreen());
    window_->runFrame();
    EXPECT_EQ(window_->modes().mode(), MODE_NORMAL);
}

// The placement goes to the instance's copy before the items are set: a size the width item
// refuses still reaches the copy, and the item keeps its value. So does a client size.
TEST_F(OffscreenVideo, TheStoredPlacementReachesTheCopyAlsoWhenTheItemRefusesIt)
{
    WindowItems items(500);
    GuiSettings settings(&items.model);
    std::string reason;
    ASSERT_TRUE(OsWindow::startVideo(reason)) << reason;
    auto window = std::make_unique<MainWindow>(&settings);
    std::vector<float> widths;
    std::vector<std::pair<float, float>> clientSizes;
    HostWindowHooks hooks;
    hooks.sizeStored = [&](float width, float) { widths.push_back(width); };
    hooks.clientSizeStored = [&](float width, float height) { clientSizes.emplace_back(width, height); };
    window->setHooks(std::move(hooks));
    ASSERT_TRUE(window->loadWindowSizes("Window placement test", reason)) << reason;
    widths.clear();
    // The off-screen driver reports the window's size as it has it by then (the size asked for,
    // or the one it opened at); either lies above the width item's range.
    OsEvent resized;
    resized.type = OsEvent::Type::Resized;
    resized.x = 700;
    resized.y = 500;
    window->handleEvent(resized);
    ASSERT_EQ(widths.size(), 1u);
    EXPECT_GT(widths[0], 500.0f);
    EXPECT_EQ(items.value(HostWindow::kWidth), 900) << "the item refuses a width above its range";

    // A client width below its item's range of 320 and more.
    const int32_t clientWidthBefore = items.value(HostWindow::kClientWidth);
    clientSizes.clear();
    resized.x = 300;
    resized.y = 400;
    window->handleEvent(resized);
    ASSERT_EQ(clientSizes.size(), 1u);
    EXPECT_EQ(clientSizes[0], std::make_pair(300.0f, 400.0f));
    EXPECT_EQ(items.value(HostWindow::kClientWidth), clientWidthBefore) << "the item refuses it";
    EXPECT_EQ(items.value(HostWindow::kClientHeight), 400);
    window->close();
    window.reset();
    OsWindow::stopVideo();
}

// Hiding the window tells the instance (which saves its settings then); showing it does not.
// The GUI thread runs where the placement of the GUI threads says.
TEST_F(OffscreenVideo, GuiHostTellsOfAHiddenWindowAndPlacesTheGuiThread)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    int last = CPU_SETSIZE - 1;
    while (last > 0 && !CPU_ISSET(last, &allowed))
        --last;
    if (last >= 32 || CPU_COUNT(&allowed) < 2)
        GTEST_SKIP() << "no second processor among the first 32 to place the threads on";

    WindowItems items;
    GuiHostSetup setup;
    setup.model = &items.model;
    setup.title = "GUI host test";
    int hidden = 0;
    setup.guiHidden = [&hidden] { ++hidden; };
    setup.guiPlacement = [last](CpuPlacement& placement) {
        placement = CpuPlacement {last, 0xFFFFFFFF, true};
        return true;
    };
    {
        GuiHost host(setup);
        std::string reason;
        ASSERT_TRUE(host.prepare(reason) && host.open(reason)) << reason;
        host.window()->modes().applyWindowMode(true);
        host.window()->modes().applyWindowMode(true);
        EXPECT_EQ(hidden, 0) << "changes between shown modes hide nothing";
        host.window()->modes().minimiseFromSystem();
        EXPECT_EQ(hidden, 1);

        host.pumpEvents();
        auto only = [last](int tid) {
            cpu_set_t set;
            CPU_ZERO(&set);
            return sched_getaffinity(tid, sizeof set, &set) == 0 && CPU_COUNT(&set) == 1 && CPU_ISSET(last, &set);
        };
        EXPECT_TRUE(only(0)) << "the GUI thread";
        host.stop();
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
}

// The GUI thread outlives its window: a window opened again after a stop knows where the thread
// was placed, so a placement back to "Any" reaches the thread and it runs on every processor again.
TEST_F(OffscreenVideo, AWindowOpenedAgainTakesTheGuiThreadBackToAnyProcessor)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    int last = CPU_SETSIZE - 1;
    while (last > 0 && !CPU_ISSET(last, &allowed))
        --last;
    if (last >= 32 || CPU_COUNT(&allowed) < 2)
        GTEST_SKIP() << "no second processor among the first 32 to place the threads on";

    GuiHostSetup setup;
    setup.title = "GUI host placement test";
    CpuPlacement wanted {last, 0xFFFFFFFF, true};
    setup.guiPlacement = [&wanted](CpuPlacement& placement) {
        placement = wanted;
        return true;
    };
    auto processors = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        sched_getaffinity(0, sizeof set, &set);
        return CPU_COUNT(&set);
    };
    {
        GuiHost host(setup);
        std::string reason;
        ASSERT_TRUE(host.prepare(reason) && host.open(reason)) << reason;
        host.pumpEvents();
        EXPECT_EQ(processors(), 1) << "pinned";
        host.stop();
        wanted = CpuPlacement {};
        ASSERT_TRUE(host.prepare(reason) && host.open(reason)) << reason;
        host.pumpEvents();
        EXPECT_EQ(processors(), CPU_COUNT(&allowed)) << "back on every processor";
        host.stop();
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
}

// A fault in the GUI thread's own part of the window's event handling (taking the instance's
// placement, starting a frame) ends that part only: it is reported as a fault of the window's
// event handler, the pump returns as usual and the window goes on.
TEST_F(OffscreenVideo, AFaultInThePumpsOwnWorkIsReportedAndTheWindowGoesOn)
{
    const struct {
        const char* what;
        bool placementThrows;
        bool frameThrows;
        int framesEnded; // after the first pump
    } cases[] = {
        {"the placement", true, false, 1},
        {"the frame's start", false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GuiHostSetup setup;
        setup.title = "GUI host fault test";
        int placements = 0, framesEnded = 0;
        bool frameThrown = false;
        setup.guiPlacement = [&](CpuPlacement&) -> bool {
            if (c.placementThrows && ++placements == 1)
                throw std::runtime_error("no placement today");
            return false;
        };
        setup.frameStarts = [&] {
            if (c.frameThrows && !frameThrown) {
                frameThrown = true;
                throw std::runtime_error("no frame today");
            }
        };
        setup.frameEnds = [&framesEnded] { ++framesEnded; };
        GuiHost host(setup);
        std::string reason;
        ASSERT_TRUE(host.prepare(reason) && host.open(reason)) << reason;
        MessageChannel::process().clearPending();
        testing::internal::CaptureStderr();
        EXPECT_NO_THROW(host.pumpEvents()); // the first frame is due at once
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(MessageChannel::process().errorFlag());
        EXPECT_NE(MessageChannel::process().text().find("Window event handler"), std::string::npos)
            << MessageChannel::process().text();
        EXPECT_EQ(framesEnded, c.framesEnded);
        EXPECT_NO_THROW(host.pumpEvents());
        EXPECT_TRUE(host.window()->isOpen());
        MessageChannel::process().clearPending();
        host.stop();
    }
}

// The frames come at the pace the instance's runner gives (from its display capture's frame
// rate), whatever the Framerate setting shows before it is committed (25 here, a 40 ms pace); without
// a pace from the instance, every 30 ms.
TEST_F(OffscreenVideo, TheFramePaceIsTheRunnersAndNotTheFramerateSetting)
{
    TreeTestModel model;
    TreeTestPage page {[](SettingsTree& t, WalkFrame& f) { windowNumber(t, f, 7167, 0.5f, 250, 25); }};
    TreePages pages;
    pages.overview = &page;
    SettingsTree tree(&model, nullptr, pages);
    model.tree = &tree;
    ASSERT_NE(model.floatItemById(7167), nullptr);

    const struct {
        bool paced;
        int pace;
        int interval;
    } cases[] = {{true, 16, 16}, {true, 2000, 2000}, {false, 0, 30}};
    for (const auto& c : cases) {
        GuiHostSetup setup;
        setup.model = &model;
        setup.title = "GUI host frame pace test";
        if (c.paced)
            setup.frameInterval = [&c] { return c.pace; };
        GuiHost host(setup);
        std::string reason;
        ASSERT_TRUE(host.prepare(reason) && host.open(reason)) << reason;
        host.pumpEvents(); // the first frame is due at once
        EXPECT_EQ(host.frameInterval(), c.interval) << c.pace;
        host.stop();
    }
}

// The close button and the window system's quit only ask the close question: with no question to
// ask (a model without either, or no model at all) the window stays open and the program goes on.
TEST_F(OffscreenVideo, TheCloseButtonWithNoQuestionToAskLeavesTheWindowOpen)
{
    WindowItems items;
    for (ItemHost* model : {static_cast<ItemHost*>(&items.model), static_cast<ItemHost*>(nullptr)}) {
        SCOPED_TRACE(model != nullptr ? "a model without the close questions" : "no model");
        GuiHostSetup setup;
        setup.model = model;
        setup.title = "GUI host test";
        int quitsAsked = 0;
        setup.quitAsked = [&quitsAsked] { ++quitsAsked; };
        GuiHost host(setup);
        std::string reason;
        ASSERT_TRUE(host.prepare(reason) && host.open(reason)) << reason;
        for (const OsEvent::Type type : {OsEvent::Type::CloseRequest, OsEvent::Type::Quit}) {
            OsEvent close;
            close.type = type;
            host.window()->handleEvent(close);
        }
        host.pumpEvents();
        EXPECT_FALSE(host.quitRequested());
        EXPECT_EQ(quitsAsked, 0) << "the instance was told that the program is to end";
        EXPECT_TRUE(host.window()->isOpen());
        host.stop();
    }
}

namespace {

// The close question whose raising settles the remembered answer itself (as the pass that runs
// after a bound action takes a pending change of it): the answer it leaves is the one that counts.
class SettlingQuestion : public BeginItem {
public:
    SettlingQuestion(SettingsTree& t, int64_t settled)
        : BeginItem(t.model(), t.itemData(), PARAM_WARNING_CLOSE, "Close warning"), tree_(t), settled_(settled)
    {
    }
    void trigger(bool on) override
    {
        BeginItem::trigger(on);
        if (on)
            tree_.itemById(PARAM_close_dontshow)->setIntValue(settled_);
    }

private:
    SettingsTree& tree_;
    int64_t settled_;
};

// A model with the close question's remembered answer, and the question when asked for.
class CloseQuestionItems {
public:
    CloseQuestionItems(bool withQuestion, int64_t before, int64_t settled)
        : withQuestion_(withQuestion), before_(before), settled_(settled)
    {
        pages.overview = &page;
        tree = std::make_unique<SettingsTree>(&model, nullptr, pages);
        model.tree = tree.get();
    }
    bool withQuestion_;
    int64_t before_, settled_;
    CountingModel model;
    TreeTestPage page {[this](SettingsTree& t, WalkFrame& f) {
        I::toggle(t, f, HostWindow::kMinimiseToTray, "Window", "To tray");
        I::toggle(t, f, PARAM_close_dontshow, "Close warning", "Always close", before_ != 0);
        if (withQuestion_)
            t.addItem(new SettlingQuestion(t, settled_), f);
    }};
    TreePages pages;
    std::unique_ptr<SettingsTree> tree;
};

} // namespace

// The tray's Exit raises the close question first and then looks at the remembered answer: "always
// close" ends the program, any other answer brings the window back with the question on it. A
// model without the question ends the program at once.
TEST_F(OffscreenVideo, TheTraysExitTakesTheRememberedAnswerAsTheQuestionLeavesIt)
{
    const struct {
        const char* what;
        bool withQuestion;
        int64_t before, settled;
        bool quits;
    } cases[] = {
        {"asked, then set to always close", true, 0, 1, true},
        {"always close, then set to ask", true, 1, 0, false},
        {"always asks", true, 0, 0, false},
        {"always closes", true, 1, 1, true},
        {"no question to ask with", false, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CloseQuestionItems items(c.withQuestion, c.before, c.settled);
        ASSERT_EQ(items.tree->itemById(PARAM_close_dontshow)->currentValue(), c.before);
        GuiHostSetup setup;
        setup.model = &items.model;
        setup.title = "GUI host test";
        int quitsAsked = 0;
        setup.quitAsked = [&quitsAsked] { ++quitsAsked; };
        GuiHost host(setup);
        std::string reason;
        ASSERT_TRUE(host.prepare(reason) && host.open(reason)) << reason;
        host.window()->modes().minimiseFromSystem(false);
        ASSERT_EQ(host.window()->modes().mode(), MODE_MINIMISED);
        os_wakeGui(WAKE_TRAY, TrayIcon::kCommandExit);
        for (int i = 0; i < 100 && !host.quitRequested() && host.window()->modes().mode() == MODE_MINIMISED; ++i)
            host.pumpEvents();
        EXPECT_EQ(host.quitRequested(), c.quits);
        EXPECT_EQ(quitsAsked, c.quits ? 1 : 0);
        if (!c.quits) {
            EXPECT_EQ(host.window()->modes().mode(), MODE_NORMAL) << "the window with the question stayed away";
        }
        host.stop();
    }
}

namespace {

// Takes a window to the tray and back on a desktop with a tray (one of the test's own) or without
// one, counting the refreshes of the read-outs; says what did not hold ("" when all did).
std::string trayWalk(bool withTray)
{
    std::string wrong;
    auto check = [&wrong](bool held, const char* what) {
        if (!held)
            wrong += std::string(wrong.empty() ? "" : "; ") + what;
    };
    std::unique_ptr<FakeTrayHost> tray;
    if (withTray) {
        tray = std::make_unique<FakeTrayHost>();
        if (!tray->ready())
            return "the test's tray did not start";
    } else {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    }
    WindowItems items;
    GuiHostSetup setup;
    setup.model = &items.model;
    setup.title = "GUI host test";
    int refreshed = 0;
    setup.trayChanged = [&refreshed] { ++refreshed; };
    // The window state the instance keeps: shown, in the tray, the window.
    struct {
        bool shown = false;
        bool tray = false;
        const void* window = nullptr;
    } state;
    // Whether the tray icon was still there when the stop first told that the window is not shown.
    GuiHost* stopping = nullptr;
    int trayAtStop = -1;
    setup.windowState = [&state, &stopping, &trayAtStop](bool shown, bool tray, const void* window) {
        state = {shown, tray, window};
        if (stopping != nullptr && !shown && trayAtStop < 0)
            trayAtStop = stopping->tray() != nullptr ? 1 : 0;
    };
    int tickerStarts = 0;
    setup.frameTickerStarted = [&tickerStarts] { ++tickerStarts; };
    GuiHost host(setup);
    check(tickerStarts == 0, "the GUI counted as attached before the start");
    std::string reason;
    if (!(host.prepare(reason) && host.open(reason)))
        return "no window: " + reason;
    check(tickerStarts == 1, "the frame ticker's start was not told once");
    check(state.shown && !state.tray && state.window == host.window(), "an open window counts as shown");
    const int there = withTray ? 1 : 0;
    const int back = withTray ? 2 : 0;
    host.window()->modes().applyWindowMode(true);
    host.window()->modes().applyWindowMode(true);
    check(refreshed == 0, "changes between shown modes refreshed");
    host.window()->modes().minimiseFromSystem(true);
    check(host.inTray() == withTray, "in the tray exactly when there is one");
    check(state.tray == withTray && !state.shown, "the state follows the window into the tray");
    check(refreshed == there, "one refresh on the way to the tray, none without one");
    host.window()->modes().minimiseFromSystem(true);
    check(refreshed == there, "a second minimise refreshed again");
    host.window()->modes().applyWindowMode(true);
    check(!host.inTray(), "the window is back");
    check(state.shown && !state.tray, "the state follows the window back");
    check(refreshed == back, "one refresh on the way back from the tray, none from the task bar");
    host.window()->modes().applyWindowMode(true);
    check(refreshed == back, "a shown window refreshed again");
    if (withTray)
        check(tray->registered() == 1, "the icon went to the tray once");
    const bool hadTray = host.tray() != nullptr;
    stopping = &host;
    host.stop();
    check(!state.shown && !state.tray && state.window == nullptr, "a closed window is neither shown nor kept");
    check(trayAtStop == (hadTray ? 1 : 0), "the window stopped counting as shown before its tray icon went");
    return wrong;
}

// Takes a window of an instance without a bypass setting to the tray and uses the tray's Bypass
// twice; says what did not hold ("" when all did).
std::string trayBypassWithoutSettingWalk()
{
    std::string wrong;
    auto check = [&wrong](bool held, const char* what) {
        if (!held)
            wrong += std::string(wrong.empty() ? "" : "; ") + what;
    };
    FakeTrayHost tray;
    if (!tray.ready())
        return "the test's tray did not start";
    GuiHostSetup setup;
    setup.title = "GUI host test";
    bool bypassed = false;
    std::vector<bool> bypassSet;
    setup.processorBypassed = [&bypassed] { return bypassed; };
    setup.bypassSet = [&bypassSet, &bypassed](bool on) {
        bypassSet.push_back(on);
        bypassed = on;
    };
    GuiHost host(setup);
    std::string reason;
    if (!(host.prepare(reason) && host.open(reason)))
        return "no window: " + reason;
    host.window()->modes().minimiseFromSystem(true);
    check(host.inTray(), "in the tray");
    for (const bool expected : {true, false}) {
        const std::size_t before = bypassSet.size();
        os_wakeGui(WAKE_TRAY, TrayIcon::kCommandBypass);
        for (int i = 0; i < 100 && bypassSet.size() == before; ++i)
            host.pumpEvents();
        check(bypassSet.size() == before + 1, "the tray's Bypass did not set the processor's switch");
        check(!bypassSet.empty() && bypassSet.back() == expected, "the tray's Bypass did not flip the processor's switch");
    }
    host.stop();
    return wrong;
}

// Changes the Bypass setting under a shown window, and the processor's switch behind its back;
// says what did not hold ("" when all did).
std::string bypassCopyWalk()
{
    std::string wrong;
    auto check = [&wrong](bool held, const char* what) {
        if (!held)
            wrong += std::string(wrong.empty() ? "" : "; ") + what;
    };
    WindowItems items;
    GuiHostSetup setup;
    setup.model = &items.model;
    setup.title = "GUI host test";
    bool bypassed = false;
    std::vector<bool> bypassSet;
    setup.processorBypassed = [&bypassed] { return bypassed; };
    setup.bypassSet = [&bypassSet, &bypassed](bool on) {
        bypassSet.push_back(on);
        bypassed = on;
    };
    GuiHost host(setup);
    std::string reason;
    if (!(host.prepare(reason) && host.open(reason)))
        return "no window: " + reason;
    HostWindow& window = *host.window();
    window.runFrame();
    check(bypassSet.empty(), "a switch that matches the setting was set");
    items.item(PARAM_Bypass)->setIntValue(1);
    window.runFrame();
    window.runFrame();
    check(bypassSet == std::vector<bool>{true}, "the setting's value was not copied into the switch once");
    // A new processor starts with its switch off: the next frame gives it the setting's value.
    bypassed = false;
    window.runFrame();
    check(bypassSet == (std::vector<bool>{true, true}), "a switch that lost the setting's value kept it lost");
    items.item(PARAM_Bypass)->setIntValue(0);
    window.runFrame();
    check(bypassSet == (std::vector<bool>{true, true, false}) && !bypassed, "the switch did not follow the setting off");
    host.stop();
    return wrong;
}

// Takes a window to the tray and back, and to the tray again and out through the tray's Exit (no
// close warning to ask with); says what did not hold ("" when all did).
std::string trayReturnWalk()
{
    std::string wrong;
    auto check = [&wrong](bool held, const char* what) {
        if (!held)
            wrong += std::string(wrong.empty() ? "" : "; ") + what;
    };
    FakeTrayHost tray;
    if (!tray.ready())
        return "the test's tray did not start";
    WindowItems items;
    GuiHostSetup setup;
    setup.model = &items.model;
    setup.title = "GUI host test";
    int refreshed = 0;
    setup.trayChanged = [&refreshed] { ++refreshed; };
    int quitsAsked = 0;
    setup.quitAsked = [&quitsAsked] { ++quitsAsked; };
    bool bypassed = false;
    std::vector<bool> bypassSet;
    setup.processorBypassed = [&bypassed] { return bypassed; };
    setup.bypassSet = [&bypassSet, &bypassed](bool on) {
        bypassSet.push_back(on);
        bypassed = on;
    };
    GuiHost host(setup);
    std::string reason;
    if (!(host.prepare(reason) && host.open(reason)))
        return "no window: " + reason;
    HostWindow& window = *host.window();
    window.modes().applyWindowMode(true);
    window.runFrame();
    window.runFrame();
    check(!window.framePainted(), "a frame with nothing new painted");

    window.modes().minimiseFromSystem(true);
    check(host.inTray(), "in the tray");
    window.modes().applyWindowMode(true);
    check(!host.inTray() && refreshed == 2, "back from the tray");
    check(window.framePainted(), "the window came back without its frame on the screen");

    window.modes().minimiseFromSystem(true);
    check(host.inTray() && host.tray()->added() && refreshed == 3, "in the tray again");
    // The tray's Bypass is the user's change, as the window's own switch makes it.
    for (const int64_t expected : {1, 0}) {
        const int dirtyBefore = items.model.dirty, autosavesBefore = items.model.autosaveSignals;
        const int parsetsBefore = items.model.parsetDue;
        os_wakeGui(WAKE_TRAY, TrayIcon::kCommandBypass);
        for (int i = 0; i < 100 && items.value(PARAM_Bypass) != expected; ++i)
            host.pumpEvents();
        check(items.value(PARAM_Bypass) == expected, "the tray's Bypass did not toggle the switch");
        check(items.model.dirty > dirtyBefore && items.model.autosaveSignals > autosavesBefore
                  && items.model.parsetDue > parsetsBefore,
              "the tray's Bypass left the settings unmarked for saving and the processing unasked");
        check(!bypassSet.empty() && bypassSet.back() == (expected != 0),
              "the tray's Bypass did not set the processor's switch to the setting's value");
    }
    check(bypassSet.size() == 2, "the processor's switch was not set once per Bypass");
    os_wakeGui(WAKE_TRAY, TrayIcon::kCommandExit);
    for (int i = 0; i < 100 && !host.quitRequested(); ++i)
        host.pumpEvents();
    check(host.quitRequested(), "Exit asked no one and did not quit");
    check(quitsAsked == 1, "Exit did not tell the instance that the program is to end");
    check(!host.tray()->added(), "the icon stayed");
    check(!host.inTray() && refreshed == 4, "Exit did not take the window out of the tray");
    host.stop();
    return wrong;
}

// Minimises a window, forced to the tray and not, while the instance has no processing object (a
// restart), then once it has one again; says what did not hold ("" when all did).
std::string trayDuringRestartWalk()
{
    std::string wrong;
    auto check = [&wrong](bool held, const char* what) {
        if (!held)
            wrong += std::string(wrong.empty() ? "" : "; ") + what;
    };
    FakeTrayHost tray;
    if (!tray.ready())
        return "the test's tray did not start";
    WindowItems items;
    GuiHostSetup setup;
    setup.model = &items.model;
    setup.title = "GUI host test";
    bool processor = false;
    setup.hasProcessor = [&processor] { return processor; };
    int refreshed = 0;
    setup.trayChanged = [&refreshed] { ++refreshed; };
    bool inTrayState = false;
    setup.windowState = [&inTrayState](bool, bool inTray, const void*) { inTrayState = inTray; };
    GuiHost host(setup);
    std::string reason;
    if (!(host.prepare(reason) && host.open(reason)))
        return "no window: " + reason;
    HostWindow& window = *host.window();
    for (const bool forced : {false, true}) {
        window.modes().applyWindowMode(true);
        window.modes().minimiseFromSystem(forced);
        check(window.modes().mode() == MODE_MINIMISED, "a minimise during a restart left the window's place");
        check(!host.inTray() && !inTrayState, "the window went to the tray during a restart");
        check(host.tray() != nullptr && !host.tray()->added(), "the icon went to the tray during a restart");
        check(refreshed == 0, "the read-outs were refreshed as for the tray");
        check(window.isOpen(), "the window closed");
    }
    window.modes().applyWindowMode(true);
    processor = true;
    window.modes().minimiseFromSystem(true);
    check(window.modes().mode() == MODE_TRAY && host.inTray(), "with its processing object back it went nowhere");
    for (int i = 0; i < 100 && tray.registered() == 0; ++i)
        host.pumpEvents();
    check(tray.registered() == 1, "the icon did not go to the tray once");
    host.stop();
    return wrong;
}

// Takes a window to the tray with full meters to show, and runs frames while the runner stops
// and after; says what did not hold ("" when all did).
std::string trayWhileStoppingWalk()
{
    std::string wrong;
    auto check = [&wrong](bool held, const char* what) {
        if (!held)
            wrong += std::string(wrong.empty() ? "" : "; ") + what;
    };
    FakeTrayHost tray;
    if (!tray.ready())
        return "the test's tray did not start";
    WindowItems items;
    GuiHostSetup setup;
    setup.model = &items.model;
    setup.title = "GUI host test";
    setup.trayLevels = [](TrayIcon::Levels& levels) {
        levels.input[0] = levels.input[1] = levels.output[0] = levels.output[1] = 1.0f;
        return true;
    };
    bool stopping = false;
    setup.runnerStopping = [&stopping] { return stopping; };
    GuiHost host(setup);
    std::string reason;
    if (!(host.prepare(reason) && host.open(reason)))
        return "no window: " + reason;
    HostWindow& window = *host.window();
    window.modes().minimiseFromSystem(true);
    check(host.inTray() && host.tray()->added(), "in the tray");
    auto picture = [&host] {
        const uint32_t* p = host.tray()->pixels();
        return std::vector<uint32_t>(p, p + TrayIcon::kSize * TrayIcon::kSize);
    };
    const std::vector<uint32_t> asAdded = picture();
    stopping = true;
    window.runFrame();
    check(picture() == asAdded, "the picture was drawn anew while the runner stops");
    stopping = false;
    window.runFrame();
    check(host.tray()->pixels()[16 * 3 + 13] == TrayIcon::columnColour(13),
          "the meters did not show once the runner runs");
    host.stop();
    return wrong;
}

// The window's status view and its tray menu, in the language in use: a language file the
// settings load before the window opens is there at once, one loaded while it is open reaches
// both at the next frame, and the standard language brings the English texts back. Says what
// did not hold ("" when all did).
std::string trayAndStatusLanguageWalk()
{
    std::string wrong;
    auto check = [&wrong](bool held, const std::string& what) {
        if (!held)
            wrong += (wrong.empty() ? "" : "; ") + what;
    };
    auto joined = [](const std::vector<std::string>& labels) {
        std::string all;
        for (const std::string& l : labels)
            all += "[" + l + "]";
        return all;
    };
    FakeTrayHost tray;
    if (!tray.ready())
        return "the test's tray did not start";
    ScratchFolder folder;
    folder.write("Nederlands.kpw", "Open {}={} openen\r\n"
                                   "Bypass processing=Verwerking overslaan\r\n"
                                   "Exit=Afsluiten\r\n"
                                   "The processing runs. Messages of the program appear here.=De verwerking loopt.\r\n"
                                   "Last input: none=Nog niets ingevoerd\r\n"
                                   "Point here=Wijs hier\r\n");
    const std::string english = "[Open Zorvik Rurez][About Zorvik Rurez][Bypass processing][Exit]";
    const std::string dutch = "[Zorvik Rurez openen][About Zorvik Rurez][Verwerking overslaan][Afsluiten]";
    WindowItems items;

    // What the window shows, with the language in use when it opens and with the one it then
    // takes; its status view's pixels and its tray menu.
    struct Look {
        std::vector<uint32_t> pixels;
        std::string menu;
    };
    auto look = [&](const char* later) {
        Look opened, after;
        GuiHostSetup setup;
        setup.model = &items.model;
        setup.title = "GUI host test";
        GuiHost host(setup);
        std::string reason;
        if (!(host.prepare(reason) && host.open(reason))) {
            check(false, "no window: " + reason);
            return std::pair<Look, Look> {};
        }
        HostWindow& window = *host.window();
        auto shown = [&](Look& l) {
            window.runFrame();
            window.runFrame();
            const ImageSurface& s = *window.backBuffer();
            l.pixels.assign(s.pixels(), s.pixels() + static_cast<size_t>(s.width()) * s.height());
        };
        shown(opened);
        window.modes().minimiseFromSystem(true);
        window.runFrame();
        opened.menu = joined(tray.menuLabels());
        if (later != nullptr) {
            // Taken while the icon is in the tray: its menu follows at the next frame, the view
            // once the window is back.
            items.tree->loadLanguageFile(folder.path(), later);
            window.runFrame();
            after.menu = joined(tray.menuLabels());
            window.modes().applyWindowMode(true);
            shown(after);
        }
        host.stop();
        return std::pair<Look, Look> {opened, after};
    };

    const auto [englishAtStart, dutchLater] = look("Nederlands");
    check(englishAtStart.menu == english, "the menu in English is " + englishAtStart.menu);
    check(dutchLater.menu == dutch, "the menu after the language came is " + dutchLater.menu);
    check(!englishAtStart.pixels.empty() && dutchLater.pixels != englishAtStart.pixels,
          "the status view stayed English");
    const auto [dutchAtStart, englishLater] = look("");
    check(dutchAtStart.menu == dutch, "the menu of a window opened in the language is " + dutchAtStart.menu);
    check(dutchAtStart.pixels == dutchLater.pixels,
          "the status view opened in the language differs from the one that took it");
    check(englishLater.menu == english, "the menu back in the standard language is " + englishLater.menu);
    check(englishLater.pixels == englishAtStart.pixels, "the status view did not come back to English");
    return wrong;
}

} // namespace

// The settings' read-outs are refreshed on the way to the tray and back, and on no other change
// of the window's mode. A desktop without a tray minimises the window instead: nothing to refresh.
// The session bus library takes the bus address once per process, so each desktop is walked in a
// process of its own.
TEST_F(OffscreenVideo, GuiHostRefreshesTheReadOutsOnlyOnTheWayToAndFromTheTray)
{
    if (::access("/usr/bin/dbus-daemon", X_OK) != 0)
        GTEST_SKIP() << "no session bus can start here (dbus-daemon)";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool withTray : {true, false}) {
        SCOPED_TRACE(withTray ? "a desktop with a tray" : "a desktop without one");
        EXPECT_EXIT(
            {
                const std::string wrong = trayWalk(withTray);
                std::fprintf(stderr, "%s\n", wrong.empty() ? "all held" : wrong.c_str());
                std::_Exit(wrong.empty() ? 0 : 1);
            },
            testing::ExitedWithCode(0), "all held");
    }
}

// Back from the tray, the window shows its whole frame at once; the tray's Exit takes the window
// out of the tray (the read-outs refreshed, the icon gone) before the program ends.
TEST_F(OffscreenVideo, TheWindowLeavesTheTrayWithItsFrameShownAndExitLeavesItToo)
{
    if (::access("/usr/bin/dbus-daemon", X_OK) != 0)
        GTEST_SKIP() << "no session bus can start here (dbus-daemon)";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string wrong = trayReturnWalk();
            std::fprintf(stderr, "%s\n", wrong.empty() ? "all held" : wrong.c_str());
            std::_Exit(wrong.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "all held");
}

// The host window copies the Bypass setting's current value into the processor's switch.
TEST_F(OffscreenVideo, TheProcessorsBypassSwitchFollowsTheSetting)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string wrong = bypassCopyWalk();
            std::fprintf(stderr, "%s\n", wrong.empty() ? "all held" : wrong.c_str());
            std::_Exit(wrong.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "all held");
}

// Without a bypass setting the tray's Bypass flips the processor's switch itself.
TEST_F(OffscreenVideo, TheTraysBypassFlipsTheProcessorsSwitchWithoutASetting)
{
    if (::access("/usr/bin/dbus-daemon", X_OK) != 0)
        GTEST_SKIP() << "no session bus can start here (dbus-daemon)";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string wrong = trayBypassWithoutSettingWalk();
            std::fprintf(stderr, "%s\n", wrong.empty() ? "all held" : wrong.c_str());
            std::_Exit(wrong.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "all held");
}

// A minimise while the instance has no processing object (during a restart) leaves the window
// minimised where it is, forced to the tray or not: no tray, no icon, no refresh.
TEST_F(OffscreenVideo, AMinimiseDuringARestartLeavesTheWindowWhereItIs)
{
    if (::access("/usr/bin/dbus-daemon", X_OK) != 0)
        GTEST_SKIP() << "no session bus can start here (dbus-daemon)";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string wrong = trayDuringRestartWalk();
            std::fprintf(stderr, "%s\n", wrong.empty() ? "all held" : wrong.c_str());
            std::_Exit(wrong.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "all held");
}

// While the runner stops, the frames leave the tray picture as it is; a running one draws it.
TEST_F(OffscreenVideo, TheTrayPictureStaysAsItIsWhileTheRunnerStops)
{
    if (::access("/usr/bin/dbus-daemon", X_OK) != 0)
        GTEST_SKIP() << "no session bus can start here (dbus-daemon)";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string wrong = trayWhileStoppingWalk();
            std::fprintf(stderr, "%s\n", wrong.empty() ? "all held" : wrong.c_str());
            std::_Exit(wrong.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "all held");
}

// Without the storage for its tray icon the window opens all the same, after the allocation
// message, and has no icon: a minimise to the tray minimises it. The start's aligned allocations
// are failed one at a time, in their order, until the failing one is the icon's.
TEST_F(OffscreenVideo, WithoutStorageForTheTrayIconTheWindowGoesOnWithoutOne)
{
    WindowItems items;
    GuiHostSetup setup;
    setup.model = &items.model;
    setup.title = "GUI host test";
    const std::string message = "Memory allocation of size " + std::to_string(sizeof(TrayIcon)) + " failed.\n";
    bool found = false;
    for (long succeeding = 0; succeeding < 16 && !found; ++succeeding) {
        GuiHost host(setup);
        std::string reason;
        testing::internal::CaptureStderr();
        fail_aligned_allocation_after(succeeding);
        const bool started = host.prepare(reason) && host.open(reason);
        fail_aligned_allocation_after(-1);
        const std::string said = testing::internal::GetCapturedStderr();
        if (started && host.tray() == nullptr) {
            found = true;
            EXPECT_NE(said.find(message), std::string::npos) << said;
            EXPECT_TRUE(host.window()->isOpen());
            host.window()->modes().minimiseFromSystem(true);
            EXPECT_FALSE(host.inTray());
            EXPECT_TRUE(host.window()->isOpen()) << "the window is minimised, not closed";
            host.window()->modes().applyWindowMode(true);
            EXPECT_FALSE(host.inTray());
        }
        host.stop();
    }
    EXPECT_TRUE(found) << "no start went on without its tray icon";
}

// The tray menu and the status view the window shows before its screen is built are in the
// language in use, whether it was there when the window opened or came later.
TEST_F(OffscreenVideo, TheTrayMenuAndTheStatusViewFollowTheLanguage)
{
    if (::access("/usr/bin/dbus-daemon", X_OK) != 0)
        GTEST_SKIP() << "no session bus can start here (dbus-daemon)";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string wrong = trayAndStatusLanguageWalk();
            std::fprintf(stderr, "%s\n", wrong.empty() ? "all held" : wrong.c_str());
            std::_Exit(wrong.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "all held");
}

// A saved DPI below 1 cannot say where the main window was: it says so and takes the saved
// rectangle as saved at 96 dpi. A sound one is taken without a word. A plain window fits its
// rectangle to the display it is on and reads no saved DPI.
TEST_F(OffscreenVideo, AnInvalidSavedDpiIsReportedAndCountsAsNinetySix)
{
    const struct {
        bool mainWindow;
        int64_t savedDpi;
        bool reported;
    } cases[] = {{true, 0, true}, {true, -5, true}, {true, 96, false}, {true, 144, false}, {false, 0, false}};
    std::string reason;
    ASSERT_TRUE(OsWindow::startVideo(reason)) << reason;
    for (const auto& c : cases) {
        FakeGuiSettings settings;
        settings.ints[HostWindow::kPosX] = 40;
        settings.ints[HostWindow::kPosY] = 30;
        settings.ints[HostWindow::kWidth] = 640;
        settings.ints[HostWindow::kHeight] = 480;
        settings.ints[HostWindow::kDpiSetting] = c.savedDpi;
        std::unique_ptr<HostWindow> window = c.mainWindow ? std::make_unique<MainWindow>(&settings)
                                                          : std::make_unique<HostWindow>(&settings);
        testing::internal::CaptureStderr();
        const bool opened = window->loadWindowSizes("Saved DPI test", reason);
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(opened) << reason;
        EXPECT_EQ(said.find("Invalid saved DPI\n") != std::string::npos, c.reported)
            << (c.mainWindow ? "main window, " : "plain window, ") << c.savedDpi << ": " << said;
        window->close();
    }
    OsWindow::stopVideo();
}

// A display that gives no DPI (the off-screen driver gives none) is said to at every query, not
// only the first: at each open and at each change of the display. The window keeps its DPI.
TEST_F(OffscreenVideo, EveryDpiQueryTheDisplayCannotAnswerIsSaid)
{
    ::unsetenv("ZORVIKRUREZ_DPI");
    std::string reason;
    ASSERT_TRUE(OsWindow::startVideo(reason)) << reason;
    FakeGuiSettings settings;
    HostWindow window(&settings);
    auto count = [](const std::string& said) {
        int n = 0;
        for (size_t at = said.find("Couldn't request DPI\n"); at != std::string::npos;
             at = said.find("Couldn't request DPI\n", at + 1))
            ++n;
        return n;
    };
    for (int open = 1; open <= 2; ++open) {
        SCOPED_TRACE(open == 1 ? "first open" : "opened again");
        testing::internal::CaptureStderr();
        const bool opened = window.loadWindowSizes("DPI query test", reason);
        const std::string atOpen = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(opened) << reason;
        EXPECT_EQ(count(atOpen), 1) << atOpen;
        OsEvent changed;
        changed.type = OsEvent::Type::DisplayChanged;
        for (int change = 0; change < 2; ++change) {
            testing::internal::CaptureStderr();
            window.handleEvent(changed);
            const std::string atChange = testing::internal::GetCapturedStderr();
            EXPECT_EQ(count(atChange), 1) << atChange;
        }
        EXPECT_EQ(window.dpi(), 96);
        window.close();
    }
    OsWindow::stopVideo();
}

// A change of the display's DPI rescales the saved rectangle, and a maximised window that goes
// back to normal afterwards takes the rescaled rectangle, not the one it had at the old DPI.
TEST_F(OffscreenVideo, AWindowRestoredAfterADpiChangeTakesTheRescaledRectangle)
{
    std::string reason;
    ASSERT_TRUE(OsWindow::startVideo(reason)) << reason;
    FakeGuiSettings settings;
    settings.ints[HostWindow::kPosX] = 100;
    settings.ints[HostWindow::kPosY] = 100;
    settings.ints[HostWindow::kWidth] = 800;
    settings.ints[HostWindow::kHeight] = 600;
    settings.ints[HostWindow::kDpiSetting] = 96;
    settings.ints[HostWindow::kMaximised] = 1;
    MainWindow window(&settings);
    float x = 0, y = 0, width = 0, height = 0;
    HostWindowHooks hooks;
    hooks.positionStored = [&](float px, float py) {
        x = px;
        y = py;
    };
    hooks.sizeStored = [&](float w, float h) {
        width = w;
        height = h;
    };
    window.setHooks(std::move(hooks));
    ASSERT_TRUE(window.loadWindowSizes("DPI change test", reason)) << reason;
    ASSERT_EQ(window.modes().mode(), MODE_MAXIMISED);

    ::setenv("ZORVIKRUREZ_DPI", "192", 1);
    OsEvent changed;
    changed.type = OsEvent::Type::DisplayChanged;
    window.handleEvent(changed);
    window.modes().applyWindowMode(true);
    ASSERT_EQ(window.modes().mode(), MODE_NORMAL);
    // The window reports where it now is: 200, 200 and 1600 x 1200 pixels at 192 dpi are
    // 100, 100 and 800 x 600 in the 96-dpi units it stores.
    OsEvent moved;
    moved.type = OsEvent::Type::Moved;
    window.handleEvent(moved);
    OsEvent resized;
    resized.type = OsEvent::Type::Resized;
    resized.x = 1600;
    resized.y = 1200;
    window.handleEvent(resized);
    EXPECT_EQ(x, 100.0f);
    EXPECT_EQ(y, 100.0f);
    EXPECT_EQ(width, 800.0f);
    EXPECT_EQ(height, 600.0f);
    window.close();
    OsWindow::stopVideo();
}

// "Start minimized in system tray" opens the window in the tray (forced, whatever the minimise
// setting says) ahead of the other start modes; without a tray the window starts minimised.
TEST_F(OffscreenVideo, StartInTheTrayOpensTheWindowInTheTray)
{
    const struct {
        const char* name;
        bool startInTray, trayAvailable, maximised;
        int32_t mode;
    } cases[] = {
        {"setting off", false, true, false, MODE_NORMAL},
        {"setting on", true, true, false, MODE_TRAY},
        {"setting on over maximised", true, true, true, MODE_TRAY},
        {"setting on, no tray", true, false, false, MODE_MINIMISED},
    };
    std::string reason;
    ASSERT_TRUE(OsWindow::startVideo(reason)) << reason;
    for (const auto& c : cases) {
        FakeGuiSettings settings;
        settings.ints[HostWindow::kPosX] = 40;
        settings.ints[HostWindow::kPosY] = 30;
        settings.ints[HostWindow::kMaximised] = c.maximised ? 1 : 0;
        settings.ints[HostWindow::kMinimiseToTray] = 0;
        settings.ints[HostWindow::kStartInTray] = c.startInTray ? 1 : 0;
        MainWindow window(&settings);
        bool forced = false;
        HostWindowHooks hooks;
        hooks.hideToTray = [&](bool force) {
            forced = force;
            return c.trayAvailable;
        };
        window.setHooks(std::move(hooks));
        ASSERT_TRUE(window.loadWindowSizes("Start mode test", reason)) << reason;
        EXPECT_EQ(window.modes().mode(), c.mode) << c.name;
        EXPECT_EQ(forced, c.startInTray) << c.name;
        if (c.startInTray) {
            EXPECT_EQ(window.modes().restoreMode(), MODE_NORMAL) << c.name;
        }
        window.close();
    }
    OsWindow::stopVideo();
}

// The stored placement as the window opens at it: a position with either value unset opens the
// window at 0, 0 of the screen (kept on the work area); a size with either value unset, or of 0
// or less, is raised to the content's minimum instead of any fixed default size.
TEST_F(OffscreenVideo, AnUnsetPlacementOpensAtTheScreensOriginAndTheContentMinimum)
{
    struct MinimumRoot : RootView {
        Size layout(Size c) override { return c; }
        Size minimumClientSize() const override { return Size {400, 240}; }
        void draw(ImageSurface&, bool) override {}
        bool deliver(WindowEventKind) override { return false; }
    } root;
    const struct {
        const char* name;
        int64_t x, y, width, height;
        float wantX, wantY;
        int32_t wantWidth, wantHeight;
    } cases[] = {
        {"all set", 40, 30, 640, 480, 40, 30, 640, 480},
        {"x unset", -1000, 50, 640, 480, 0, 0, 640, 480},
        {"y unset", 70, -1000, 640, 480, 0, 0, 640, 480},
        {"width unset", 40, 30, -1000, 480, 40, 30, 400, 480},
        {"both sizes unset", 40, 30, -1000, -1000, 40, 30, 400, 240},
        {"sizes of 0", 40, 30, 0, 0, 40, 30, 400, 240},
        {"height below the minimum", 40, 30, 640, 100, 40, 30, 640, 240},
    };
    std::string reason;
    ASSERT_TRUE(OsWindow::startVideo(reason)) << reason;
    const OsRect work = OsWindow::displayWorkArea(0);
    ASSERT_GE(work.width, 700) << "the off-screen display is too small";
    ASSERT_GE(work.height, 520) << "the off-screen display is too small";
    for (const auto& c : cases) {
        FakeGuiSettings settings;
        settings.ints[HostWindow::kPosX] = c.x;
        settings.ints[HostWindow::kPosY] = c.y;
        settings.ints[HostWindow::kWidth] = c.width;
        settings.ints[HostWindow::kHeight] = c.height;
        settings.ints[HostWindow::kDpiSetting] = 96;
        MainWindow window(&settings);
        window.setRoot(&root);
        float x = -1, y = -1;
        HostWindowHooks hooks;
        hooks.positionStored = [&](float px, float py) {
            x = px;
            y = py;
        };
        window.setHooks(std::move(hooks));
        ASSERT_TRUE(window.loadWindowSizes("Placement test", reason)) << reason;
        OsEvent moved;
        moved.type = OsEvent::Type::Moved;
        window.handleEvent(moved);
        EXPECT_EQ(x, std::max(c.wantX, static_cast<float>(work.x))) << c.name;
        EXPECT_EQ(y, std::max(c.wantY, static_cast<float>(work.y))) << c.name;
        EXPECT_EQ(window.clientSize().width, c.wantWidth) << c.name;
        EXPECT_EQ(window.clientSize().height, c.wantHeight) << c.name;
        window.close();
        window.setRoot(nullptr);
    }
    OsWindow::stopVideo();
}

// The saved placement is in 96-dpi units and the stored rectangle in pixels at the window's DPI:
// set values are scaled by DPI / 96 and the content's minimum, in pixels, raises the size as it
// is. Opened again after its first opening took a DPI of 144, an unset size comes out at exactly
// the content's 301 x 211 pixels, not at that minimum taken to 96-dpi units and back (302 x 212).
TEST_F(OffscreenVideo, TheSavedPlacementIsScaledByTheDpiAndTheSizeRaisedToTheContentMinimumInPixels)
{
    struct MinimumRoot : RootView {
        Size layout(Size c) override { return c; }
        Size minimumClientSize() const override { return Size {301, 211}; }
        void draw(ImageSurface&, bool) override {}
        bool deliver(WindowEventKind) override { return false; }
    } root;
    EnvironmentOverride dpi("ZORVIKRUREZ_DPI", "144");
    std::string reason;
    ASSERT_TRUE(OsWindow::startVideo(reason)) << reason;
    const OsRect work = OsWindow::displayWorkArea(0);
    ASSERT_GE(work.width, 700) << "the off-screen display is too small";
    ASSERT_GE(work.height, 520) << "the off-screen display is too small";
    const struct {
        const char* name;
        int64_t x, y, width, height;
        WindowPlacement::Fit want;
    } openings[] = {
        {"first opening, all set", 20, 10, 400, 300, {30, 15, 600, 450}},
        {"opened again, all set", 40, 20, 400, 300, {60, 30, 600, 450}},
        {"opened again, unset", -1000, -1000, -1000, -1000, {0, 0, 301, 211}},
    };
    FakeGuiSettings settings;
    settings.ints[HostWindow::kDpiSetting] = 144;
    MainWindow window(&settings);
    window.setRoot(&root);
    for (const auto& o : openings) {
        settings.ints[HostWindow::kPosX] = o.x;
        settings.ints[HostWindow::kPosY] = o.y;
        settings.ints[HostWindow::kWidth] = o.width;
        settings.ints[HostWindow::kHeight] = o.height;
        ASSERT_TRUE(window.loadWindowSizes("Placement DPI test", reason)) << reason;
        EXPECT_EQ(window.dpi(), 144) << o.name;
        const WindowPlacement::Fit r = window.storedRect();
        EXPECT_EQ(r.x, std::max(o.want.x, work.x)) << o.name;
        EXPECT_EQ(r.y, std::max(o.want.y, work.y)) << o.name;
        EXPECT_EQ(r.width, o.want.width) << o.name;
        EXPECT_EQ(r.height, o.want.height) << o.name;
        window.close();
    }
    window.setRoot(nullptr);
    OsWindow::stopVideo();
}

// The window's timer slots as the timer thread posts them: slot 0 is the hold timer of a left
// press (the window stays), slot 1 closes the window.
TEST_F(OffscreenVideo, TimerSlotOneClosesTheWindowAndTheHoldTimerDoesNot)
{
    const struct {
        int slot;
        bool staysOpen;
    } cases[] = {{0, true}, {1, false}};
    std::string reason;
    ASSERT_TRUE(OsWindow::startVideo(reason)) << reason;
    for (const auto& c : cases) {
        FakeGuiSettings settings;
        HostWindow window(&settings);
        ASSERT_TRUE(window.loadWindowSizes("Timer slot test", reason)) << reason;
        OsEvent e;
        while (os_nextEvent(e, 0))
            window.handleEvent(e);
        // The same post as the window's own timer thread.
        PassDrivenTimers timers([](int slot) { return os_wakeGui(WAKE_TIMER, slot); });
        timers.clearStop();
        for (int slot = 0; slot < TimedEvents::kSlots; ++slot)
            timers.arm(slot, slot == c.slot ? 0 : -1);
        timers.pass();
        bool seen = false;
        while (os_nextEvent(e, 0)) {
            seen = seen || (e.type == OsEvent::Type::Wake && e.code == WAKE_TIMER && e.value == c.slot);
            window.handleEvent(e);
        }
        EXPECT_TRUE(seen) << "slot " << c.slot;
        EXPECT_EQ(window.isOpen(), c.staysOpen) << "slot " << c.slot;
        window.close();
    }
    OsWindow::stopVideo();
}

// The widgets set the window's pointer roles through the window: the pointer target (counted
// among the hovered windows), the cursor owner, and the capture holder, which a holder that
// refuses to let go keeps.
TEST_F(WindowSettingsTest, TheWidgetsSetThePointerRolesThroughTheWindow)
{
    struct Client : PointerClient {
        int told = 0;
        const HostWindow* toldBy = nullptr;
        bool letsGo = true;
        void updateHoverState(HostWindow* window) override
        {
            ++told;
            toldBy = window;
        }
        bool canReleaseCapture() override { return letsGo; }
    } first, holder;
    holder.letsGo = false;
    HostWindow& w = *window_;
    const int32_t hoveredBefore = w.inputState().hoveredWindowCount;

    w.setHoveredWidget(&first);
    EXPECT_EQ(w.input().pointerTarget(), &first);
    EXPECT_EQ(w.inputState().hoveredWindowCount, hoveredBefore + 1);
    EXPECT_EQ(first.told, 1);
    EXPECT_EQ(first.toldBy, &w) << "the widget is told in which window its role changed";
    w.setHoveredWidget(&first);
    EXPECT_EQ(w.inputState().hoveredWindowCount, hoveredBefore + 1) << "the same target changes nothing";
    EXPECT_EQ(first.told, 1);

    w.setCursorOwner(&first);
    EXPECT_EQ(w.input().cursorOwner(), &first);

    EXPECT_TRUE(w.requestCapture(&holder));
    EXPECT_FALSE(w.requestCapture(&first)) << "the holder does not let go";
    EXPECT_EQ(w.input().captureHolder(), &holder);
    EXPECT_TRUE(w.requestCapture(&holder)) << "the holder asking again";

    w.setCursorOwner(nullptr);
    w.setHoveredWidget(nullptr);
    EXPECT_EQ(w.input().cursorOwner(), nullptr);
    EXPECT_EQ(w.inputState().hoveredWindowCount, hoveredBefore);
    w.input().forgetAllClients();
}

// A value the window sets goes through the model's one entry for it: a missing item and a refused
// value change nothing and tell the model nothing; a taken value marks the model.
TEST(WindowItemEntry, TheWindowsValuesAreTakenOnlyWhereTheItemTakesThem)
{
    WindowItems items;
    const struct {
        const char* name;
        int32_t id;
        int64_t value;
        bool taken;
        int64_t after;
    } cases[] = {
        {"no such item", 9999, 5, false, 0},
        {"below the range", HostWindow::kClientWidth, 200, false, 900},
        {"a new position", HostWindow::kPosX, 123, true, 123},
        {"a new width", HostWindow::kWidth, 777, true, 777},
        {"a mode flag", HostWindow::kMaximised, 1, true, 1},
    };
    for (const auto& c : cases) {
        const int before = items.model.marks();
        ItemHost& host = items.model;
        EXPECT_EQ(host.setItemFromWindow(c.id, c.value), c.taken) << c.name;
        EXPECT_EQ(items.model.marks() > before, c.taken) << c.name;
        if (items.item(c.id) != nullptr) {
            EXPECT_EQ(items.value(c.id), c.after) << c.name;
        }
    }
}

namespace {

// Settings that count the parameter-set updates the window asks for.
class ParsetCountingSettings : public FakeGuiSettings {
public:
    mutable int parsetUpdates = 0;
    void updateParset() const override { ++parsetUpdates; }
};

// Settings that keep what the window commits, item by item.
class CommitRecorder : public ParsetCountingSettings {
public:
    mutable std::map<int32_t, int64_t> committed;
    bool commitInt(int32_t id, int64_t value) const override
    {
        committed[id] = value;
        ints[id] = value;
        return true;
    }
};

} // namespace

// The detected DPI is the main window's setting: a main window writes the DPI it takes at open
// (and the parameter set follows), a plain window leaves the setting alone. The main window
// hands itself to its tray icon while its OS window exists; a plain window gives it nothing.
TEST_F(OffscreenVideo, OnlyTheMainWindowWritesItsDpiAndStandsInItsTrayIcon)
{
    std::string reason;
    ASSERT_TRUE(OsWindow::startVideo(reason)) << reason;
    ::setenv("ZORVIKRUREZ_DPI", "144", 1);
    for (bool main : {false, true}) {
        ParsetCountingSettings settings;
        settings.ints[HostWindow::kDpiSetting] = 96;
        std::unique_ptr<HostWindow> window =
            main ? std::make_unique<MainWindow>(&settings) : std::make_unique<HostWindow>(&settings);
        // A plain window has no tray icon at all.
        ASSERT_EQ(window->createTrayIcon([](int32_t) {}), main);
        ASSERT_EQ(window->trayIcon() != nullptr, main);
        if (main) {
            ASSERT_EQ(window->trayIcon()->window(), nullptr);
        }
        ASSERT_TRUE(window->loadWindowSizes(main ? "Main window" : "Plain window", reason)) << reason;
        EXPECT_EQ(window->dpi(), 144) << main;
        EXPECT_EQ(settings.ints[HostWindow::kDpiSetting], main ? 144 : 96) << main;
        if (main) {
            EXPECT_GT(settings.parsetUpdates, 0);
            EXPECT_EQ(window->trayIcon()->window(), window.get());
        }
        window->close();
        if (main) {
            EXPECT_EQ(window->trayIcon()->window(), nullptr);
        }
    }
    OsWindow::stopVideo();
}

// Only the main window keeps its placement: after a move, a resize and a mode change a plain
// window has set no placement item and asked for no parameter-set update, while the main window
// has set the position, the size and the three mode flags.
TEST_F(OffscreenVideo, OnlyTheMainWindowSavesItsPlacement)
{
    const int32_t placementItems[] = {HostWindow::kPosX,       HostWindow::kPosY,       HostWindow::kWidth,
                                      HostWindow::kHeight,     HostWindow::kMaximised,  HostWindow::kFullscreen,
                                      HostWindow::kFullHeight};
    std::string reason;
    ASSERT_TRUE(OsWindow::startVideo(reason)) << reason;
    for (bool main : {false, true}) {
        CommitRecorder settings;
        settings.ints[HostWindow::kDpiSetting] = 96;
        std::unique_ptr<HostWindow> window =
            main ? std::make_unique<MainWindow>(&settings) : std::make_unique<HostWindow>(&settings);
        ASSERT_TRUE(window->loadWindowSizes(main ? "Main window" : "Plain window", reason)) << reason;
        ASSERT_EQ(window->modes().mode(), MODE_NORMAL) << main;
        OsEvent moved;
        moved.type = OsEvent::Type::Moved;
        window->handleEvent(moved);
        OsEvent resized;
        resized.type = OsEvent::Type::Resized;
        resized.x = window->clientSize().width + 10;
        resized.y = window->clientSize().height + 10;
        window->handleEvent(resized);
        window->saveWindowState();
        for (int32_t id : placementItems)
            EXPECT_EQ(settings.committed.count(id), main ? 1u : 0u) << (main ? "main " : "plain ") << id;
        if (main) {
            EXPECT_GT(settings.parsetUpdates, 0);
        } else {
            EXPECT_EQ(settings.parsetUpdates, 0);
        }
        window->close();
    }
    OsWindow::stopVideo();
}

// Every report of the window's place saves it: a move and a size report that changes nothing
// store the position and the size as a new size does, and only a new size stores the client size.
TEST_F(OffscreenVideo, AMoveOrAnUnchangedSizeSavesThePlacementAsANewSizeDoes)
{
    std::string reason;
    ASSERT_TRUE(OsWindow::startVideo(reason)) << reason;
    CommitRecorder settings;
    settings.ints[HostWindow::kDpiSetting] = 96;
    MainWindow window(&settings);
    ASSERT_TRUE(window.loadWindowSizes("Placement report test", reason)) << reason;
    ASSERT_EQ(window.modes().mode(), MODE_NORMAL);
    const struct {
        const char* name;
        OsEvent::Type type;
        int32_t widthStep, heightStep;
        bool clientSizeStored;
    } cases[] = {
        {"move", OsEvent::Type::Moved, 0, 0, false},
        {"same size", OsEvent::Type::Resized, 0, 0, false},
        {"new size", OsEvent::Type::Resized, 10, 10, true},
    };
    for (const auto& c : cases) {
        settings.committed.clear();
        OsEvent e;
        e.type = c.type;
        if (c.type == OsEvent::Type::Resized) {
            e.x = window.clientSize().width + c.widthStep;
            e.y = window.clientSize().height + c.heightStep;
        }
        window.handleEvent(e);
        for (int32_t id : {HostWindow::kPosX, HostWindow::kPosY, HostWindow::kWidth, HostWindow::kHeight})
            EXPECT_EQ(settings.committed.count(id), 1u) << c.name << ": " << id;
        for (int32_t id : {HostWindow::kClientWidth, HostWindow::kClientHeight})
            EXPECT_EQ(settings.committed.count(id), c.clientSizeStored ? 1u : 0u) << c.name << ": " << id;
    }
    window.close();
    OsWindow::stopVideo();
}

// Closing the main window takes its tray icon's handle back only after leaving the tray: the
// window asks to leave it as it closes, so no icon stays behind in the tray for a window that
// is gone. A plain window has no tray to leave.
TEST_F(OffscreenVideo, ClosingTheMainWindowLeavesTheTrayBeforeItsIconLetsGo)
{
    std::string reason;
    ASSERT_TRUE(OsWindow::startVideo(reason)) << reason;
    for (bool main : {false, true}) {
        FakeGuiSettings settings;
        std::unique_ptr<HostWindow> window =
            main ? std::make_unique<MainWindow>(&settings) : std::make_unique<HostWindow>(&settings);
        ASSERT_EQ(window->createTrayIcon([](int32_t) {}), main);
        int leaves = 0;
        HostWindow* handleWhenLeaving = nullptr;
        HostWindowHooks hooks;
        hooks.restoreFromTray = [&] {
            ++leaves;
            handleWhenLeaving = window->trayIcon()->window();
            return false;
        };
        window->setHooks(std::move(hooks));
        ASSERT_TRUE(window->loadWindowSizes("Tray test", reason)) << reason;
        const int leavesWhileOpen = leaves;
        handleWhenLeaving = nullptr;
        window->close();
        EXPECT_EQ(leaves, main ? leavesWhileOpen + 1 : 0) << main;
        EXPECT_EQ(handleWhenLeaving, main ? window.get() : nullptr) << main;
        if (main) {
            EXPECT_EQ(window->trayIcon()->window(), nullptr);
        }
    }
    OsWindow::stopVideo();
}

// The window opens at the instance's copy of its placement, where there is one, rather than at
// the settings items; without the copy it takes the items.
TEST_F(OffscreenVideo, TheWindowOpensAtTheInstancesCopyOfItsPlacement)
{
    std::string reason;
    ASSERT_TRUE(OsWindow::startVideo(reason)) << reason;
    for (bool copy : {false, true}) {
        FakeGuiSettings settings;
        settings.ints[HostWindow::kPosX] = 20;
        settings.ints[HostWindow::kPosY] = 30;
        settings.ints[HostWindow::kWidth] = 420;
        settings.ints[HostWindow::kHeight] = 310;
        settings.ints[HostWindow::kDpiSetting] = 96;
        MainWindow window(&settings);
        HostWindowHooks hooks;
        if (copy)
            hooks.storedPlacement = [](float& x, float& y, float& width, float& height) {
                x = 10.0f;
                y = 15.0f;
                width = 360.9f;
                height = 250.2f;
                return true;
            };
        window.setHooks(std::move(hooks));
        ASSERT_TRUE(window.loadWindowSizes("Placement copy test", reason)) << reason;
        EXPECT_EQ(window.clientSize().width, copy ? 360 : 420) << copy;
        EXPECT_EQ(window.clientSize().height, copy ? 250 : 310) << copy;
        window.close();
    }
    OsWindow::stopVideo();
}

// A window smaller than its content needs grows through its own resize at the next frame.
TEST_F(OffscreenVideo, TheFrameGrowsTheWindowThroughItsResize)
{
    MinimumRoot root;
    root.minimum = Size {500, 400};
    class ResizeRecorder : public HostWindow {
    public:
        using HostWindow::HostWindow;
        std::vector<Size> resizes;
        void setClientSize(int32_t width, int32_t height) override
        {
            resizes.push_back(Size {width, height});
            HostWindow::setClientSize(width, height);
        }
    };
    std::string reason;
    ASSERT_TRUE(OsWindow::startVideo(reason)) << reason;
    FakeGuiSettings settings;
    settings.ints[HostWindow::kPosX] = 0;
    settings.ints[HostWindow::kPosY] = 0;
    settings.ints[HostWindow::kWidth] = 300;
    settings.ints[HostWindow::kHeight] = 200;
    ResizeRecorder window(&settings);
    ASSERT_TRUE(window.loadWindowSizes("Grow test", reason)) << reason;
    ASSERT_LT(window.clientSize().width, 500);
    window.setRoot(&root);
    window.runFrame();
    ASSERT_EQ(window.resizes.size(), 1u);
    EXPECT_GE(window.resizes[0].width, std::min(500, window.minimumOnScreen().width));
    EXPECT_GE(window.resizes[0].height, std::min(400, window.minimumOnScreen().height));
    window.close();
    window.setRoot(nullptr);
    OsWindow::stopVideo();
}

// The window system is given the content's minimum every frame: once the content needs less,
// the window may be made smaller than it was before, without a resize in between.
TEST_F(OffscreenVideo, AContentMinimumThatFallsLetsTheWindowShrinkAtOnce)
{
    MinimumRoot root;
    root.minimum = Size {500, 400};
    std::string reason;
    ASSERT_TRUE(OsWindow::startVideo(reason)) << reason;
    FakeGuiSettings settings;
    place(settings, 0, 0, 600, 500);
    struct AreaProbe : HostWindow {
        using HostWindow::HostWindow;
        using HostWindow::clientArea;
    } window(&settings);
    ASSERT_TRUE(window.loadWindowSizes("Minimum test", reason)) << reason;
    window.setRoot(&root);
    window.runFrame();
    const Size before = window.minimumOnScreen();
    ASSERT_GT(before.width, 300) << "the screen's work area leaves room for the test";
    ASSERT_GT(before.height, 200);
    root.minimum = Size {200, 150};
    window.runFrame();
    window.setClientSize(300, 200);
    EXPECT_EQ(window.clientArea().width, 300);
    EXPECT_EQ(window.clientArea().height, 200);
    window.close();
    window.setRoot(nullptr);
    OsWindow::stopVideo();
}

// The tray's requests reach the window as its user messages (a click on the icon, a restart of the
// desktop's tray) and its commands (the menu): the main window brings itself back on a click and
// hands the rest to the program; a plain window, which has no tray, does nothing with them.
TEST_F(OffscreenVideo, TheTraysRequestsAreTheMainWindowsUserMessagesAndCommands)
{
    std::string reason;
    ASSERT_TRUE(OsWindow::startVideo(reason)) << reason;
    for (bool main : {false, true}) {
        FakeGuiSettings settings;
        std::unique_ptr<HostWindow> window =
            main ? std::make_unique<MainWindow>(&settings) : std::make_unique<HostWindow>(&settings);
        std::vector<int32_t> forwarded;
        HostWindowHooks hooks;
        hooks.trayRequest = [&forwarded](int32_t request) { forwarded.push_back(request); };
        window->setHooks(std::move(hooks));
        ASSERT_TRUE(window->loadWindowSizes("Tray request test", reason)) << reason;
        window->show(ShowCommand::Minimise);
        window->modes().minimiseFromSystem();
        const int32_t modeBefore = window->modes().mode();
        for (int32_t request : {TrayService::kActivate, TrayService::kHostRestarted, TrayIcon::kCommandBypass}) {
            OsEvent e;
            e.type = OsEvent::Type::Wake;
            e.code = WAKE_TRAY;
            e.value = request;
            window->handleEvent(e);
        }
        if (main) {
            EXPECT_EQ(forwarded, (std::vector<int32_t> {TrayService::kHostRestarted, TrayIcon::kCommandBypass}));
            EXPECT_GE(window->modes().mode(), MODE_NORMAL) << "the click brings the window back";
        } else {
            EXPECT_TRUE(forwarded.empty());
            EXPECT_EQ(window->modes().mode(), modeBefore);
        }
        window->close();
    }
    OsWindow::stopVideo();
}

// A key the window's key hook swallows never reaches the widgets, and its event ends there (not
// even the window mode is reconciled after it); a plain window swallows none.
TEST_F(OffscreenVideo, AKeyTheKeyHookSwallowsNeverReachesTheWidgets)
{
    struct Recorder : RootView {
        std::vector<WindowEventKind> kinds;
        Size layout(Size c) override { return c; }
        void draw(ImageSurface&, bool) override {}
        bool deliver(WindowEventKind kind) override
        {
            kinds.push_back(kind);
            return true;
        }
    };
    class Swallower : public HostWindow {
    public:
        using HostWindow::HostWindow;
        bool swallow = false;
        int reconciles = 0;
        bool onKeyHook(int32_t key) override { return swallow && key == OsKeyEscape; }
        void reconcileWindowMode() override { ++reconciles; }
    };
    std::string reason;
    ASSERT_TRUE(OsWindow::startVideo(reason)) << reason;
    for (bool swallow : {false, true}) {
        FakeGuiSettings settings;
        Recorder root;
        auto window = std::make_unique<Swallower>(&settings);
        window->swallow = swallow;
        ASSERT_TRUE(window->loadWindowSizes("Key hook test", reason)) << reason;
        window->setRoot(&root);
        OsEvent key;
        key.type = OsEvent::Type::KeyDown;
        key.key = OsKeyEscape;
        const int reconcilesBefore = window->reconciles;
        window->handleEvent(key);
        const bool escapeSeen = std::find(root.kinds.begin(), root.kinds.end(), EVENT_ESCAPE) != root.kinds.end();
        EXPECT_EQ(escapeSeen, !swallow);
        EXPECT_EQ(window->reconciles - reconcilesBefore, swallow ? 0 : 1);
        window->close();
        window->setRoot(nullptr);
    }
    OsWindow::stopVideo();
}

// The main window's icon: opaque pixels of the gradient, the light accent where it starts.
TEST(MainWindowIcon, IsAnOpaqueGradientFromTheAccent)
{
    const std::vector<uint32_t> icon = MainWindow::windowIcon(32);
    ASSERT_EQ(icon.size(), 32u * 32u);
    for (uint32_t px : icon)
        EXPECT_EQ(px >> 24, 0xFFu);
    EXPECT_EQ(icon.front(), 0xFF00D2FFu);
    EXPECT_NE(icon.back(), icon.front());
}

// The window's nearest monitor is a display of the video system, the one the window is on; a
// window without its OS window (closed) gives display 0.
TEST_F(WindowSettingsTest, TheNearestMonitorIsTheDisplayTheWindowIsOn)
{
    const int displays = OsWindow::displayCount();
    ASSERT_GE(displays, 1);
    const int nearest = window_->nearestMonitor();
    EXPECT_GE(nearest, 0);
    EXPECT_LT(nearest, displays);
    window_->close();
    EXPECT_EQ(window_->nearestMonitor(), 0);
}

// The window's OS window is in the process-wide window map from its making to its close, and the
// window system's events reach a window through it: an event of the window's id reaches the
// window, one of a window that is gone reaches none, and a wake-up of another thread (no window
// named) is for the program's own window.
TEST_F(WindowSettingsTest, EventsReachTheWindowThroughTheWindowMapWhileItsOsWindowLives)
{
    const uint32_t id = window_->osWindowId();
    ASSERT_NE(id, 0u);
    EXPECT_EQ(WindowMap::process().lookup(id), window_.get());
    OsEvent own;
    own.windowId = id;
    OsEvent wake;
    wake.type = OsEvent::Type::Wake;
    EXPECT_EQ(WindowMap::process().windowFor(own, nullptr), window_.get());
    EXPECT_EQ(WindowMap::process().windowFor(wake, window_.get()), window_.get());
    window_->close();
    EXPECT_EQ(WindowMap::process().windowFor(own, window_.get()), nullptr) << "an event still queued for it";
    WindowMap::process().erase(id);
}

// While the runner stops, the window's events are held back: a wake-up that would close the
// window (the second timer slot) leaves it open and no frame is built; once the runner runs
// again, the same wake-up reaches the window.
TEST_F(OffscreenVideo, WhileTheRunnerStopsNoEventOrFrameReachesTheWindow)
{
    GuiHostSetup setup;
    setup.title = "GUI host stopping test";
    bool stopping = false;
    int frames = 0;
    setup.runnerStopping = [&stopping] { return stopping; };
    setup.frameStarts = [&frames] { ++frames; };
    GuiHost host(setup);
    std::string reason;
    ASSERT_TRUE(host.prepare(reason) && host.open(reason)) << reason;
    host.pumpEvents();
    stopping = true;
    frames = 0;
    host.window()->triggerRedraw();
    ASSERT_TRUE(os_wakeGui(WAKE_TIMER, 1));
    for (int i = 0; i < 5; ++i)
        host.pumpEvents();
    EXPECT_TRUE(host.window()->isOpen()) << "the wake-up reached the window";
    EXPECT_EQ(frames, 0) << "a frame was built while the runner stops";
    stopping = false;
    ASSERT_TRUE(os_wakeGui(WAKE_TIMER, 1));
    for (int i = 0; i < 5 && host.window()->isOpen(); ++i)
        host.pumpEvents();
    EXPECT_FALSE(host.window()->isOpen()) << "the wake-up of a running runner";
    host.stop();
}

namespace {

// Whether the kernel thread runs on the one processor only.
bool onlyOn(int tid, int processor)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(tid, sizeof set, &set) == 0 && CPU_COUNT(&set) == 1 && CPU_ISSET(processor, &set);
}

// The last processor the test may run on among the first 32, or -1 when there is no second one.
int lastOfTheFirst32(cpu_set_t& allowed)
{
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return -1;
    int last = CPU_SETSIZE - 1;
    while (last > 0 && !CPU_ISSET(last, &allowed))
        --last;
    return last >= 32 || CPU_COUNT(&allowed) < 2 ? -1 : last;
}

} // namespace

// The window's timer thread takes the placement of the GUI threads only once the runner has
// loaded the screen description; the GUI thread takes it before that as well.
TEST_F(OffscreenVideo, TheTimerThreadIsPlacedOnlyOnceTheScreenIsLoaded)
{
    cpu_set_t allowed;
    const int last = lastOfTheFirst32(allowed);
    if (last < 0)
        GTEST_SKIP() << "no second processor among the first 32 to place the threads on";
    GuiHostSetup setup;
    setup.title = "GUI host timer placement test";
    bool loaded = false;
    setup.screenLoaded = [&loaded] { return loaded; };
    setup.guiPlacement = [last](CpuPlacement& placement) {
        placement = CpuPlacement {last, 0xFFFFFFFF, true};
        return true;
    };
    {
        GuiHost host(setup);
        std::string reason;
        ASSERT_TRUE(host.prepare(reason) && host.open(reason)) << reason;
        const int timer = host.window()->timerThread().tid;
        ASSERT_NE(timer, 0);
        for (int i = 0; i < 3; ++i) {
            host.window()->triggerRedraw();
            host.pumpEvents();
        }
        EXPECT_TRUE(onlyOn(0, last)) << "the GUI thread";
        EXPECT_FALSE(onlyOn(timer, last)) << "the timer thread before the screen is loaded";
        loaded = true;
        host.window()->triggerRedraw();
        host.pumpEvents();
        EXPECT_TRUE(onlyOn(timer, last)) << "the timer thread once the screen is loaded";
        host.stop();
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
}

// The GUI thread takes the placement before every event the window handles, not once per pass
// of the event loop: a pass with five events reads it at least five times.
TEST_F(OffscreenVideo, TheGuiThreadTakesItsPlacementBeforeEveryEvent)
{
    GuiHostSetup setup;
    setup.title = "GUI host placement per event test";
    int reads = 0;
    setup.guiPlacement = [&reads](CpuPlacement&) {
        ++reads;
        return false;
    };
    GuiHost host(setup);
    std::string reason;
    ASSERT_TRUE(host.prepare(reason) && host.open(reason)) << reason;
    host.pumpEvents();
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(os_wakeGui(WAKE_RAISE + 100, i)); // a wake-up no window acts on
    reads = 0;
    host.pumpEvents();
    EXPECT_GE(reads, 5);
    host.stop();
}

// The icon put into the tray shows the model's warning from its first picture on, not only from
// the next frame's: the background with its overlays, without the meters. Says what did not hold
// ("" when all did).
static std::string firstTrayPictureWalk()
{
    FakeTrayHost tray;
    if (!tray.ready())
        return "the test's tray did not start";
    TrayIcon icon(nullptr, [](int32_t) {});
    if (!icon.add("Zorvik Rurez", false, true))
        return "the icon was not added";
    TrayIcon expected(nullptr, [](int32_t) {});
    expected.render(false, true, nullptr);
    const bool same = std::equal(icon.pixels(), icon.pixels() + 256, expected.pixels());
    icon.remove();
    return same ? "" : "the first picture has no warning overlay";
}

TEST(TrayIconAdd, TheFirstPictureCarriesTheWarningOverlay)
{
    if (::access("/usr/bin/dbus-daemon", X_OK) != 0)
        GTEST_SKIP() << "no session bus can start here (dbus-daemon)";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string wrong = firstTrayPictureWalk();
            std::fprintf(stderr, "%s\n", wrong.empty() ? "all held" : wrong.c_str());
            std::_Exit(wrong.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "all held");
}

// An icon added without a window to probe the screen through takes a 32-bit screen, and keeps
// the tooltip it was given. Says what did not hold ("" when all did).
static std::string addWithoutWindowWalk()
{
    FakeTrayHost tray;
    if (!tray.ready())
        return "the test's tray did not start";
    TrayIcon icon(nullptr, [](int32_t) {});
    if (icon.screenBitsPerPixel() != 0)
        return "a depth before any probe";
    if (!icon.add("[Studio A]    Zorvik Rurez", false, false))
        return "the icon was not added";
    const std::string tooltip = icon.tooltip();
    const int32_t depth = icon.screenBitsPerPixel();
    icon.remove();
    if (depth != TrayIcon::kFullColourDepth)
        return "the depth is " + std::to_string(depth);
    return tooltip == "[Studio A]    Zorvik Rurez" ? "" : "the tooltip is \"" + tooltip + "\"";
}

TEST(TrayIconAdd, WithoutAWindowTheIconTakesAFullColourScreen)
{
    if (::access("/usr/bin/dbus-daemon", X_OK) != 0)
        GTEST_SKIP() << "no session bus can start here (dbus-daemon)";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string wrong = addWithoutWindowWalk();
            std::fprintf(stderr, "%s\n", wrong.empty() ? "all held" : wrong.c_str());
            std::_Exit(wrong.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "all held");
}

// The screen's depth is the size of a stored pixel: the off-screen display's pixels have 24 bits
// of colour in 32-bit words, a 32-bit screen. Without a window there is none to tell.
TEST_F(OffscreenVideo, TheScreenDepthIsTheSizeOfAStoredPixel)
{
    std::string reason;
    ASSERT_TRUE(OsWindow::startVideo(reason)) << reason;
    {
        OsWindow window;
        EXPECT_EQ(window.screenBitsPerPixel(), 0);
        ASSERT_TRUE(window.create("Depth test", OsRect {OsWindow::kUnset, OsWindow::kUnset, 64, 48}, reason)) << reason;
        EXPECT_EQ(window.screenBitsPerPixel(), 32);
        window.destroy();
    }
    OsWindow::stopVideo();
}
