#pragma once

#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/IconWidget.h"
#include "gui/toolkit/SwitchPanel.h"

// The four-state check mark of tree rows: page 0 empty square (unticked), 1 square with a minus
// (mixed), 2 square with a tick (ticked), 3 arrow turning left (ticked and locked); the shown
// page index is the check state. locked makes a tick show state 3; active lets the mark
// be changed. Icon sizes follow the style code (the tree's row look).
class CheckMarkIcons : public SwitchPanel {
public:
    CheckMarkIcons(const GuiContext& context, int16_t styleCode);
    ~CheckMarkIcons() override;

    bool locked = false;
    bool active = true;
    int32_t state() const { return currentIndex(); }
    // The state a tick gives this box: 3 when locked, else 2.
    int32_t tickState() const { return locked ? 3 : 2; }

private:
    IconWidget square_;
    IconWidget squareMinus_;
    IconWidget squareCheck_;
    IconWidget rotateLeft_;
};
