#pragma once

class HostWindow;
class Widget;

// Gives a curve widget the crosshair while the pointer is over it. The curve takes the cursor
// itself when the pointer lies inside it even if the hover went to a widget that encloses it: a
// drag on the curve must start wherever the user presses. True when the widget holds the cursor.
bool takeCursor(Widget& curve, HostWindow* window);
