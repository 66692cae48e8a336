#pragma once

#include "gui/host/Rect.h"

#include <cstdint>

class HostWindow;

// The numbered window events that reach the widget tree. They carry no payload: the receiver
// reads the process-wide input state (InputState). Numbers not listed are used between widgets.
enum WindowEventKind : int32_t {
    EVENT_POINTER_MOVE = 0,
    EVENT_SCROLL = 1,
    EVENT_LEFT_PRESS = 2,
    EVENT_LEFT_RELEASE = 3,
    EVENT_LEFT_DRAG = 5,
    EVENT_LONG_PRESS = 6,
    EVENT_RIGHT_PRESS = 7,
    EVENT_RIGHT_RELEASE = 8,
    EVENT_RIGHT_DRAG = 10,
    EVENT_MIDDLE_PRESS = 11,
    EVENT_MIDDLE_RELEASE = 12,
    EVENT_MIDDLE_DRAG = 14,
    // A drag of the content itself (start, end, move), for an input source that drags the content
    // of a scroll panel. The window never sends them: its presses and drags go to the controls.
    EVENT_CONTENT_DRAG_START = 15,
    EVENT_CONTENT_DRAG_END = 16,
    EVENT_CONTENT_DRAG_MOVE = 17,
    EVENT_ALT_DOWN = 18,
    EVENT_ALT_UP = 19,
    EVENT_CTRL_DOWN = 21,
    EVENT_CTRL_UP = 22,
    EVENT_SELECT_ALL = 23,
    EVENT_COPY = 24,
    EVENT_CUT = 25,
    EVENT_PASTE = 26,
    EVENT_UNDO = 27,
    EVENT_CTRL_ALT_P = 28,
    EVENT_CTRL_ALT_S = 29,
    EVENT_SHIFT_DOWN = 30,
    EVENT_SHIFT_UP = 31,
    EVENT_ESCAPE = 32,
    EVENT_SPACE = 33,
    EVENT_ENTER = 34,
    EVENT_BACKSPACE = 35,
    EVENT_DELETE = 36,
    EVENT_HOME = 37,
    EVENT_END = 38,
    EVENT_PASTE_TEXT = 40,
    EVENT_CHARACTER = 41,
    EVENT_ARROW_LEFT = 42,
    EVENT_ARROW_RIGHT = 43,
    EVENT_ARROW_UP = 44,
    EVENT_ARROW_DOWN = 45,
    EVENT_BACK = 46,
    EVENT_FORWARD = 47,
    EVENT_TOGGLE_FULLSCREEN = 48,
    EVENT_CTRL_SHIFT_MINUS = 49,
    EVENT_CTRL_SHIFT_PLUS = 50,
    EVENT_CTRL_D = 51,
};

// The "none" point: the pointer is outside the window, or a button is up.
inline constexpr Point kNoPoint {-1000, -1000};

// System cursor shapes a widget can ask for (the ids of the classic arrow, I-beam and hand).
enum CursorShape : int32_t { CURSOR_ARROW = 0x7F00, CURSOR_IBEAM = 0x7F01, CURSOR_HAND = 0x7F89,
                             CURSOR_NO = 0x7F88, CURSOR_SIZEWE = 0x7F84, CURSOR_SIZENS = 0x7F85,
                             CURSOR_CROSS = 0x7F03 };

// What the host asks of a widget that holds one of its pointer roles (pointer target, cursor
// owner, capture holder). The widget base implements it.
class PointerClient {
public:
    virtual ~PointerClient() = default;
    // Whether the widget lets the capture go (false keeps it while, say, a drag runs).
    virtual bool canReleaseCapture() { return true; }
    // The widget's hover or ownership changed in the window; it recomputes its state and cursor
    // from that window's roles.
    virtual void updateHoverState(HostWindow* window) = 0;
    // Opens the value context menu the widget registered with, its corner at the point (window
    // coordinates); nothing for a widget without one.
    virtual void openTooltipAt(Point at) { (void)at; }
};

// The process-wide input state the widgets read. GUI thread only.
struct InputState {
    Point pointerPosition = kNoPoint;
    Point lastLeftPressPoint = kNoPoint;
    Point leftPressPoint = kNoPoint;
    Point rightPressPoint = kNoPoint;
    Point middlePressPoint = kNoPoint;
    Point dragAnchor = kNoPoint;
    bool cursorHiddenForDrag = false;
    bool cursorHideAllowed = true;
    bool cursorWarpWorks = true;
    bool altHeld = false;
    bool shiftHeld = false;
    bool ctrlHeld = false;
    int32_t typedCharacter = 0;
    int32_t hoveredWindowCount = 0;
    // The wheel's amounts are not kept here: a turn travels with them to the root's scroll
    // delivery, whose record (ScrollState) the scrollers read.

    // The one state of the process.
    static InputState& process();
};

// The pointer as the widgets see it: the anchor while a cursor-hiding drag runs (the pointer
// stays, for them, where the drag began), else where the pointer is. It reads the process's
// state; a test hands its own.
inline Point getPointerPosition(const InputState& state = InputState::process())
{
    return state.dragAnchor == kNoPoint ? state.pointerPosition : state.dragAnchor;
}
