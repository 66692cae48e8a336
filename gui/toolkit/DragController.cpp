#include "gui/toolkit/DragController.h"

#include "gui/host/HostWindow.h"
#include "gui/toolkit/RectOps.h"
#include "gui/toolkit/ScrollState.h"
#include "gui/toolkit/Widget.h"

#include <algorithm>
#include <cmath>

namespace {

// Where the pointer is: what a drag move measures and what the handle tests hit.
Point pointer()
{
    return InputState::process().pointerPosition;
}

// Where the drag is seen from next: the pointer as the widgets see it, which is the anchor while
// a cursor-hiding drag runs, since the pointer is put back there after every move. Each move then
// counts from the anchor, not from where the previous move took the pointer before it was put
// back.
Point seenFrom()
{
    return getPointerPosition();
}

int32_t along(Point p, int axis)
{
    return axis == 0 ? p.x : p.y;
}

} // namespace

DragController::DragController(Widget* owner, int axis) : owner_(owner), axis_(static_cast<uint8_t>(axis & 1))
{
    dragMoveHandler_.bind(this, &DragController::onDragMove);
    pressHandler_.bind(this, &DragController::onPress);
    releaseHandler_.bind(this, &DragController::onRelease);
    hoverHandler_.bind(this, &DragController::onHover);
    owner_->subscribeMessage(EVENT_LEFT_DRAG, &dragMoveHandler_);
    owner_->subscribeMessage(EVENT_LEFT_PRESS, &pressHandler_);
    owner_->subscribeMessage(EVENT_LEFT_RELEASE, &releaseHandler_);
    owner_->subscribeMessage(EVENT_POINTER_MOVE, &hoverHandler_);
    owner_->setCursor(axis_ == 1 ? CURSOR_SIZENS : CURSOR_SIZEWE);
}

DragController::~DragController() = default;

bool DragController::pressTest()
{
    const Point p = pointer();
    if (!handleRect.contains(p))
        return false;
    accumulatedDrag = 0;
    pendingFraction = 0.0f;
    pressPoint = seenFrom();
    return true;
}

int32_t DragController::ownerLengthLessInsets() const
{
    const Insets in = owner_->regionInsets();
    const Size s = owner_->size();
    return axis_ == 0 ? s.width - in.left - in.right : s.height - in.top - in.bottom;
}

int32_t DragController::handlePosition()
{
    return minimumLength() + updateExtent();
}

int32_t DragController::availableLength()
{
    return ownerLengthLessInsets() - minimumLength() - otherLength() - gapLength();
}

int32_t DragController::remainingLength()
{
    return ownerLengthLessInsets() - currentLength() - gapLength();
}

bool DragController::onDragMove(HostWindow* window)
{
    if (pressPoint == kNoPoint || !acceptsEvent(window))
        return false;
    const Point p = pointer();
    accumulatedDrag += along(p, axis_) - along(pressPoint, axis_);
    dragMoved();
    pressPoint = seenFrom();
    applyDrag();
    return true;
}

bool DragController::onPress(HostWindow* window)
{
    if (!acceptsEvent(window) || !pressTest())
        return false;
    if (window != nullptr)
        window->input().setCursorShape(owner_->cursorShape());
    return true;
}

bool DragController::onRelease(HostWindow* window)
{
    (void)window;
    if (pressPoint == kNoPoint)
        return false;
    accumulatedDrag = 0;
    pendingFraction = 0.0f;
    if (window != nullptr)
        window->input().endCursorDrag(pressPoint);
    pressPoint = kNoPoint;
    setDragging(false);
    return true;
}

// --- Scroller ---

Scroller::Scroller(Widget* owner, int axis) : DragController(owner, axis)
{
    wheelHandler_.bind(this, &Scroller::onWheel);
    middlePressHandler_.bind(this, &Scroller::onMiddlePress);
    owner_->subscribeMessage(EVENT_SCROLL, &wheelHandler_);
    owner_->subscribeMessage(EVENT_MIDDLE_PRESS, &middlePressHandler_);
}

int32_t Scroller::updateExtent()
{
    return static_cast<int32_t>(std::floor(static_cast<float>(availableLength()) * position));
}

void Scroller::dragMoved()
{
    const int32_t available = availableLength();
    pendingFraction = available == 0 ? 1.0f : static_cast<float>(accumulatedDrag) / static_cast<float>(available);
}

bool Scroller::updateHover(HostWindow* window)
{
    const int32_t shape = handleRect.contains(pointer()) ? owner_->cursorShape() : CURSOR_HAND;
    return owner_->setCursorIfHovered(window, shape);
}

bool Scroller::pressTest()
{
    const Point p = pointer();
    if (handleRect.contains(p)) {
        accumulatedDrag = 0;
        pendingFraction = 0.0f;
        pressPoint = seenFrom();
        thumbPressed();
        return true;
    }
    const Rect box = owner_->outerRect();
    if (!box.contains(p))
        return false;
    const int32_t t = gapLength();
    const int32_t start = (axis_ == 0 ? box.left : box.top) + t / 2;
    const int32_t span = (axis_ == 0 ? box.width() : box.height()) - t;
    const float target = span == 0 ? 1.0f : static_cast<float>(along(p, axis_) - start) / static_cast<float>(span);
    pendingFraction = target;
    accumulatedDrag = roundHalfAway(static_cast<float>(availableLength()) * (target - position));
    pressPoint = seenFrom();
    trackPressed();
    return true;
}

int32_t Scroller::trackPixels(float fraction)
{
    return roundHalfAway(static_cast<float>(availableLength()) * fraction);
}

bool Scroller::setFraction(float x)
{
    if (x == position)
        return false;
    position = std::max(0.0f, std::min(1.0f, x));
    owner_->setLayoutLevel(2);
    owner_->resize(owner_->size(), true);
    return true;
}

void Scroller::stopAtEnd()
{
    if ((pendingFraction >= 0.0f && position == 1.0f) || (pendingFraction <= 0.0f && position == 0.0f)) {
        pendingFraction = 0.0f;
        accumulatedDrag = 0;
    }
}

bool Scroller::consumeWheel(int wheelAxis)
{
    ScrollState& scroll = ScrollState::process();
    const float sign1 = (takesCrossAxisWheel() && wheelAxis != axis_) ? -1.0f : 1.0f;
    const float sign2 = (scroll.scrollSource == 0 || invertWheel()) ? -1.0f : 1.0f;
    const float amount = sign1 * sign2 * scroll.scrollAmount[wheelAxis];
    if (amount == 0.0f)
        return false;
    if (scroll.scrollOwner(wheelAxis) != nullptr && scroll.scrollOwner(wheelAxis) != owner_)
        return false;
    scroll.scrollOwner(wheelAxis) = owner_;
    scroll.scrollAmount[wheelAxis] = 0.0f;
    const float pending = pendingFraction + amount;
    if ((pending >= 0.0f && position == 1.0f) || (pending <= 0.0f && position == 0.0f)) {
        accumulatedDrag = 0;
        pendingFraction = 0.0f;
    } else {
        pendingFraction = pending;
    }
    applyWheel();
    owner_->requestUpdate();
    return true;
}

bool Scroller::onWheel(HostWindow* window)
{
    if (!acceptsWheel(window))
        return false;
    const bool x = consumeWheel(0);
    const bool y = consumeWheel(1);
    return x || y;
}
