#include "gui/host/InputTranslator.h"

#include "gui/host/RootView.h"
#include "platform/OsCheck.h"
#include "platform/OsWindow.h"

InputState& InputState::process()
{
    static InputState state;
    return state;
}

void InputTranslator::recordPointerMove(Point p)
{
    if (p == state_.pointerPosition)
        return;
    // A pointer coming back into the window asks for no notice of its next leave: the window
    // system here reports every leave of its own accord (the window's PointerLeft event, which
    // records kNoPoint), with nothing to request or to fail.
    if (state_.cursorWarpWorks && state_.cursorHiddenForDrag && state_.dragAnchor == kNoPoint)
        state_.dragAnchor = state_.pointerPosition;
    state_.pointerPosition = p;
    movePending_ = true;
}

bool InputTranslator::flushPointerMove()
{
    if (!movePending_)
        return false;
    movePending_ = false;
    system_.armHoldTimer(-1);
    bool taken = false;
    if (!(state_.pointerPosition == state_.dragAnchor && state_.pointerPosition != kNoPoint)) {
        WindowEventKind drag = EVENT_POINTER_MOVE;
        if (state_.leftPressPoint != kNoPoint)
            drag = EVENT_LEFT_DRAG;
        else if (state_.rightPressPoint != kNoPoint)
            drag = EVENT_RIGHT_DRAG;
        else if (state_.middlePressPoint != kNoPoint)
            drag = EVENT_MIDDLE_DRAG;
        if (drag != EVENT_POINTER_MOVE)
            taken = dispatchPointerEvent(drag);
        if (!taken) {
            if (root_ != nullptr)
                root_->takeLayoutChanged();
            taken = dispatchPointerEvent(EVENT_POINTER_MOVE);
        }
    }
    if (state_.dragAnchor == kNoPoint)
        return taken;
    if (!state_.cursorHiddenForDrag) {
        state_.dragAnchor = kNoPoint;
    } else if (state_.cursorWarpWorks) {
        // The move this causes arrives at the anchor and is not dispatched, so each drag move
        // measures its distance from where the drag began. The window system moves the pointer
        // to a point in the window's own coordinates, so the anchor goes there as it is, with
        // no conversion to screen coordinates first.
        if (!os_check(system_.warpPointer(state_.dragAnchor), "Setting cursor position")) {
            // The pointer cannot be put back (a Wayland desktop): the drag follows the pointer
            // where it is, as a drag without a hidden cursor does, and the cursor shows again,
            // since it would stay out of sight wherever the pointer went.
            state_.cursorWarpWorks = false;
            state_.dragAnchor = kNoPoint;
            if (state_.cursorHideAllowed)
                system_.showCursor(true);
            state_.cursorHideAllowed = false;
        }
    }
    return taken;
}

bool InputTranslator::dispatchPointerEvent(WindowEventKind kind)
{
    if (kind == EVENT_LEFT_PRESS)
        system_.armHoldTimer(kHoldMs);
    Point* press = nullptr;
    if (kind == EVENT_LEFT_PRESS || kind == EVENT_LEFT_RELEASE)
        press = &state_.leftPressPoint;
    else if (kind == EVENT_RIGHT_PRESS || kind == EVENT_RIGHT_RELEASE)
        press = &state_.rightPressPoint;
    else if (kind == EVENT_MIDDLE_PRESS || kind == EVENT_MIDDLE_RELEASE)
        press = &state_.middlePressPoint;

    if (kind == EVENT_LEFT_PRESS || kind == EVENT_RIGHT_PRESS || kind == EVENT_MIDDLE_PRESS) {
        system_.capturePointer(true);
        if (*press != kNoPoint)
            return false;
        flushPointerMove();
        *press = state_.pointerPosition;
        if (kind == EVENT_LEFT_PRESS)
            state_.lastLeftPressPoint = state_.pointerPosition;
    } else if (press != nullptr) {
        const bool wasRecorded = *press != kNoPoint;
        *press = kNoPoint;
        if (state_.leftPressPoint == kNoPoint && state_.rightPressPoint == kNoPoint
            && state_.middlePressPoint == kNoPoint) {
            if (state_.cursorHiddenForDrag) {
                state_.cursorHiddenForDrag = false;
                if (state_.cursorHideAllowed)
                    system_.showCursor(true);
            }
            os_check(system_.capturePointer(false), "Releasing mouse capture");
            dispatchPointerEvent(EVENT_POINTER_MOVE);
        }
        if (!wasRecorded)
            return false;
    }

    const bool taken = root_ != nullptr && root_->deliver(kind);
    if (!taken && (kind == EVENT_POINTER_MOVE || kind == EVENT_ESCAPE))
        setCursorOwner(nullptr);
    endOfEvent();
    if (root_ != nullptr)
        root_->forgetIdleTextEntry();
    return taken;
}

void InputTranslator::onPointerUp()
{
    // Each press point is looked at when its turn comes: a release dispatched for one button
    // leaves the others' points as they were.
    if (state_.leftPressPoint != kNoPoint)
        dispatchPointerEvent(EVENT_LEFT_RELEASE);
    if (state_.rightPressPoint != kNoPoint)
        dispatchPointerEvent(EVENT_RIGHT_RELEASE);
    if (state_.middlePressPoint != kNoPoint)
        dispatchPointerEvent(EVENT_MIDDLE_RELEASE);
}

void InputTranslator::endOfEvent()
{
    if (roles_.captureHolder != nullptr && roles_.captureHolder->canReleaseCapture())
        roles_.captureHolder = nullptr;
    if (roles_.pointerTarget != nullptr) {
        PointerClient* old = roles_.pointerTarget;
        roles_.pointerTarget = nullptr;
        --state_.hoveredWindowCount;
        old->updateHoverState(window_);
    }
}

void InputTranslator::onWheel(int32_t x, int32_t y)
{
    if (root_ != nullptr)
        root_->deliverWheel(static_cast<float>(-x), static_cast<float>(y));
    endOfEvent();
}

void InputTranslator::modifierEvents(bool altBefore, bool shiftBefore, bool ctrlBefore)
{
    if (altBefore != state_.altHeld)
        dispatchPointerEvent(state_.altHeld ? EVENT_ALT_DOWN : EVENT_ALT_UP);
    if (shiftBefore != state_.shiftHeld)
        dispatchPointerEvent(state_.shiftHeld ? EVENT_SHIFT_DOWN : EVENT_SHIFT_UP);
    if (ctrlBefore != state_.ctrlHeld)
        dispatchPointerEvent(state_.ctrlHeld ? EVENT_CTRL_DOWN : EVENT_CTRL_UP);
}

void InputTranslator::onKeyDown(int32_t key)
{
    flushPointerMove();
    const bool alt = state_.altHeld, shift = state_.shiftHeld, ctrl = state_.ctrlHeld;
    if (key == OsKeyAlt || key == OsKeyShift || key == OsKeyCtrl) {
        if (key == OsKeyAlt)
            state_.altHeld = true;
        if (key == OsKeyShift)
            state_.shiftHeld = true;
        if (key == OsKeyCtrl)
            state_.ctrlHeld = true;
        modifierEvents(alt, shift, ctrl);
        return;
    }
    if (state_.ctrlHeld) {
        if (state_.altHeld) {
            if (key == 'P')
                dispatchPointerEvent(EVENT_CTRL_ALT_P);
            else if (key == 'S')
                dispatchPointerEvent(EVENT_CTRL_ALT_S);
            return;
        }
        switch (key) {
        case 'A': dispatchPointerEvent(EVENT_SELECT_ALL); break;
        case 'C': dispatchPointerEvent(EVENT_COPY); break;
        case 'D': dispatchPointerEvent(EVENT_CTRL_D); break;
        case 'V': dispatchPointerEvent(EVENT_PASTE); break;
        case 'X': dispatchPointerEvent(EVENT_CUT); break;
        case 'Z': dispatchPointerEvent(EVENT_UNDO); break;
        default:
            if (state_.shiftHeld && (key == OsKeyPlus || key == OsKeyPadPlus))
                dispatchPointerEvent(EVENT_CTRL_SHIFT_PLUS);
            else if (state_.shiftHeld && (key == OsKeyMinus || key == OsKeyPadMinus))
                dispatchPointerEvent(EVENT_CTRL_SHIFT_MINUS);
            break;
        }
    }
    if (state_.altHeld) {
        if (key == OsKeyLeft)
            dispatchPointerEvent(EVENT_BACK);
        else if (key == OsKeyRight)
            dispatchPointerEvent(EVENT_FORWARD);
        else if (key == OsKeyEnter)
            dispatchPointerEvent(EVENT_TOGGLE_FULLSCREEN);
        return;
    }
    switch (key) {
    case OsKeyBackspace: dispatchPointerEvent(EVENT_BACKSPACE); break;
    case OsKeyEnter: dispatchPointerEvent(EVENT_ENTER); break;
    case OsKeyEscape: dispatchPointerEvent(EVENT_ESCAPE); break;
    case OsKeySpace: dispatchPointerEvent(EVENT_SPACE); break;
    case OsKeyEnd: dispatchPointerEvent(EVENT_END); break;
    case OsKeyHome: dispatchPointerEvent(EVENT_HOME); break;
    case OsKeyLeft: dispatchPointerEvent(EVENT_ARROW_LEFT); break;
    case OsKeyUp: dispatchPointerEvent(EVENT_ARROW_UP); break;
    case OsKeyRight: dispatchPointerEvent(EVENT_ARROW_RIGHT); break;
    case OsKeyDown: dispatchPointerEvent(EVENT_ARROW_DOWN); break;
    case OsKeyDelete: dispatchPointerEvent(EVENT_DELETE); break;
    case OsKeyF11: dispatchPointerEvent(EVENT_TOGGLE_FULLSCREEN); break;
    // Any other key gives nothing, Tab among them: the window's key list has no event for it.
    default: break;
    }
}

void InputTranslator::onKeyUp(int32_t key)
{
    flushPointerMove();
    if (key == OsKeyAlt && state_.altHeld) {
        state_.altHeld = false;
        dispatchPointerEvent(EVENT_ALT_UP);
    } else if (key == OsKeyShift && state_.shiftHeld) {
        state_.shiftHeld = false;
        dispatchPointerEvent(EVENT_SHIFT_UP);
    } else if (key == OsKeyCtrl && state_.ctrlHeld) {
        state_.ctrlHeld = false;
        dispatchPointerEvent(EVENT_CTRL_UP);
    }
}

void InputTranslator::onCharacter(int32_t codePoint)
{
    if (codePoint < 32 || state_.altHeld || state_.ctrlHeld)
        return;
    state_.typedCharacter = codePoint;
    dispatchPointerEvent(EVENT_CHARACTER);
}

void InputTranslator::resyncInputState(bool alt, bool shift, bool ctrl, uint32_t buttonsHeld, Point pointer)
{
    flushPointerMove();
    const bool altBefore = state_.altHeld, shiftBefore = state_.shiftHeld, ctrlBefore = state_.ctrlHeld;
    state_.altHeld = alt;
    state_.shiftHeld = shift;
    state_.ctrlHeld = ctrl;
    modifierEvents(altBefore, shiftBefore, ctrlBefore);
    if (state_.leftPressPoint != kNoPoint && (buttonsHeld & 1u) == 0)
        dispatchPointerEvent(EVENT_LEFT_RELEASE);
    if (state_.rightPressPoint != kNoPoint && (buttonsHeld & 4u) == 0)
        dispatchPointerEvent(EVENT_RIGHT_RELEASE);
    if (state_.middlePressPoint != kNoPoint && (buttonsHeld & 2u) == 0)
        dispatchPointerEvent(EVENT_MIDDLE_RELEASE);
    recordPointerMove(pointer);
}

void InputTranslator::setHoveredWidget(PointerClient* widget)
{
    if (widget == roles_.pointerTarget)
        return;
    if (roles_.pointerTarget == nullptr && widget != nullptr)
        ++state_.hoveredWindowCount;
    else if (roles_.pointerTarget != nullptr && widget == nullptr)
        --state_.hoveredWindowCount;
    PointerClient* old = roles_.pointerTarget;
    roles_.pointerTarget = widget;
    if (old != nullptr)
        old->updateHoverState(window_);
    if (widget != nullptr)
        widget->updateHoverState(window_);
}

void InputTranslator::setCursorOwner(PointerClient* widget)
{
    if (widget == roles_.cursorOwner)
        return;
    PointerClient* old = roles_.cursorOwner;
    roles_.cursorOwner = widget;
    if (old != nullptr)
        old->updateHoverState(window_);
    if (widget != nullptr)
        widget->updateHoverState(window_);
    else
        setCursorShape(CURSOR_ARROW);
}

bool InputTranslator::requestCapture(PointerClient* widget)
{
    if (roles_.captureHolder != nullptr && !roles_.captureHolder->canReleaseCapture())
        return roles_.captureHolder == widget;
    roles_.captureHolder = widget;
    return true;
}

void InputTranslator::setCursorShape(int32_t id)
{
    if (id == roles_.cursorId)
        return;
    roles_.cursorId = id;
    system_.setCursorShape(id);
}

void InputTranslator::releaseRoles()
{
    setCursorOwner(nullptr);
    if (roles_.captureHolder != nullptr && roles_.captureHolder->canReleaseCapture())
        roles_.captureHolder = nullptr;
}

void InputTranslator::forgetClient(const PointerClient* client)
{
    if (client == nullptr)
        return;
    if (roles_.pointerTarget == client) {
        roles_.pointerTarget = nullptr;
        --state_.hoveredWindowCount;
    }
    if (roles_.cursorOwner == client)
        roles_.cursorOwner = nullptr;
    if (roles_.captureHolder == client)
        roles_.captureHolder = nullptr;
}

void InputTranslator::setCursorHidden(bool hidden)
{
    if (hidden == state_.cursorHiddenForDrag)
        return;
    state_.cursorHiddenForDrag = hidden;
    if (state_.cursorHideAllowed)
        system_.showCursor(!hidden);
}

void InputTranslator::endCursorDrag(Point& p)
{
    p = kNoPoint;
    if (state_.cursorHiddenForDrag)
        setCursorHidden(false);
}

void InputTranslator::forgetAllClients()
{
    if (roles_.pointerTarget != nullptr) {
        roles_.pointerTarget = nullptr;
        --state_.hoveredWindowCount;
    }
    roles_.cursorOwner = nullptr;
    roles_.captureHolder = nullptr;
}
