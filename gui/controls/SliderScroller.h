#pragma once

#include "gui/toolkit/DragController.h"

class SliderTrack;

// The pointer and wheel handling of a slider's bar along its axis: a press moves the value
// towards the pointed position on the drag grid (Shift: the coarse grid), a press near the fill
// end takes the bar without a jump, dragging follows the pointer, and the wheel steps the value
// while the bar owns the cursor and was the last one pointed at. With the cursor hidden (fine
// mode) drags and the wheel move by single index units. GUI thread only.
class SliderScroller : public Scroller {
public:
    SliderScroller(SliderTrack* track, int axis);

    bool acceptsEvent(HostWindow* window) override;
    bool updateHover(HostWindow* window) override;
    void updateHandle() override;
    void applyDrag() override;
    void setDragging(bool dragging) override;
    int32_t currentLength() override;
    int32_t gapLength() override { return 0; }
    void thumbPressed() override;
    void applyWheel() override;
    void trackPressed() override;
    bool acceptsWheel(HostWindow* window) override;
    float wheelStep() override { return 1.0f; }
    float wheelScale() override { return 1.0f; }
    bool invertWheel() override { return false; }
    bool takesCrossAxisWheel() override { return true; }

    // The mode of drags, jumps and the wheel: fine while the cursor is hidden, coarse with Shift.
    static int32_t pointerMode();

private:
    SliderTrack* track_;
};
