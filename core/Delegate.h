#pragma once

class HostWindow;

// Something to run on request: a widget subscribes one to a window event kind, a button runs one
// when it is clicked, a notice gives its remembered answer through one, and every model action is
// one. Invoked with the window that delivers the event (null when called directly: the window
// layer need not exist); the answer says whether the event was handled. Whoever holds a delegate
// owns it; the widgets' handler records only point to it. The window type is only named here, so
// the settings items below the window toolkit can be delegates without including it.
class Delegate {
public:
    virtual ~Delegate() = default;
    virtual bool invoke(HostWindow* window) = 0;
};
