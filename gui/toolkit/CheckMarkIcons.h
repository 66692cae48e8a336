#pragma once

#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/IconWidget.h"
#include "gui/toolkit/SwitchPanel.h"

// The four-state check mark of tree rows: page 0 empty square (unticked), 1 square with a minus
// (mixed), 2 square with a tick (ticked), 3 arrow turning left (ticked and locked); the shown
// page index is the check state. lockedTick makes a tick show state 3; checkable lets the
// mark be changed (the tree row reads and writes both). Icon sizes follow the style code (the tree's row look).
class CheckMarkIcons : public SwitchPanel {
public:
    CheckMarkIcons(const GuiContext& context, int16_t styleCode);
    ~CheckMarkIcons() override;

    bool lockedTick = false;
    bool checkable = true;
    int32_t state() const { return currentIndex(); }
    // The state a tick gives this box: 3 when the tick is locked, else 2.
    int32_t tickState() const { return lockedTick ? 3 : 2; }

    // The pages: 0 unticked, 1 mixed, 2 ticked, 3 ticked and locked.
    const IconWidget& squareIcon() const { return squareIcon_; }
    const IconWidget& squareMinusIcon() const { return squareMinusIcon_; }
    const IconWidget& squareCheckIcon() const { return squareCheckIcon_; }
    const IconWidget& rotateLeftIcon() const { return rotateLeftIcon_; }

private:
    IconWidget squareIcon_;
    IconWidget squareMinusIcon_;
    IconWidget squareCheckIcon_;
    IconWidget rotateLeftIcon_;
};
