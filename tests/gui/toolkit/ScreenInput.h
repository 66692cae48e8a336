#pragma once

#include "gui/host/HostWindow.h"
#include "gui/toolkit/Screen.h"
#include "platform/OsWindow.h"

#include <memory>

// A screen in a window that is never opened, driven as the window's input would drive it: the
// pointer moved onto a widget and clicked, keys pressed and released.
class ScreenInput {
public:
    explicit ScreenInput(Screen& screen) : window_(std::make_unique<HostWindow>(nullptr))
    {
        InputState::process() = InputState {};
        window_->setRoot(&screen);
    }
    ~ScreenInput()
    {
        window_->setRoot(nullptr);
        // Widgets that outlive this window (a test's own, declared before it) must not reach it
        // when they go.
        if (Widget::hostWindow() == window_.get())
            Widget::setHostWindow(nullptr);
        InputState::process() = InputState {};
    }
    HostWindow& window() { return *window_; }

    void moveTo(Point p)
    {
        window_->recordPointerMove(p);
        window_->flushPointerMove();
    }
    // A left click in the middle of the widget's rectangle.
    void click(const Widget& w)
    {
        const Rect r = w.outerRect();
        moveTo(Point {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        window_->dispatchPointerEvent(EVENT_LEFT_PRESS);
        window_->dispatchPointerEvent(EVENT_LEFT_RELEASE);
    }
    // A left click at a point of the window.
    void clickAt(Point p)
    {
        moveTo(p);
        window_->dispatchPointerEvent(EVENT_LEFT_PRESS);
        window_->dispatchPointerEvent(EVENT_LEFT_RELEASE);
    }
    // A key pressed and released (an OsKey, or an upper-case letter), with Shift held when asked.
    void key(int32_t k, bool shift = false)
    {
        if (shift)
            window_->onKeyDown(OsKeyShift);
        window_->onKeyDown(k);
        window_->onKeyUp(k);
        if (shift)
            window_->onKeyUp(OsKeyShift);
    }

private:
    std::unique_ptr<HostWindow> window_;
};
