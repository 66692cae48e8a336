#pragma once

#include "gui/host/Rect.h"
#include "gui/host/WindowEvents.h"

class HostWindow;
class ImageSurface;

// The seam between the host window and what it shows: the widget tree's root (the screen)
// implements it. Every call comes on the GUI thread, inside the window's frame step or its event
// handling.
class RootView {
public:
    virtual ~RootView() = default;

    // Called once when the view is given to a window: the view may keep the window to reach its
    // region set, theme, input roles and clipboard.
    virtual void attach(HostWindow& window) { (void)window; }
    // Lays the tree out for the client size; returns the size it takes, which the back buffer
    // gets (normally the client size; the size offered while the root is hidden).
    virtual Size layout(Size client) = 0;
    // The smallest client size the content needs. Named apart from the widget's own content
    // minimum: a root that is also a widget measures itself from that one, and answers this one
    // with the result.
    virtual Size minimumClientSize() const { return Size {0, 0}; }
    // Draws what changed into the surface and records it with surface.addDamage; full: the
    // surface was cleared (first frame, resize) and everything must be drawn.
    virtual void draw(ImageSurface& surface, bool full) = 0;
    // Delivers a window event to the tree; true when a widget took it.
    virtual bool deliver(WindowEventKind kind) = 0;
    // Delivers a wheel turn of the amounts {x, y} in notches (as InputTranslator::onWheel hands
    // them) as EVENT_SCROLL; true when a widget took it. The amounts go with the turn: a root
    // with a scroll record keeps them there for its scrollers; one without takes the turn as the
    // bare event. A root that passes events on to another passes this on too.
    virtual bool deliverWheel(float x, float y)
    {
        (void)x;
        (void)y;
        return deliver(EVENT_SCROLL);
    }
    // Shows or hides the one part of the view that can be hidden (the model's frame step passes
    // it whether the display record has that part hidden); a view without one ignores it.
    virtual void showNavigation(bool shown) { (void)shown; }
    // Whether the layout changed since the last call (read and clear); widgets under a still
    // pointer then get a pointer move.
    virtual bool takeLayoutChanged() { return false; }
    // The window's size changed and the tree was laid out for it: the next takeLayoutChanged
    // says so, as widgets may now stand elsewhere under the pointer.
    virtual void requestUpdate() {}
    // Lays out again what changed since the last frame (every frame, after layout on a size
    // change): a tree that marks its changes lazily does its pending layout here.
    virtual void updateLayout() {}
    // The window itself changed (moved, resized, shown, hidden, activated, deactivated), the
    // pointer left it or one of its buttons went down or up: a wheel gesture under way ends.
    virtual void endScrollGesture() {}
    // The last step of every dispatched event, after the cursor owner and the pointer target
    // were dealt with: the process-wide text entry field in use is forgotten once it left edit
    // mode (its edit position is negative).
    virtual void forgetIdleTextEntry() {}
};
