#pragma once

#include "gui/toolkit/Delegate.h"
#include "gui/controls/FillBar.h"
#include "gui/controls/SliderScroller.h"
#include "gui/displays/DisplayWidget.h"

class ItemValueScale;
class SliderControl;

// The bar of a slider: a display widget whose fill bar is filled from the left up to the item's
// current position (the fraction of its scroller), and the input that moves the value. A press on the bar moves the value towards
// the pointed position on the drag grid (Shift: the coarse grid), a press near the fill end
// takes the bar without a jump, and dragging follows the pointer. Fine mode (a right press,
// Ctrl, or holding the button still for a second while pressed) hides the cursor and moves the
// value by single index units, slowly. The wheel (while the bar owns the cursor and was the last
// one pointed at) and the arrow keys (while the pointer is over the bar) step the value: Left
// and Right by the small step (Ctrl: one index unit), Up and Down by the large one. A disabled
// bar, an item that cannot be edited or one that is not enabled (the bar is drawn dimmed) takes
// none of these. GUI thread only.
class SliderTrack : public DisplayWidget {
public:
    SliderTrack(const GuiContext& context, int axis, ItemValueScale* value, SliderControl* owner);
    ~SliderTrack() override;

    // The bar that takes the wheel and the arrow keys (the last one pointed at): the window's
    // cursor claim, which another widget taking the cursor as the hovered widget clears.
    static SliderTrack* activeTrack();
    static void setActiveTrack(SliderTrack* track);

    SliderScroller& scroller() { return scroller_; }
    const FillBar& fillBar() const { return fillBar_; }
    float fraction() const { return scroller_.position; }
    int32_t barWidth() const { return fillBar_.width(); }
    bool enabled() const { return enabled_; }
    bool pressed() const { return scroller_.pressPoint != kNoPoint; }

    // Steps of the step buttons: one index unit.
    bool stepUp();
    bool stepDown();
    bool takesKeyInput() const { return takesInput(); }
    // Enters fine mode while a press runs: hides the cursor, shows the pressed look.
    bool enterFineMode(HostWindow* window);
    // The handler of the fine-mode messages; the slider subscribes it to its own right press too.
    Delegate* fineModeDelegate() { return &fineDelegate_; }

    // --- Widget ---
    void setEnabled(bool enabled) override;
    void update() override;
    void childrenChanged() override;
    void regionWidthChanged() override;
    void commitGeometry(bool notifyParent) override;
    void updateHoverState(HostWindow* window) override;
    void layoutChildren(bool force) override;
    void draw(ImageSurface& surface) override;
    bool canReleaseCapture() override { return scroller_.pressPoint == kNoPoint; }

private:
    friend class SliderScroller;

    // Whether the value may be changed from here: the bar is enabled and the item editable and
    // enabled.
    bool takesInput() const;
    bool onKey(int kind, HostWindow* window);
    bool onLeft(HostWindow* window) { return onKey(EVENT_ARROW_LEFT, window); }
    bool onRight(HostWindow* window) { return onKey(EVENT_ARROW_RIGHT, window); }
    bool onUp(HostWindow* window) { return onKey(EVENT_ARROW_UP, window); }
    bool onDown(HostWindow* window) { return onKey(EVENT_ARROW_DOWN, window); }

    SliderScroller scroller_;
    SliderControl* owner_;
    MemberDelegate<SliderTrack> fineDelegate_;
    FillBar fillBar_;
    bool enabled_ = true;
    MemberDelegate<SliderTrack> leftDelegate_, rightDelegate_, upDelegate_, downDelegate_;
    // The item's value part the bar shows and moves (not owned).
    ItemValueScale* value_;
};
