#pragma once

#include "gui/host/Rect.h"

#include <cstdint>

class Widget;

// The process-wide record of the wheel: the pending amount per axis (in notches), the flag of
// the last wheel event, where the current gesture began, and per axis the scroller that took
// the gesture with the time of the last wheel event. A scroller that took an axis keeps it
// until 0.5 s pass without wheel events or a scroll interrupt resets the gesture, so one
// gesture keeps scrolling one thing. GUI thread only.
struct ScrollState {
    // Per axis, x then y.
    float scrollAmount[2] = {0.0f, 0.0f};
    uint8_t scrollSource = 0;
    Point scrollAnchor {-1000, -1000};
    Widget* scrollOwnerX = nullptr;
    Widget* scrollOwnerY = nullptr;
    // The time of the last wheel event, per axis (x then y), kept for the owner of that axis.
    int64_t lastEventNs[2] = {0, 0};
    // A widget that holds a claim on the cursor; the next widget that shows its cursor under the
    // pointer takes the cursor from it and clears the claim.
    Widget* cursorClaimWidget = nullptr;

    static ScrollState& process();

    // The owner of an axis: scrollOwnerX for 0, scrollOwnerY for 1.
    Widget*& scrollOwner(int axis) { return axis == 0 ? scrollOwnerX : scrollOwnerY; }

    // The wheel turned: stores the amounts and the flag, before the turn is delivered.
    void storeWheel(float x, float y, uint8_t flag);
    // After the turn was delivered: records the gesture start when none is recorded (either
    // coordinate unset) and stamps both axes.
    void stampWheel(Point pointer, int64_t nowNs);
    // Frees the axes whose last wheel event is more than 0.5 s old, then: kind 0 resets the
    // gesture; kind 1 resets it when the pointer is more than 20 pixels from where it began;
    // kind 2 does nothing more; any other kind writes "Unknown ScrollInterrupt".
    void interrupt(int kind, Point pointer, int64_t nowNs);
    // Forgets a widget that is going away.
    void forget(const Widget* w);
    void reset();
};

// The same as ScrollState::interrupt on the process record with the current pointer and time.
void handleScrollInterrupt(int kind);
// The monotonic time the wheel record uses, in nanoseconds.
int64_t scrollClockNs();
