#pragma once

#include "gui/toolkit/DragController.h"

class ScrollBar;

// The scroll controller of one scroll bar, a part of the bar (its owner widget): it tells the
// framework's scroller what the thumb measures (its length and place on the bar's axis, its
// rectangle as the grab area) and what a drag, a press on the track and a wheel step do to the
// bar's fraction; every change of the fraction reaches the bar's panel. GUI thread only.
class BarScroller : public Scroller {
public:
    BarScroller(ScrollBar& bar, int axis);

    // The bar takes the pointer while it is the window's hovered widget or cursor owner, and
    // while it holds the capture (see the source).
    bool acceptsEvent(HostWindow* window) override;
    // The grab area becomes the thumb's rectangle (empty while the thumb is hidden).
    void updateHandle() override;
    void applyDrag() override;
    // A release changes nothing.
    void setDragging(bool dragging) override { (void)dragging; }
    // The thumb's position on the axis.
    int32_t currentLength() override;
    // The thumb's length on the axis, 0 while it is hidden.
    int32_t gapLength() override;
    void applyWheel() override;
    void trackPressed() override;
    bool acceptsWheel(HostWindow* window) override;
    // The clamped fraction, then the panel's scroll target goes and its content moves.
    bool setFraction(float x) override;
    float wheelStep() override { return 0.2f; }
    // The bar's thumb ratio.
    float wheelScale() override;
    bool invertWheel() override { return true; }
    // The vertical bar also takes the horizontal wheel, turned.
    bool takesCrossAxisWheel() override { return axis() == 1; }

private:
    ScrollBar& bar_;
};
