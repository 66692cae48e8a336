// The screen as the root of an open window (the video system's off-screen driver): what a frame
// after a resize does with it.

#include "gui/host/ColourTheme.h"
#include "gui/host/HostWindow.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/TextEntryField.h"
#include "platform/OsWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Counts the pointer moves the window hands the screen.
class CountingScreen : public Screen {
public:
    using Screen::Screen;
    int moves = 0;
    bool deliver(WindowEventKind kind) override
    {
        if (kind == EVENT_POINTER_MOVE)
            ++moves;
        return Screen::deliver(kind);
    }
};

// Makes a watcher the pointer target of every event it is given, as a widget under the pointer
// would be.
class TargetingScreen : public Screen {
public:
    using Screen::Screen;
    HostWindow* window = nullptr;
    PointerClient* target = nullptr;
    bool deliver(WindowEventKind kind) override
    {
        const bool taken = Screen::deliver(kind);
        if (window != nullptr && target != nullptr)
            window->input().setHoveredWidget(target);
        return taken;
    }
};

// Notes the text entry field in use whenever it is told that a role of its changed.
struct EntryWatcher : PointerClient {
    std::vector<const TextEntryField*> saw;
    void updateHoverState(HostWindow*) override { saw.push_back(TextEntryField::focusedEntry()); }
};

// A leaf that needs a given size.
class NeedsRoom : public Widget {
public:
    explicit NeedsRoom(Size least) : least_(least) {}
    Size minimumSize() const override { return least_; }

private:
    Size least_;
};

class ScreenInWindow : public testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("ZORVIKRUREZ_DPI", "96", 1);
        std::string reason;
        ASSERT_TRUE(OsWindow::startVideo(reason)) << reason;
    }
    void TearDown() override
    {
        InputState::process() = InputState {};
        OsWindow::stopVideo();
        ::unsetenv("SDL_VIDEODRIVER");
        ::unsetenv("ZORVIKRUREZ_DPI");
    }
    void resize(HostWindow& window, Size size)
    {
        OsEvent resized;
        resized.type = OsEvent::Type::Resized;
        resized.x = size.width;
        resized.y = size.height;
        window.handleEvent(resized);
    }
    RegionSet regions_;
    ColourTheme theme_;
};

} // namespace

// The frame after a resize lays the screen out anew, so a widget holding the cursor hears of it
// by a pointer move, however still the pointer stands; the back buffer takes the size the screen
// took (here a screen that keeps its own size in a larger window).
TEST_F(ScreenInWindow, AResizeMovesThePointerOnceAndTheBufferTakesTheScreensSize)
{
    CountingScreen screen(regions_, theme_, nullptr, nullptr);
    screen.setSizePolicy(0, 0);
    screen.setFixedSize(Size {300, 200});
    Widget block;
    screen.addChild(&block);
    HostWindow window(nullptr);
    window.setRoot(&screen);
    std::string reason;
    ASSERT_TRUE(window.loadWindowSizes("Screen frame test", reason)) << reason;
    window.runFrame();
    window.setCursorOwner(&block);
    screen.moves = 0;

    resize(window, Size {400, 300});
    window.runFrame();
    EXPECT_EQ(screen.moves, 1) << "the frame after the resize";
    EXPECT_EQ(screen.allocatedSize(), (Size {300, 200}));
    EXPECT_EQ(window.backBuffer()->width(), 300);
    EXPECT_EQ(window.backBuffer()->height(), 200);

    window.setCursorOwner(&block);
    window.runFrame();
    EXPECT_EQ(screen.moves, 1) << "a frame without a resize";

    window.input().forgetAllClients();
    window.close();
    window.setRoot(nullptr);
    screen.removeChild(&block);
    if (Widget::hostWindow() == &window)
        Widget::setHostWindow(nullptr);
}

// The screen measures itself from what it holds, so content that comes up needing more room than
// the window has makes the window grow to it at the next frame.
TEST_F(ScreenInWindow, ContentNeedingMoreRoomGrowsTheWindowToTheScreensMinimum)
{
    Screen screen(regions_, theme_, nullptr, nullptr);
    HostWindow window(nullptr);
    window.setRoot(&screen);
    std::string reason;
    ASSERT_TRUE(window.loadWindowSizes("Screen minimum test", reason)) << reason;
    window.runFrame();
    const Size start = window.clientSize();
    ASSERT_GT(start.width, 0);
    const OsRect work = OsWindow::displayWorkArea(0);
    const Size least {std::min(start.width + 40, work.width), std::min(start.height + 30, work.height)};
    ASSERT_TRUE(least.width > start.width || least.height > start.height) << "the screen is too small";

    NeedsRoom content(least);
    screen.addChild(&content);
    EXPECT_EQ(screen.measuredMinimum(), least) << "the screen's minimum is its content's";
    EXPECT_EQ(window.contentMinimumSize(), least);
    window.runFrame();
    OsEvent e;
    while (os_nextEvent(e, 0))
        window.handleEvent(e);
    window.runFrame();
    EXPECT_EQ(window.clientSize(), (Size {std::max(start.width, least.width), std::max(start.height, least.height)}));

    window.input().forgetAllClients();
    window.close();
    window.setRoot(nullptr);
    screen.removeChild(&content);
    if (Widget::hostWindow() == &window)
        Widget::setHostWindow(nullptr);
}

// An entry that left edit mode is forgotten as the last step of an event: the cursor owner that
// nothing kept and the pointer target hear of their roles ending while it is still the one in use.
TEST_F(ScreenInWindow, AnEntryThatLeftEditModeIsForgottenAfterThePointerRolesEnd)
{
    TargetingScreen screen(regions_, theme_, nullptr, nullptr);
    HostWindow window(nullptr);
    window.setRoot(&screen);
    EntryWatcher owner, target;
    screen.window = &window;
    screen.target = &target;
    {
        TextEntryField entry(screen.creationContext(), false, false);
        ASSERT_LT(entry.caret(), 0);
        TextEntryField::setFocusedEntry(&entry);
        window.input().setCursorOwner(&owner);
        owner.saw.clear();
        window.recordPointerMove(Point {5, 5});
        EXPECT_FALSE(window.flushPointerMove()) << "nothing takes the move";
        EXPECT_EQ(owner.saw, (std::vector<const TextEntryField*> {&entry})) << "the owner is dropped first";
        EXPECT_EQ(target.saw, (std::vector<const TextEntryField*> {&entry, &entry})) << "made the target, then dropped";
        EXPECT_EQ(TextEntryField::focusedEntry(), nullptr);
    }
    window.setRoot(nullptr);
    if (Widget::hostWindow() == &window)
        Widget::setHostWindow(nullptr);
}
