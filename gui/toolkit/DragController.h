#pragma once

#include "gui/host/Rect.h"
#include "gui/toolkit/Delegate.h"

#include <cstdint>

class HostWindow;
class Widget;

// The pointer drag along one axis shared by the split box's divider and the scrollers: a part of
// its owner widget that subscribes the owner to the left press, drag and release and the pointer
// move, records where the drag was last seen, accumulates the movement along its axis and keeps
// a position fraction 0 .. 1. What the drag changes is the subclass's.
class DragController {
public:
    DragController(Widget* owner, int axis);
    virtual ~DragController();
    DragController(const DragController&) = delete;
    DragController& operator=(const DragController&) = delete;

    // Whether the owner takes this pointer event.
    virtual bool acceptsEvent(HostWindow* window) = 0;
    // The pointer moved: set the cursor over the handle.
    virtual bool updateHover(HostWindow* window) = 0;
    virtual void updateHandle() = 0;
    // The handle's offset along the track.
    virtual int32_t updateExtent() = 0;
    // Turns the accumulated movement into a change.
    virtual void applyDrag() = 0;
    virtual void setDragging(bool dragging) = 0;
    // The press hit the handle: starts a drag.
    virtual bool pressTest();
    virtual int32_t currentLength() = 0;
    virtual int32_t minimumLength() { return 0; }
    virtual int32_t maximumLength() { return 0; }
    virtual int32_t otherLength() { return 0; }
    virtual int32_t gapLength() = 0;
    virtual void dragMoved() {}

    // minimumLength + updateExtent.
    int32_t handlePosition();
    // The distance the handle can travel.
    int32_t availableLength();
    // The owner's length less the sized part and the gap.
    int32_t remainingLength();

    bool onDragMove(HostWindow* window);
    bool onPress(HostWindow* window);
    bool onRelease(HostWindow* window);
    bool onHover(HostWindow* window) { return updateHover(window); }

    int axis() const { return axis_; }

protected:
    int32_t ownerLengthLessInsets() const;

    Widget* owner_;
    // 0 horizontal, 1 vertical.
    uint8_t axis_;
    MemberDelegate<DragController> dragMoveHandler_;
    MemberDelegate<DragController> pressHandler_;
    MemberDelegate<DragController> releaseHandler_;
    MemberDelegate<DragController> hoverHandler_;

public:
    // The drag state, after the handlers: the movement not yet turned into a change, the change
    // of the fraction still to apply, where the drag was last seen (unset: -1000, -1000), the
    // handle's hit rectangle and the position fraction.
    int32_t accumulatedDrag = 0;
    float pendingFraction = 0.0f;
    Point pressPoint {-1000, -1000};
    Rect handleRect {};
    float position = 0.0f;
};

// A drag controller with the mouse wheel (one scroller per wheel axis and gesture), a press on
// the track that aims the handle at the pointer, and the clamped setFraction: the base of
// scroll bars and slider knobs.
class Scroller : public DragController {
public:
    Scroller(Widget* owner, int axis);

    virtual void thumbPressed() {}
    virtual void applyWheel() = 0;
    virtual void trackPressed() = 0;
    virtual bool acceptsWheel(HostWindow* window) = 0;
    virtual bool setFraction(float x);
    virtual float wheelStep() = 0;
    virtual float wheelScale() = 0;
    virtual bool invertWheel() = 0;
    virtual bool takesCrossAxisWheel() = 0;

    int32_t updateExtent() override;
    void dragMoved() override;
    bool updateHover(HostWindow* window) override;
    bool pressTest() override;
    // Pixels of the available length for a fraction (halves away from zero).
    int32_t trackPixels(float fraction);
    // Drops movement towards an end already reached.
    void stopAtEnd();
    // One wheel step for an axis; true when it took the amount.
    bool consumeWheel(int axis);
    bool onWheel(HostWindow* window);
    bool onMiddlePress(HostWindow* window) { return acceptsEvent(window); }

private:
    MemberDelegate<Scroller> wheelHandler_;
    MemberDelegate<Scroller> middlePressHandler_;
};
