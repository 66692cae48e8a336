#include "gui/host/InputTranslator.h"
#include "gui/host/RootView.h"
#include "platform/OsWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Records what the window system is asked to do.
struct FakeSystem : PointerSystem {
    std::vector<int32_t> holdTimer;
    std::vector<Point> warps;
    int captures = 0, releases = 0, cursorShows = 0, cursorHides = 0;
    std::vector<int32_t> shapes;
    bool warpWorks = true;
    bool releaseWorks = true;
    bool capturePointer(bool on) override
    {
        (on ? captures : releases)++;
        return on || releaseWorks;
    }
    bool warpPointer(Point p) override
    {
        warps.push_back(p);
        return warpWorks;
    }
    void showCursor(bool shown) override { (shown ? cursorShows : cursorHides)++; }
    void setCursorShape(int32_t id) override { shapes.push_back(id); }
    void armHoldTimer(int32_t ms) override { holdTimer.push_back(ms); }
};

// A root that records the events it gets (and the amounts of each wheel turn) and takes those
// listed.
struct FakeRoot : RootView {
    std::vector<WindowEventKind> got;
    std::vector<WindowEventKind> takes;
    std::vector<std::pair<float, float>> wheel;
    bool deliverWheel(float x, float y) override
    {
        wheel.emplace_back(x, y);
        return deliver(EVENT_SCROLL);
    }
    Size layout(Size c) override { return c; }
    void draw(ImageSurface&, bool) override {}
    bool deliver(WindowEventKind kind) override
    {
        got.push_back(kind);
        for (WindowEventKind k : takes)
            if (k == kind)
                return true;
        return false;
    }
};

struct Client : PointerClient {
    int told = 0;
    bool letsGo = true;
    void updateHoverState(HostWindow*) override { ++told; }
    bool canReleaseCapture() override { return letsGo; }
};

class InputFixture : public testing::Test {
protected:
    InputState state;
    FakeSystem system;
    FakeRoot root;
    PointerRoles roles;
    bool movePending = false;
    InputTranslator input {nullptr, state, system, roles, movePending};
    void SetUp() override { input.setRoot(&root); }
};

} // namespace

TEST_F(InputFixture, KeysBecomeTheirEvents)
{
    struct Case {
        std::vector<int32_t> held;
        int32_t key;
        std::vector<WindowEventKind> expected;
    } cases[] = {
        {{OsKeyCtrl}, OsKeyLeft, {EVENT_ARROW_LEFT}},
        {{OsKeyCtrl, OsKeyAlt}, 'A', {}},
        {{OsKeyCtrl}, 'K', {}},
        {{OsKeyCtrl}, 'V', {EVENT_PASTE}},
        {{OsKeyCtrl, OsKeyAlt}, 'S', {EVENT_CTRL_ALT_S}},
        {{OsKeyCtrl, OsKeyAlt}, 'P', {EVENT_CTRL_ALT_P}},
        // The two shortcuts need both Ctrl and Alt: either alone raises neither.
        {{OsKeyCtrl}, 'P', {}},
        {{OsKeyCtrl}, 'S', {}},
        {{OsKeyAlt}, 'P', {}},
        {{OsKeyAlt}, 'S', {}},
        {{OsKeyCtrl, OsKeyShift}, OsKeyPadPlus, {EVENT_CTRL_SHIFT_PLUS}},
        {{OsKeyCtrl, OsKeyShift}, OsKeyMinus, {EVENT_CTRL_SHIFT_MINUS}},
        {{OsKeyAlt}, OsKeyEnter, {EVENT_TOGGLE_FULLSCREEN}},
        {{OsKeyAlt}, OsKeyRight, {EVENT_FORWARD}},
        {{OsKeyAlt}, OsKeyHome, {}},
        {{}, OsKeyF11, {EVENT_TOGGLE_FULLSCREEN}},
        {{}, OsKeyEscape, {EVENT_ESCAPE}},
        {{}, 'Q', {}},
        // Tab is no key of the window's list: with Shift or without, it gives nothing.
        {{}, OsKeyTab, {}},
        {{OsKeyShift}, OsKeyTab, {}},
    };
    for (const Case& c : cases) {
        InputState s;
        FakeSystem sys;
        FakeRoot r;
        PointerRoles roles;
        bool movePending = false;
        InputTranslator in(nullptr, s, sys, roles, movePending);
        in.setRoot(&r);
        for (int32_t k : c.held)
            in.onKeyDown(k);
        r.got.clear();
        in.onKeyDown(c.key);
        std::vector<WindowEventKind> keyEvents;
        for (WindowEventKind k : r.got)
            if (k != EVENT_POINTER_MOVE)
                keyEvents.push_back(k);
        EXPECT_EQ(keyEvents, c.expected) << "key " << c.key;
    }
}

TEST_F(InputFixture, ModifiersReportChangesOnly)
{
    input.onKeyDown(OsKeyShift);
    input.onKeyDown(OsKeyShift); // repeat: no second down
    input.onKeyUp(OsKeyShift);
    input.onKeyUp(OsKeyShift);
    EXPECT_EQ(root.got, (std::vector<WindowEventKind> {EVENT_SHIFT_DOWN, EVENT_SHIFT_UP}));
    input.onCharacter('a');
    EXPECT_EQ(state.typedCharacter, 'a');
    input.onKeyDown(OsKeyCtrl);
    root.got.clear();
    input.onCharacter('b'); // Ctrl held: no character
    input.onCharacter(0x1F600); // and above U+FFFF the character is whole
    EXPECT_TRUE(root.got.empty());
    input.onKeyUp(OsKeyCtrl);
    input.onCharacter(0x1F600);
    EXPECT_EQ(state.typedCharacter, 0x1F600);
}

TEST_F(InputFixture, PressesDragsAndReleases)
{
    input.recordPointerMove(Point {10, 10});
    input.dispatchPointerEvent(EVENT_LEFT_PRESS);
    EXPECT_EQ(state.leftPressPoint, (Point {10, 10}));
    EXPECT_EQ(state.lastLeftPressPoint, (Point {10, 10}));
    EXPECT_EQ(system.captures, 1);
    input.dispatchPointerEvent(EVENT_RIGHT_PRESS); // both held: the drag stays a left drag
    input.recordPointerMove(Point {12, 10});
    root.got.clear();
    input.flushPointerMove();
    EXPECT_EQ(root.got.front(), EVENT_LEFT_DRAG);
    EXPECT_FALSE(input.dispatchPointerEvent(EVENT_LEFT_PRESS)) << "a second press of a held button is dropped";

    root.got.clear();
    input.dispatchPointerEvent(EVENT_RIGHT_RELEASE);
    input.dispatchPointerEvent(EVENT_LEFT_RELEASE);
    // The last release sends a pointer move before the release itself.
    EXPECT_EQ(root.got, (std::vector<WindowEventKind> {EVENT_RIGHT_RELEASE, EVENT_POINTER_MOVE, EVENT_LEFT_RELEASE}));
    EXPECT_EQ(system.releases, 1);
    EXPECT_FALSE(input.dispatchPointerEvent(EVENT_MIDDLE_RELEASE)) << "a release never pressed is dropped";
}

// A touch or pen that leaves the screen releases every button whose press point is recorded,
// left, then right, then middle, and dispatches nothing at all when none is.
TEST_F(InputFixture, APointerUpReleasesEveryRecordedButtonInOrder)
{
    struct Case {
        const char* name;
        std::vector<WindowEventKind> presses;
        std::vector<WindowEventKind> releases;
    } cases[] = {
        {"none", {}, {}},
        {"left", {EVENT_LEFT_PRESS}, {EVENT_LEFT_RELEASE}},
        {"middle and right", {EVENT_MIDDLE_PRESS, EVENT_RIGHT_PRESS}, {EVENT_RIGHT_RELEASE, EVENT_MIDDLE_RELEASE}},
        {"all three",
         {EVENT_MIDDLE_PRESS, EVENT_RIGHT_PRESS, EVENT_LEFT_PRESS},
         {EVENT_LEFT_RELEASE, EVENT_RIGHT_RELEASE, EVENT_MIDDLE_RELEASE}},
    };
    for (const Case& c : cases) {
        state = InputState {};
        input.recordPointerMove(Point {10, 10});
        input.flushPointerMove();
        for (WindowEventKind press : c.presses)
            input.dispatchPointerEvent(press);
        root.got.clear();
        input.onPointerUp();
        std::vector<WindowEventKind> releases;
        for (WindowEventKind kind : root.got)
            if (kind == EVENT_LEFT_RELEASE || kind == EVENT_RIGHT_RELEASE || kind == EVENT_MIDDLE_RELEASE)
                releases.push_back(kind);
        EXPECT_EQ(releases, c.releases) << c.name;
        if (c.presses.empty()) {
            EXPECT_TRUE(root.got.empty()) << "no button recorded: nothing is dispatched";
        }
        EXPECT_EQ(state.leftPressPoint, kNoPoint) << c.name;
        EXPECT_EQ(state.rightPressPoint, kNoPoint) << c.name;
        EXPECT_EQ(state.middlePressPoint, kNoPoint) << c.name;
    }
}

// The window sends no content drag of its own: a press and a drag that no control takes stay a
// press, a drag, the pointer move the drag falls back to and the release, even for a root that
// would take a content drag.
TEST_F(InputFixture, APressNoControlTakesStartsNoContentDrag)
{
    root.takes = {EVENT_CONTENT_DRAG_START, EVENT_CONTENT_DRAG_MOVE, EVENT_CONTENT_DRAG_END};
    const struct {
        WindowEventKind press, drag, release;
    } buttons[] = {
        {EVENT_LEFT_PRESS, EVENT_LEFT_DRAG, EVENT_LEFT_RELEASE},
        {EVENT_MIDDLE_PRESS, EVENT_MIDDLE_DRAG, EVENT_MIDDLE_RELEASE},
    };
    for (const auto& b : buttons) {
        root.got.clear();
        input.recordPointerMove(Point {10, 10});
        input.flushPointerMove();
        root.got.clear();
        input.dispatchPointerEvent(b.press);
        input.recordPointerMove(Point {10, 30});
        EXPECT_FALSE(input.flushPointerMove());
        input.dispatchPointerEvent(b.release);
        EXPECT_EQ(root.got, (std::vector<WindowEventKind> {b.press, b.drag, EVENT_POINTER_MOVE, EVENT_POINTER_MOVE,
                                                            b.release}))
            << b.press;
    }
}

TEST_F(InputFixture, HoldTimerArmsOnPressAndAMoveDisarmsIt)
{
    input.recordPointerMove(Point {5, 5});
    input.flushPointerMove();
    system.holdTimer.clear();
    input.dispatchPointerEvent(EVENT_LEFT_PRESS);
    EXPECT_EQ(system.holdTimer, (std::vector<int32_t> {1000}));
    input.dispatchPointerEvent(EVENT_LEFT_RELEASE); // a release does not disarm
    EXPECT_EQ(system.holdTimer.back(), 1000);
    input.recordPointerMove(Point {6, 5});
    input.dispatchPointerEvent(EVENT_LEFT_PRESS); // moved then pressed: the move disarms after the arm
    EXPECT_EQ(system.holdTimer.back(), -1);
}

TEST_F(InputFixture, HiddenCursorDragKeepsTheAnchor)
{
    input.recordPointerMove(Point {50, 50});
    input.flushPointerMove();
    input.dispatchPointerEvent(EVENT_LEFT_PRESS);
    input.setCursorHidden(true);
    EXPECT_EQ(system.cursorHides, 1);
    input.recordPointerMove(Point {60, 50});
    EXPECT_EQ(state.dragAnchor, (Point {50, 50}));
    EXPECT_EQ(getPointerPosition(state), (Point {50, 50}));
    input.flushPointerMove();
    ASSERT_EQ(system.warps.size(), 1u);
    EXPECT_EQ(system.warps[0], (Point {50, 50}));
    // The pointer is where it was last reported until the warp's own move comes in.
    EXPECT_EQ(state.pointerPosition, (Point {60, 50}));
    root.got.clear();
    input.recordPointerMove(Point {50, 50}); // the warp's own move is not dispatched
    EXPECT_TRUE(input.movePending());
    input.flushPointerMove();
    EXPECT_EQ(state.pointerPosition, (Point {50, 50}));
    EXPECT_TRUE(root.got.empty());
    input.dispatchPointerEvent(EVENT_LEFT_RELEASE);
    EXPECT_FALSE(state.cursorHiddenForDrag);
    EXPECT_EQ(system.cursorShows, 1);
}

// Where the pointer cannot be put back (a Wayland desktop), the first move of a cursor-hiding drag
// tells the refused warp and gives the anchor up: the cursor shows again, and the widgets see the pointer where it is from
// then on, each move measured from the last.
TEST_F(InputFixture, AHiddenCursorDragWithoutWarpFollowsThePointer)
{
    system.warpWorks = false;
    input.recordPointerMove(Point {50, 50});
    input.flushPointerMove();
    input.dispatchPointerEvent(EVENT_LEFT_PRESS);
    input.setCursorHidden(true);
    input.recordPointerMove(Point {60, 50});
    testing::internal::CaptureStderr();
    input.flushPointerMove();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("Check failed:\n\tAt: Setting cursor position\n", 0), 0u) << said;
    EXPECT_EQ(state.dragAnchor, kNoPoint);
    EXPECT_FALSE(state.cursorWarpWorks);
    EXPECT_EQ(system.cursorShows, 1) << "the cursor does not stay hidden";
    EXPECT_EQ(getPointerPosition(state), (Point {60, 50}));
    root.got.clear();
    input.recordPointerMove(Point {70, 50});
    EXPECT_EQ(getPointerPosition(state), (Point {70, 50}));
    input.flushPointerMove();
    EXPECT_EQ(root.got, (std::vector<WindowEventKind> {EVENT_LEFT_DRAG, EVENT_POINTER_MOVE}));
    EXPECT_EQ(system.warps.size(), 1u) << "no second try";
    input.dispatchPointerEvent(EVENT_LEFT_RELEASE);
    EXPECT_EQ(system.cursorShows, 1) << "nothing hidden any more";
}

TEST_F(InputFixture, PointerRoles)
{
    Client a, b;
    input.setHoveredWidget(&a);
    input.setHoveredWidget(&a);
    EXPECT_EQ(state.hoveredWindowCount, 1);
    EXPECT_EQ(a.told, 1);

    input.setCursorOwner(&a);
    input.setCursorShape(CURSOR_HAND);
    input.setCursorOwner(nullptr);
    EXPECT_EQ(system.shapes.back(), CURSOR_ARROW);
    system.shapes.clear();
    input.setCursorOwner(nullptr);
    EXPECT_TRUE(system.shapes.empty()) << "the arrow is not set again";

    b.letsGo = false;
    EXPECT_TRUE(input.requestCapture(&b));
    EXPECT_FALSE(input.requestCapture(&a));
    EXPECT_TRUE(input.requestCapture(&b));
    EXPECT_EQ(input.captureHolder(), &b);
}

TEST_F(InputFixture, WheelAndActivation)
{
    // A turn goes to the root's scroll delivery with its amounts, x turned round.
    input.onWheel(0, -1);
    input.onWheel(1, 0);
    EXPECT_EQ(root.wheel, (std::vector<std::pair<float, float>> {{0.0f, -1.0f}, {-1.0f, 0.0f}}));
    EXPECT_EQ(root.got, (std::vector<WindowEventKind> {EVENT_SCROLL, EVENT_SCROLL}));

    input.recordPointerMove(Point {1, 1});
    input.dispatchPointerEvent(EVENT_LEFT_PRESS);
    root.got.clear();
    input.resyncInputState(false, true, false, 0u, Point {3, 3}); // came back with the button up
    EXPECT_EQ(root.got, (std::vector<WindowEventKind> {EVENT_SHIFT_DOWN, EVENT_POINTER_MOVE, EVENT_LEFT_RELEASE}));
    EXPECT_TRUE(state.shiftHeld);
}

// Letting go of the capture after the last button is a checked call: a refusal is told with its
// context, and the release goes on to the widgets all the same.
TEST_F(InputFixture, ARefusedCaptureReleaseIsTold)
{
    for (const bool works : {true, false}) {
        SCOPED_TRACE(works ? "release works" : "release refused");
        system.releaseWorks = works;
        root.takes = {EVENT_LEFT_RELEASE};
        input.recordPointerMove(Point {2, 2});
        input.dispatchPointerEvent(EVENT_LEFT_PRESS);
        testing::internal::CaptureStderr();
        const bool taken = input.dispatchPointerEvent(EVENT_LEFT_RELEASE);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(taken);
        EXPECT_EQ(said.find("Check failed:\n\tAt: Releasing mouse capture\n") != std::string::npos, !works) << said;
    }
}
