#include "platform/OsWindow.h"

#include "platform/OsSignals.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <X11/Xresource.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<uint32_t> wakeEventType {0};
// The X display connection of the open window (null: none, or another window system). The GUI
// thread sleeps on it in os_waitEvent.
Display* waitDisplay = nullptr;
// Rings the GUI thread's sleep on the X connection whenever another thread queues a wake-up
// (os_wakeGui): that queue is SDL's own, which the socket knows nothing of, and the frame
// ticker's message must end the sleep at once. Made once, never closed (-1: none could be made;
// the sleep then ends at its time-out as before).
int wakeBell()
{
    static const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return fd;
}

// Set once the connection to the X display broke (its server ended, the session closed).
std::atomic<bool> displayGone {false};
// Set when the library faulted while it read events after the connection broke: it goes on
// with what the dead connection answers (a null keyboard map, a cut reply) and faults or aborts
// on it, and may hold its own locks at that moment. Nothing calls into it again from then on.
std::atomic<bool> libraryGivenUp {false};

bool displayStillThere()
{
    return !displayGone.load();
}

// Xlib ends the process when its display connection breaks, unless told otherwise: the program
// would end unreported, with its settings unsaved and its audio cut off. Instead the loss is
// noted and Xlib's calls on that display do nothing from then on; the GUI thread sees it and
// stops the program as on a quit.
int noteDisplayLost(Display*)
{
    displayGone.store(true);
    return 0;
}

void stayAfterDisplayLost(Display*, void*)
{
    displayGone.store(true);
}

SDL_Window* sdl(void* p)
{
    return static_cast<SDL_Window*>(p);
}

// Whether a call on the window may go to the window system: once the display connection broke,
// the library would wait for ever for the answers of some (a shown, hidden or destroyed window).
bool reachable(const void* window)
{
    return window != nullptr && !displayGone.load();
}

int32_t translateKey(SDL_Keycode sym)
{
    if (sym >= SDLK_a && sym <= SDLK_z)
        return static_cast<int32_t>('A' + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return static_cast<int32_t>(sym);
    switch (sym) {
    case SDLK_LALT: case SDLK_RALT: return OsKeyAlt;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return OsKeyShift;
    case SDLK_LCTRL: case SDLK_RCTRL: return OsKeyCtrl;
    case SDLK_BACKSPACE: return OsKeyBackspace;
    case SDLK_RETURN: case SDLK_KP_ENTER: return OsKeyEnter;
    case SDLK_ESCAPE: return OsKeyEscape;
    case SDLK_SPACE: return OsKeySpace;
    case SDLK_END: return OsKeyEnd;
    case SDLK_HOME: return OsKeyHome;
    case SDLK_LEFT: return OsKeyLeft;
    case SDLK_UP: return OsKeyUp;
    case SDLK_RIGHT: return OsKeyRight;
    case SDLK_DOWN: return OsKeyDown;
    case SDLK_DELETE: return OsKeyDelete;
    case SDLK_F11: return OsKeyF11;
    case SDLK_EQUALS: case SDLK_PLUS: return OsKeyPlus;
    case SDLK_MINUS: return OsKeyMinus;
    case SDLK_KP_PLUS: return OsKeyPadPlus;
    case SDLK_KP_MINUS: return OsKeyPadMinus;
    case SDLK_TAB: return OsKeyTab;
    default: return OsKeyOther;
    }
}

bool translate(const SDL_Event& e, OsEvent& out)
{
    out = OsEvent {};
    switch (e.type) {
    case SDL_QUIT:
        out.type = OsEvent::Type::Quit;
        return true;
    case SDL_WINDOWEVENT:
        out.windowId = e.window.windowID;
        out.x = e.window.data1;
        out.y = e.window.data2;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: out.type = OsEvent::Type::CloseRequest; return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED: out.type = OsEvent::Type::Resized; return true;
        case SDL_WINDOWEVENT_MOVED: out.type = OsEvent::Type::Moved; return true;
        case SDL_WINDOWEVENT_SHOWN: out.type = OsEvent::Type::Shown; return true;
        case SDL_WINDOWEVENT_HIDDEN: out.type = OsEvent::Type::Hidden; return true;
        case SDL_WINDOWEVENT_MINIMIZED: out.type = OsEvent::Type::Minimized; return true;
        case SDL_WINDOWEVENT_MAXIMIZED: out.type = OsEvent::Type::Maximized; return true;
        case SDL_WINDOWEVENT_RESTORED: out.type = OsEvent::Type::Restored; return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.type = OsEvent::Type::FocusGained; return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.type = OsEvent::Type::FocusLost; return true;
        case SDL_WINDOWEVENT_LEAVE: out.type = OsEvent::Type::PointerLeft; return true;
        case SDL_WINDOWEVENT_EXPOSED: out.type = OsEvent::Type::Exposed; return true;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: out.type = OsEvent::Type::DisplayChanged; return true;
        default: return false;
        }
    case SDL_MOUSEMOTION:
        out.type = OsEvent::Type::PointerMove;
        out.windowId = e.motion.windowID;
        out.x = e.motion.x;
        out.y = e.motion.y;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out.type = e.type == SDL_MOUSEBUTTONDOWN ? OsEvent::Type::ButtonDown : OsEvent::Type::ButtonUp;
        out.button = e.button.button;
        out.windowId = e.button.windowID;
        out.x = e.button.x;
        out.y = e.button.y;
        return true;
    case SDL_MOUSEWHEEL: {
        const int flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        out.type = OsEvent::Type::Wheel;
        out.windowId = e.wheel.windowID;
        out.x = e.wheel.x * flip;
        out.y = e.wheel.y * flip;
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out.type = e.type == SDL_KEYDOWN ? OsEvent::Type::KeyDown : OsEvent::Type::KeyUp;
        out.key = translateKey(e.key.keysym.sym);
        out.windowId = e.key.windowID;
        return true;
    case SDL_FINGERUP:
        // The touch also comes as the left button's press and release, which the window sees
        // first; the end of the touch lets go of what a lost release left held.
        out.type = OsEvent::Type::PointerUp;
        out.windowId = e.tfinger.windowID;
        return true;
    case SDL_TEXTINPUT:
        out.type = OsEvent::Type::Text;
        out.text = e.text.text;
        out.windowId = e.text.windowID;
        return true;
    default:
        if (wakeEventType.load() != 0 && e.type == wakeEventType.load()) {
            out.type = OsEvent::Type::Wake;
            out.code = e.user.code;
            out.value = static_cast<int32_t>(reinterpret_cast<intptr_t>(e.user.data1));
            return true;
        }
        return false;
    }
}

// "Xft.dpi:\t<number>" of the X resource database, as desktops set it for scaled screens.
bool xftDpi(SDL_Window* window, float& dpi)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    const char* resources = XResourceManagerString(info.info.x11.display);
    if (resources == nullptr)
        return false;
    const char* at = std::strstr(resources, "Xft.dpi:");
    if (at == nullptr)
        return false;
    char* end = nullptr;
    float value = std::strtof(at + 8, &end);
    if (end == at + 8 || !(value > 0.0f))
        return false;
    dpi = value;
    return true;
}

} // namespace

OsWindow::~OsWindow()
{
    destroy();
}

bool OsWindow::startVideo(std::string& reason)
{
    // The program handles SIGINT and SIGTERM itself; the window's close button asks the
    // program instead of ending it.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The program draws every pixel itself: the window system's own buffer (shared memory on
    // X11) is all it needs, and no GL renderer has to recreate the window behind its back.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Only a desktop counts: without one SDL would fall back to an off-screen or console driver
    // and show the window nowhere.
    if (std::getenv("SDL_VIDEODRIVER") == nullptr) {
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland != nullptr && wayland[0] != '\0' ? "wayland,x11" : "x11,wayland");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        reason = SDL_GetError();
        return false;
    }
    if (wakeEventType.load() == 0) {
        uint32_t type = SDL_RegisterEvents(1);
        if (type != static_cast<uint32_t>(-1))
            wakeEventType.store(type);
    }
    return true;
}

void OsWindow::stopVideo()
{
    // An abandoned window is destroyed here, and its display connection closed with it.
    waitDisplay = nullptr;
    // After the display went away the library would wait for ever for its windows to go: what
    // it holds goes with the process.
    if (displayGone.load())
        return;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The video system was all the program asked of the library: what the library keeps besides
    // (its hints, its event queue, its connections to the session's message bus) goes with it.
    SDL_Quit();
}

bool OsWindow::create(const std::string& title, OsRect placement, std::string& reason)
{
    destroy();
    const int x = placement.x == kUnset ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : placement.x;
    const int y = placement.y == kUnset ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : placement.y;
    // SDL has no default size for a window (only a default position): an unset width or height
    // takes the size the window starts from while nothing keeps a placement, 1302 x 704. SDL
    // makes a size of 0 or below a 1-pixel side, a window nobody can see or grab, so such a
    // size takes the start size too instead of being passed on unchanged.
    const int w = placement.width == kUnset || placement.width <= 0 ? 1302 : placement.width;
    const int h = placement.height == kUnset || placement.height <= 0 ? 704 : placement.height;
    SDL_Window* window = SDL_CreateWindow(title.c_str(), x, y, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (window == nullptr) {
        reason = SDL_GetError();
        return false;
    }
    window_ = window;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        waitDisplay = info.info.x11.display;
        XSetIOErrorHandler(noteDisplayLost);
        XSetIOErrorExitHandler(waitDisplay, stayAfterDisplayLost, nullptr);
    }
    return true;
}

bool OsWindow::displayLost()
{
    return displayGone.load();
}

void OsWindow::abandon()
{
    window_ = nullptr;
    for (void*& c : cursors_)
        c = nullptr;
}

void OsWindow::destroy()
{
    if (displayGone.load()) {
        // Nothing of the window can be taken back from a display that went away.
        abandon();
        return;
    }
    if (window_ != nullptr)
        waitDisplay = nullptr;
    for (void*& c : cursors_) {
        if (c != nullptr)
            SDL_FreeCursor(static_cast<SDL_Cursor*>(c));
        c = nullptr;
    }
    if (window_ != nullptr)
        SDL_DestroyWindow(sdl(window_));
    window_ = nullptr;
}

bool OsWindow::present(const uint32_t* pixels, int32_t width, int32_t height, const std::vector<OsRect>& rects)
{
    if (!reachable(window_) || pixels == nullptr)
        return false;
    SDL_Surface* surface = SDL_GetWindowSurface(sdl(window_));
    if (surface == nullptr)
        return false;
    const int32_t w = std::min(width, surface->w);
    const int32_t h = std::min(height, surface->h);
    std::vector<SDL_Rect> shown;
    shown.reserve(rects.size());
    if (SDL_MUSTLOCK(surface))
        SDL_LockSurface(surface);
    const bool sameLayout = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                            || surface->format->format == SDL_PIXELFORMAT_RGB888;
    for (const OsRect& r : rects) {
        const int32_t x0 = std::max(r.x, 0);
        const int32_t y0 = std::max(r.y, 0);
        const int32_t x1 = std::min(r.x + r.width, w);
        const int32_t y1 = std::min(r.y + r.height, h);
        if (x1 <= x0 || y1 <= y0)
            continue;
        const uint32_t* src = pixels + static_cast<int64_t>(y0) * width + x0;
        uint8_t* dst = static_cast<uint8_t*>(surface->pixels) + static_cast<int64_t>(y0) * surface->pitch
                       + static_cast<int64_t>(x0) * surface->format->BytesPerPixel;
        if (sameLayout) {
            for (int32_t y = y0; y < y1; ++y)
                std::memcpy(dst + static_cast<int64_t>(y - y0) * surface->pitch, src + static_cast<int64_t>(y - y0) * width,
                            static_cast<size_t>(x1 - x0) * sizeof(uint32_t));
        } else {
            SDL_ConvertPixels(x1 - x0, y1 - y0, SDL_PIXELFORMAT_ARGB8888, src, width * 4,
                              surface->format->format, dst, surface->pitch);
        }
        shown.push_back(SDL_Rect {x0, y0, x1 - x0, y1 - y0});
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    if (shown.empty())
        return true;
    return SDL_UpdateWindowSurfaceRects(sdl(window_), shown.data(), static_cast<int>(shown.size())) == 0;
}

OsRect OsWindow::clientArea() const
{
    OsRect r;
    if (window_ != nullptr) {
        SDL_GetWindowPosition(sdl(window_), &r.x, &r.y);
        SDL_GetWindowSize(sdl(window_), &r.width, &r.height);
    }
    return r;
}

void OsWindow::setClientSize(int32_t width, int32_t height)
{
    if (reachable(window_))
        SDL_SetWindowSize(sdl(window_), width, height);
}

void OsWindow::setPosition(int32_t x, int32_t y)
{
    if (reachable(window_))
        SDL_SetWindowPosition(sdl(window_), x, y);
}

void OsWindow::setMinimumSize(int32_t width, int32_t height)
{
    if (reachable(window_))
        SDL_SetWindowMinimumSize(sdl(window_), std::max(width, 1), std::max(height, 1));
}

void OsWindow::show()
{
    if (reachable(window_))
        SDL_ShowWindow(sdl(window_));
}

void OsWindow::hide()
{
    if (reachable(window_))
        SDL_HideWindow(sdl(window_));
}

void OsWindow::minimize()
{
    if (reachable(window_))
        SDL_MinimizeWindow(sdl(window_));
}

void OsWindow::maximize()
{
    if (reachable(window_))
        SDL_MaximizeWindow(sdl(window_));
}

void OsWindow::restore()
{
    if (reachable(window_))
        SDL_RestoreWindow(sdl(window_));
}

bool OsWindow::raise()
{
    if (!reachable(window_))
        return false;
    SDL_RaiseWindow(sdl(window_));
    return true;
}

void OsWindow::setAlwaysOnTop(bool onTop)
{
    if (reachable(window_))
        SDL_SetWindowAlwaysOnTop(sdl(window_), onTop ? SDL_TRUE : SDL_FALSE);
}

void OsWindow::setBordered(bool bordered)
{
    if (reachable(window_))
        SDL_SetWindowBordered(sdl(window_), bordered ? SDL_TRUE : SDL_FALSE);
}

uint32_t OsWindow::id() const
{
    return window_ != nullptr ? SDL_GetWindowID(sdl(window_)) : 0;
}

bool OsWindow::isMinimized() const
{
    return window_ != nullptr && (SDL_GetWindowFlags(sdl(window_)) & SDL_WINDOW_MINIMIZED) != 0;
}

bool OsWindow::isMaximized() const
{
    return window_ != nullptr && (SDL_GetWindowFlags(sdl(window_)) & SDL_WINDOW_MAXIMIZED) != 0;
}

void OsWindow::setTitle(const std::string& title)
{
    if (reachable(window_))
        SDL_SetWindowTitle(sdl(window_), title.c_str());
}

void OsWindow::setIcon(const uint32_t* pixels, int32_t width, int32_t height)
{
    if (!reachable(window_))
        return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32,
                                                           width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr)
        return;
    SDL_SetWindowIcon(sdl(window_), icon);
    SDL_FreeSurface(icon);
}

int32_t OsWindow::screenBitsPerPixel() const
{
    if (!reachable(window_))
        return 0;
    const Uint32 format = SDL_GetWindowPixelFormat(sdl(window_));
    if (format == SDL_PIXELFORMAT_UNKNOWN)
        return 0;
    // The storage size, not the colour bits: a 32-bit screen's format names 24 bits of colour in
    // each 32-bit word, and it is a 32-bit screen. Formats of less than a byte a pixel have only
    // their bit count.
    const int bytes = SDL_BYTESPERPIXEL(format);
    return bytes > 0 ? bytes * 8 : static_cast<int32_t>(SDL_BITSPERPIXEL(format));
}

int OsWindow::displayIndex() const
{
    if (window_ == nullptr)
        return 0;
    int index = SDL_GetWindowDisplayIndex(sdl(window_));
    return index < 0 ? 0 : index;
}

OsRect OsWindow::displayBounds(int display)
{
    OsRect bounds;
    readDisplayBounds(display, bounds);
    return bounds;
}

bool OsWindow::readDisplayBounds(int display, OsRect& bounds)
{
    SDL_Rect r {0, 0, 0, 0};
    const bool read = SDL_GetDisplayBounds(display, &r) == 0;
    bounds = read ? OsRect {r.x, r.y, r.w, r.h} : OsRect {};
    return read;
}

OsRect OsWindow::displayWorkArea(int display)
{
    SDL_Rect r {0, 0, 0, 0};
    // The usable area is asked of the window system each time; the bounds are the library's own.
    if (displayGone.load() || SDL_GetDisplayUsableBounds(display, &r) != 0)
        SDL_GetDisplayBounds(display, &r);
    return OsRect {r.x, r.y, r.w, r.h};
}

int OsWindow::displayCount()
{
    const int count = SDL_GetNumVideoDisplays();
    return count < 0 ? 0 : count;
}

bool OsWindow::queryDpi(float& dpi) const
{
    if (displayGone.load())
        return false;
    if (window_ != nullptr && xftDpi(sdl(window_), dpi))
        return true;
    float diagonal = 0.0f, horizontal = 0.0f, vertical = 0.0f;
    if (SDL_GetDisplayDPI(displayIndex(), &diagonal, &horizontal, &vertical) == 0 && horizontal > 0.0f) {
        dpi = horizontal;
        return true;
    }
    return false;
}

void OsWindow::setCursor(OsCursor cursor)
{
    static const SDL_SystemCursor kShapes[8] = {SDL_SYSTEM_CURSOR_ARROW,  SDL_SYSTEM_CURSOR_IBEAM,
                                                 SDL_SYSTEM_CURSOR_HAND,   SDL_SYSTEM_CURSOR_NO,
                                                 SDL_SYSTEM_CURSOR_SIZEWE, SDL_SYSTEM_CURSOR_SIZENS,
                                                 SDL_SYSTEM_CURSOR_WAIT,   SDL_SYSTEM_CURSOR_CROSSHAIR};
    if (displayGone.load())
        return;
    const auto index = static_cast<size_t>(cursor);
    if (cursors_[index] == nullptr)
        cursors_[index] = SDL_CreateSystemCursor(kShapes[index]);
    if (cursors_[index] != nullptr)
        SDL_SetCursor(static_cast<SDL_Cursor*>(cursors_[index]));
}

void OsWindow::showCursor(bool shown)
{
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

bool OsWindow::canWarpPointer() const
{
    if (window_ == nullptr)
        return false;
    // Wayland does not let programs move the pointer.
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver == nullptr || std::strcmp(driver, "wayland") != 0;
}

bool OsWindow::warpPointer(int32_t x, int32_t y)
{
    if (!canWarpPointer() || displayGone.load())
        return false;
    SDL_WarpMouseInWindow(sdl(window_), x, y);
    return true;
}

bool OsWindow::capturePointer(bool on)
{
    if (on) {
        // Desktops without a pointer capture (and a window without the keyboard focus) refuse
        // the take; the press goes on without it.
        pointerCaptured_ = SDL_CaptureMouse(SDL_TRUE) == 0;
        return pointerCaptured_;
    }
    if (!pointerCaptured_)
        return true;
    pointerCaptured_ = false;
    return SDL_CaptureMouse(SDL_FALSE) == 0;
}

bool OsWindow::pointerPosition(int32_t& x, int32_t& y) const
{
    if (window_ == nullptr || displayGone.load())
        return false;
    if (SDL_GetMouseFocus() != sdl(window_)) {
        x = -1;
        y = -1;
        return true;
    }
    SDL_GetMouseState(&x, &y);
    return true;
}

uint32_t OsWindow::buttonsHeld()
{
    uint32_t state = SDL_GetMouseState(nullptr, nullptr);
    return (state & SDL_BUTTON_LMASK ? 1u : 0u) | (state & SDL_BUTTON_MMASK ? 2u : 0u)
           | (state & SDL_BUTTON_RMASK ? 4u : 0u);
}

OsModifiers OsWindow::modifiersHeld()
{
    SDL_Keymod m = SDL_GetModState();
    return OsModifiers {(m & KMOD_ALT) != 0, (m & KMOD_SHIFT) != 0, (m & KMOD_CTRL) != 0};
}

bool os_nextEvent(OsEvent& event, int timeoutMs)
{
    SDL_Event e;
    // After the display went away the library must not look at its connection again (it would
    // wait there for ever): only what other threads queued is taken.
    if (libraryGivenUp.load())
        return false;
    if (displayGone.load() && timeoutMs >= 0) {
        if (timeoutMs > 0 && SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0)
            SDL_Delay(static_cast<Uint32>(std::min(timeoutMs, 10)));
        timeoutMs = -1;
    }
    for (;;) {
        // Reading the connection is left at a fault of the library once the display went away
        // (the program then stops in order, as on any loss of the display); a fault while the
        // display is there is a crash as any other.
        struct Read {
            SDL_Event* e;
            int timeoutMs;
            int got = 0;
        } read{&e, timeoutMs};
        const bool completed = os_runLeavingAfterFault(
            [](void* p) {
                auto* r = static_cast<Read*>(p);
                r->got = r->timeoutMs > 0    ? SDL_WaitEventTimeout(r->e, r->timeoutMs)
                         : r->timeoutMs == 0 ? SDL_PollEvent(r->e)
                                             : SDL_PeepEvents(r->e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
            },
            &read, displayStillThere);
        if (!completed) {
            libraryGivenUp.store(true);
            return false;
        }
        const int got = read.got;
        if (got <= 0)
            return false;
        if (translate(e, event))
            return true;
        if (timeoutMs > 0)
            timeoutMs = 0; // an event we do not use: look at what else is queued, without waiting
    }
}

bool os_waitEvent(int timeoutMs)
{
    timeoutMs = timeoutMs > 0 ? timeoutMs : 0;
    if (libraryGivenUp.load()) {
        ::poll(nullptr, 0, std::min(timeoutMs, 10));
        return false;
    }
    SDL_Event queued;
    if (SDL_PeepEvents(&queued, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        return true;
    if (displayGone.load()) {
        // Nothing comes from a display that went away; what other threads queue is looked at
        // again soon.
        SDL_Delay(static_cast<Uint32>(std::min(timeoutMs, 10)));
        return SDL_PeepEvents(&queued, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
    }
    if (waitDisplay == nullptr) {
        // Without an event pointer SDL leaves the event in the queue.
        return SDL_WaitEventTimeout(nullptr, timeoutMs) == 1;
    }
    // On X the thread sleeps on the display connection itself: one look at what arrived, then
    // the socket, rather than the several passes over the connection of SDL's own wait. A wake-up
    // that another thread queues rings the wake bell beside the socket.
    int queuedEvents = 0;
    if (!os_runLeavingAfterFault([](void* n) { *static_cast<int*>(n) = XEventsQueued(waitDisplay, QueuedAfterFlush); },
                                 &queuedEvents, displayStillThere)) {
        libraryGivenUp.store(true);
        return false;
    }
    if (queuedEvents > 0)
        return true;
    if (displayGone.load())
        return false;
    pollfd fds[2] = {{ConnectionNumber(waitDisplay), POLLIN, 0}, {wakeBell(), POLLIN, 0}};
    const int ready = ::poll(fds, wakeBell() >= 0 ? 2 : 1, timeoutMs);
    if (ready > 0 && (fds[1].revents & POLLIN) != 0) {
        // The bell is only a wake-up: what it rang for is in SDL's queue already.
        uint64_t rings = 0;
        (void)!::read(wakeBell(), &rings, sizeof rings);
    }
    return ready > 0;
}

bool os_wakeGui(int32_t code, int32_t value)
{
    const uint32_t type = wakeEventType.load();
    if (type == 0 || libraryGivenUp.load())
        return false;
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.user.code = code;
    e.user.data1 = reinterpret_cast<void*>(static_cast<intptr_t>(value));
    if (SDL_PushEvent(&e) != 1)
        return false;
    // After the event is queued, so that the woken thread finds it.
    if (wakeBell() >= 0) {
        const uint64_t ring = 1;
        (void)!::write(wakeBell(), &ring, sizeof ring);
    }
    return true;
}

std::string os_clipboardText()
{
    if (displayGone.load() || SDL_HasClipboardText() != SDL_TRUE)
        return {};
    char* text = SDL_GetClipboardText();
    if (text == nullptr)
        return {};
    std::string result(text);
    SDL_free(text);
    return result;
}

bool os_setClipboardText(const std::string& utf8)
{
    if (displayGone.load())
        return false;
    return SDL_SetClipboardText(utf8.c_str()) == 0;
}
