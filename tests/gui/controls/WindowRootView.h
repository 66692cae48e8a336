#pragma once

// A test's root widget as a window's root view: the window's presses, releases and typed
// characters reach the widgets through it, as they reach a screen's.

#include "gui/host/HostWindow.h"
#include "gui/host/RootView.h"
#include "gui/toolkit/Widget.h"

class WindowRootView : public RootView {
public:
    WindowRootView(Widget& root, HostWindow& window) : root_(root), window_(window) {}
    Size layout(Size client) override { return client; }
    void draw(ImageSurface& surface, bool full) override
    {
        (void)surface;
        (void)full;
    }
    bool deliver(WindowEventKind kind) override { return root_.sendMessage(kind, &window_); }

private:
    Widget& root_;
    HostWindow& window_;
};

// The middle of a widget's window rectangle.
inline Point centreOf(const Widget& w)
{
    const Rect r = w.outerRect();
    return Point {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}
