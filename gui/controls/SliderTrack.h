#pragma once

#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/DragController.h"
#include "gui/toolkit/Widget.h"

class ItemValueScale;
class SliderControl;

// The bar of a slider: filled from the left up to the item's current position (the fraction of
// its scroller), and the input that moves the value. A press on the bar moves the value towards
// the pointed position on the drag grid (Shift: the coarse grid), a press near the fill end
// takes the bar without a jump, and dragging follows the pointer. Fine mode (a right press,
// Ctrl, or holding the button still for a second while pressed) hides the cursor and moves the
// value by single index units, slowly. The wheel (while the bar owns the cursor and was the last
// one pointed at) and the arrow keys (while the pointer is over the bar) step the value: Left
// and Right by the small step (Ctrl: one index unit), Up and Down by the large one. A disabled
// bar, an item that cannot be edited or one that is not enabled (the bar is drawn dimmed) takes
// none of these. GUI thread only.
class SliderTrack : public Widget, public Scroller {
public:
    SliderTrack(ItemValueScale* value, SliderControl* owner);
    ~SliderTrack() override;

    // The bar that takes the wheel and the arrow keys (the last one pointed at).
    static SliderTrack* activeTrack();
    static void setActiveTrack(SliderTrack* track);

    float fraction() const { return Scroller::position; }
    int32_t barWidth() const { return barWidth_; }
    bool enabled() const { return enabled_; }
    bool pressed() const { return pressPoint != kNoPoint; }

    // Steps of the step buttons: one index unit.
    bool stepUp();
    bool stepDown();
    // The step of an arrow key (EVENT_ARROW_*) whatever the pointer does: the keyboard focus's
    // way in. False when the bar takes no input.
    bool stepByKey(int kind);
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
    void updateHoverState() override;
    void layoutChildren(bool force) override;
    void draw(ImageSurface& surface) override;
    bool canReleaseCapture() override { return pressPoint == kNoPoint; }

    // --- Scroller ---
    bool acceptsEvent(HostWindow* window) override;
    bool updateHover(HostWindow* window) override;
    void updateHandle() override;
    void applyDrag() override;
    void setDragging(bool dragging) override;
    int32_t currentLength() override { return barWidth_; }
    int32_t gapLength() override { return 0; }
    void thumbPressed() override;
    void applyWheel() override;
    void trackPressed() override;
    bool acceptsWheel(HostWindow* window) override;
    float wheelStep() override { return 1.0f; }
    float wheelScale() override { return 1.0f; }
    bool invertWheel() override { return false; }
    bool takesCrossAxisWheel() override { return true; }

private:
    // Whether the value may be changed from here: the bar is enabled and the item editable and
    // enabled.
    bool takesInput() const;
    // The mode of drags, jumps and the wheel: fine while the cursor is hidden, coarse with Shift.
    static int32_t pointerMode();
    bool onKey(int kind, HostWindow* window);
    bool onLeft(HostWindow* window) { return onKey(EVENT_ARROW_LEFT, window); }
    bool onRight(HostWindow* window) { return onKey(EVENT_ARROW_RIGHT, window); }
    bool onUp(HostWindow* window) { return onKey(EVENT_ARROW_UP, window); }
    bool onDown(HostWindow* window) { return onKey(EVENT_ARROW_DOWN, window); }

    static SliderTrack* s_active;

    ItemValueScale* value_;
    SliderControl* owner_;
    int32_t barWidth_ = 0;
    int32_t barHeight_ = 0;
    bool enabled_ = true;
    MemberDelegate<SliderTrack> fineDelegate_;
    MemberDelegate<SliderTrack> leftDelegate_, rightDelegate_, upDelegate_, downDelegate_;
};
