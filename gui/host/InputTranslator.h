#pragma once

#include "gui/host/WindowEvents.h"

#include <cstdint>

class RootView;

// What the input translation needs of the window system.
class PointerSystem {
public:
    virtual ~PointerSystem() = default;
    // Takes the pointer for the window (on) or lets it go; false when the system refused.
    virtual bool capturePointer(bool on) = 0;
    // Moves the pointer to a client position; false when the system cannot.
    virtual bool warpPointer(Point client) = 0;
    virtual void showCursor(bool shown) = 0;
    virtual void setCursorShape(int32_t id) = 0;
    // Arms the hold timer with milliseconds, or disarms it with -1.
    virtual void armHoldTimer(int32_t ms) = 0;
};

// The window's pointer roles, which the host window keeps among its own fields: the cursor shape
// shown, the widget whose cursor it is, the widget that holds the pointer capture, and the pointer
// target of the current event. Null: no widget has the role.
struct PointerRoles {
    int32_t cursorId = CURSOR_ARROW;
    PointerClient* cursorOwner = nullptr;
    PointerClient* captureHolder = nullptr;
    PointerClient* pointerTarget = nullptr;
};

// Turns pointer, button and key input into window events for the root view and keeps the input
// state (InputState) and the window's pointer roles (PointerRoles): the pointer target of the current event,
// the cursor owner and the capture holder. A left press arms the hold timer (1000 ms) whose
// expiry becomes EVENT_LONG_PRESS; a pending move disarms it. A widget may hide the cursor for a
// drag; the pointer is then put back to where the drag began after every move. GUI thread only.
class InputTranslator {
public:
    static constexpr int32_t kHoldMs = 1000;

    // window: the window whose roles these are, handed to every widget told of a role change
    // (null outside a window); roles and movePending: the window's own fields, which the
    // translation keeps up.
    InputTranslator(HostWindow* window, InputState& state, PointerSystem& system, PointerRoles& roles,
                    bool& movePending)
        : window_(window), state_(state), system_(system), roles_(roles), movePending_(movePending)
    {
    }

    void setRoot(RootView* root) { root_ = root; }

    // Notes a pointer position (client pixels; kNoPoint when it left the window).
    void recordPointerMove(Point p);
    // Dispatches the pending move as a drag or a move; false when none was pending.
    bool flushPointerMove();
    // The single entry of every window event; true when a widget took it.
    bool dispatchPointerEvent(WindowEventKind kind);
    // Key translation; key is an OsKey or an upper-case letter or digit.
    void onKeyDown(int32_t key);
    void onKeyUp(int32_t key);
    // A typed character (32 or more, neither Alt nor Ctrl held) becomes EVENT_CHARACTER.
    void onCharacter(int32_t codePoint);
    // A wheel turn of notches {x, y} (x positive to the right): the root's scroll delivery with
    // the amounts (-x, y) (RootView::deliverWheel), then the end-of-event step.
    void onWheel(int32_t x, int32_t y);
    // On activation: modifiers, buttons held (bit 0 left, 1 middle, 2 right) and the pointer
    // (kNoPoint when outside) as the system reports them now.
    void resyncInputState(bool alt, bool shift, bool ctrl, uint32_t buttonsHeld, Point pointer);
    // A touch or pen left the screen: the release of every button whose press point is
    // recorded, left, then right, then middle; nothing when none is.
    void onPointerUp();
    // The hold timer ran out.
    void onHoldTimer() { dispatchPointerEvent(EVENT_LONG_PRESS); }

    // Pointer roles.
    void setHoveredWidget(PointerClient* widget);
    void setCursorOwner(PointerClient* widget);
    bool requestCapture(PointerClient* widget);
    void setCursorShape(int32_t id);
    // Drops the cursor owner and the capture holder (when it lets go), as mode changes do.
    void releaseRoles();
    // Drops every role a client holds: it is going away.
    void forgetClient(const PointerClient* client);
    // Drops every role of every client: the root they belong to is replaced.
    void forgetAllClients();
    PointerClient* pointerTarget() const { return roles_.pointerTarget; }
    PointerClient* cursorOwner() const { return roles_.cursorOwner; }
    PointerClient* captureHolder() const { return roles_.captureHolder; }
    int32_t cursorId() const { return roles_.cursorId; }
    // Forgets the press point of every button (no drag survives a resize).
    void forgetLeftPress() { state_.leftPressPoint = kNoPoint; }

    // Cursor-hiding drag. The state these change is the process's one (the host window hands
    // the translator InputState::process()), yet they live with the window's translation and
    // not beside the state as free functions: hiding and showing the system cursor is asked of
    // the window system through the window (its PointerSystem), which the bare state cannot
    // reach. Widgets call them through their window (HostWindow::input).
    //
    // Hides the cursor for a drag (or shows it again); only a change asks the window system,
    // and only while the cursor may be hidden.
    void setCursorHidden(bool hidden);
    // The drag ends: p (the widget's press point) becomes none and a cursor hidden for the drag
    // shows again.
    void endCursorDrag(Point& p);

    bool movePending() const { return movePending_; }

private:
    void endOfEvent();
    void modifierEvents(bool altBefore, bool shiftBefore, bool ctrlBefore);

    HostWindow* window_;
    InputState& state_;
    PointerSystem& system_;
    PointerRoles& roles_;
    // A pointer move is noted and not yet dispatched.
    bool& movePending_;
    RootView* root_ = nullptr;
};
