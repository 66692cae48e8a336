#pragma once

#include "gui/toolkit/DragController.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/PanelWidget.h"

class ScrollPanel;

// One of a scroll panel's two bars (axis 0 horizontal, 1 vertical): a thin track with a thumb
// whose length shows the visible share of the content and whose place shows the scroll
// position, a fraction 0..1. Dragging the thumb moves the position by the pointer's movement
// (what is pushed past an end stays pending until the pointer comes back), a press beside the
// thumb centres it under the pointer and keeps dragging from there, and a wheel notch moves the
// position by a fifth of the visible share. Every change of the position moves the panel's
// content. GUI thread only.
class ScrollBar : public PanelWidget, public Scroller {
public:
    ScrollBar(const GuiContext& context, int axis, ScrollPanel* panel);
    ~ScrollBar() override;

    Widget& thumb() { return thumb_; }
    float thumbRatio() const { return ratio_; }
    float fraction() const { return Scroller::position; }
    // The visible share of the content on the bar's axis (1 when everything shows).
    void setThumbRatio(float ratio);
    // The thumb's length on the axis (0 while hidden).
    int32_t thumbLength() const;

    // --- Widget ---
    void layoutChildren(bool force) override;
    void commitGeometry(bool notifyParent) override;
    void updateHoverState() override;
    bool canReleaseCapture() override { return pressPoint == kNoPoint; }

    // --- Scroller ---
    bool acceptsEvent(HostWindow* window) override;
    void updateHandle() override;
    void applyDrag() override;
    void setDragging(bool dragging) override { (void)dragging; }
    int32_t currentLength() override;
    int32_t gapLength() override { return thumbLength(); }
    void applyWheel() override;
    void trackPressed() override;
    bool acceptsWheel(HostWindow* window) override;
    bool setFraction(float x) override;
    float wheelStep() override { return 0.2f; }
    float wheelScale() override { return ratio_; }
    bool invertWheel() override { return true; }
    bool takesCrossAxisWheel() override { return Scroller::axis() == 1; }

private:
    ScrollPanel* panel_;
    float ratio_ = 1.0f;
    Widget thumb_;
};
