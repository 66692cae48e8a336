#pragma once

#include "platform/CSimpleMutex.h"
#include "platform/OsWindow.h"

#include <cstdint>
#include <unordered_map>

class HostWindow;

// The process-wide map from a window-system window (its SDL window id) to the HostWindow that
// owns it, through which every event of the window system reaches its window. An entry is made
// when the window's OS window is created and taken when that OS window is destroyed; an id not
// in the map is entered with no window on its first lookup, and its events then go nowhere (the
// events still queued for a window that is gone, or that come before its window is entered).
//
// This is the whole of the window's message routing here: SDL reads the window system's events
// and hands them on with their window id, so there is no window procedure to register and no
// subclass procedure to install. What such a procedure would do for a window that lives in a
// host's window (its live layout while its border is dragged, the fit to that window's DPI and
// size) has no counterpart: the window is always a top-level window of its own
// (HostWindow::updateDpiAndSize), and the window manager lays out a dragged border itself.
//
// Every access waits for the map's mutex at most kWaitMs and goes on without it when it does not
// come: a stuck holder would otherwise stop the GUI thread's event handling for good. Only the
// window's own thread creates and destroys its window, so the map is in practice touched by the
// GUI thread alone.
class WindowMap {
public:
    static constexpr int kWaitMs = 2500;

    WindowMap() = default;
    WindowMap(const WindowMap&) = delete;
    WindowMap& operator=(const WindowMap&) = delete;

    // The program's one map.
    static WindowMap& process();

    // The window of the id; null when the id has no window (the id is then entered with none).
    HostWindow* lookup(uint32_t id);
    // The window an event is for: the window of its window id, or ownWindow for an event that
    // names no window (the wake-ups of other threads, which are all for the program's one
    // window, and the quit).
    HostWindow* windowFor(const OsEvent& event, HostWindow* ownWindow);
    // The OS window of the id was created for the window: an entry that holds no window takes
    // it; one that holds a window keeps it.
    void enter(uint32_t id, HostWindow* window);
    // The OS window of the id is being destroyed: its entry goes.
    void erase(uint32_t id);

private:
    CSimpleMutex mutex_;
    std::unordered_map<uint32_t, HostWindow*> windows_;
};
