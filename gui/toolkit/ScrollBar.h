#pragma once

#include "gui/toolkit/BarScroller.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/PanelWidget.h"

class ScrollPanel;

// One of a scroll panel's two bars (axis 0 horizontal, 1 vertical): a thin track with a thumb
// whose length shows the visible share of the content and whose place shows the scroll
// position, a fraction 0..1. Dragging the thumb moves the position by the pointer's movement
// (what is pushed past an end stays pending until the pointer comes back), a press beside the
// thumb centres it under the pointer and keeps dragging from there, and a wheel notch moves the
// position by a fifth of the visible share. The pointer and the wheel reach the bar's scroller,
// a part of the bar; every change of the position moves the panel's content. GUI thread only.
class ScrollBar : public PanelWidget {
public:
    ScrollBar(const GuiContext& context, int axis, ScrollPanel* panel);
    ~ScrollBar() override;

    // The scroll controller of the bar's axis: the panel reads and sets its fraction and offers
    // it wheel amounts.
    BarScroller& scroller() { return scroller_; }
    ScrollPanel* panel() const { return panel_; }
    Widget& thumb() { return thumb_; }
    float thumbRatio() const { return ratio_; }
    float fraction() const { return scroller_.position; }
    // The visible share of the content on the bar's axis (1 when everything shows).
    void setThumbRatio(float ratio);
    // The thumb's length on the axis (0 while hidden).
    int32_t thumbLength() const;

    void commitGeometry(bool notifyParent) override;
    void updateHoverState(HostWindow* window) override;
    // The thumb's length from the ratio.
    void layoutChildren(bool force) override;
    // The thumb's place from the fraction.
    void placeChildren() override;
    bool canReleaseCapture() override { return scroller_.pressPoint == kNoPoint; }

private:
    BarScroller scroller_;
    ScrollPanel* panel_;
    float ratio_ = 1.0f;
    Widget thumb_;
};
