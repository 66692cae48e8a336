#include "gui/editors/CurveCursor.h"

#include "gui/host/HostWindow.h"
#include "gui/toolkit/Widget.h"

bool takeCursor(Widget& curve, HostWindow* window)
{
    if (curve.setCursorIfHovered(window, curve.cursorShape()))
        return true;
    if (window == nullptr || !curve.isPointerInside())
        return false;
    window->setCursorOwner(&curve);
    window->input().setCursorShape(curve.cursorShape());
    return true;
}
