#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Plain rectangles of the window layer: position and size in pixels.
struct OsRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// System cursor shapes.
enum class OsCursor { Arrow, IBeam, Hand, No, SizeWE, SizeNS, Wait, Cross };

// Keys the GUI distinguishes. Letters and digits are their upper-case ASCII codes.
enum OsKey : int32_t {
    OsKeyOther = 0,
    OsKeyAlt = 0x1001, OsKeyShift, OsKeyCtrl, OsKeyBackspace, OsKeyEnter, OsKeyEscape, OsKeySpace, OsKeyEnd,
    OsKeyHome, OsKeyLeft, OsKeyUp, OsKeyRight, OsKeyDown, OsKeyDelete, OsKeyF11, OsKeyPlus, OsKeyMinus,
    OsKeyPadPlus, OsKeyPadMinus, OsKeyTab,
};

// One event of the window system, translated so that nothing above the platform layer sees SDL.
struct OsEvent {
    enum class Type {
        None, Quit, CloseRequest, Resized, Moved, Shown, Hidden, Minimized, Maximized, Restored, FocusGained,
        FocusLost, PointerLeft, Exposed, DisplayChanged, PointerMove, ButtonDown, ButtonUp, Wheel, KeyDown, KeyUp,
        Text, Wake,
        // A touch or a pen left the screen (no position: it says which buttons it lets go of by
        // what their press points hold).
        PointerUp,
    };
    Type type = Type::None;
    int32_t x = 0;      // pointer position, new size or position, wheel steps
    int32_t y = 0;
    int32_t button = 0; // 1 left, 2 middle, 3 right, 4 and 5 the extra buttons
    int32_t key = 0;    // OsKey
    std::string text;   // Text: the typed characters as UTF-8
    int32_t code = 0;   // Wake: the code given to os_wakeGui
    int32_t value = 0;
    // The window the event is for (OsWindow::id); 0 for an event of no window (a wake-up of
    // another thread, the quit).
    uint32_t windowId = 0;
};

// Modifier keys as the window system sees them now.
struct OsModifiers {
    bool alt = false;
    bool shift = false;
    bool ctrl = false;
};

// The program's window on the desktop (SDL2 underneath): creation, presenting rows of a 32-bit
// 0xAARRGGBB buffer, placement, modes, cursor, DPI and icon. Every call belongs on the thread
// that created it (the GUI thread), except os_wakeGui.
class OsWindow {
public:
    static constexpr int32_t kUnset = -1000;

    OsWindow() = default;
    ~OsWindow();
    OsWindow(const OsWindow&) = delete;
    OsWindow& operator=(const OsWindow&) = delete;

    // Starts the video system; false with the reason when no display can be used.
    static bool startVideo(std::string& reason);
    // Ends the video system (after every window is gone) and frees what the library holds; a
    // later startVideo starts it afresh.
    static void stopVideo();
    // Whether the connection to the window's display broke; from then on the window shows
    // nothing and takes no input, and the program is to stop.
    static bool displayLost();

    // Creates the window hidden, with the title, at the placement (fields kUnset: the system
    // chooses) and resizable. False (with the reason) when the system refuses.
    bool create(const std::string& title, OsRect placement, std::string& reason);
    void destroy();
    // Lets go of the window without a call into the window system, for a thread other than the
    // window's own, which may not make one: the window stays on the desktop until the video
    // system stops, which destroys it.
    void abandon();
    bool valid() const { return window_ != nullptr; }
    // The window system's number of the window, which its events carry (OsEvent::windowId); 0
    // while there is no window.
    uint32_t id() const;

    // Copies the rows [row.y, row.y + height) x [x, x + width) of each rectangle from the
    // buffer (row stride = width) to the window and shows them. False when the window surface
    // cannot be had (the next call tries again).
    bool present(const uint32_t* pixels, int32_t width, int32_t height, const std::vector<OsRect>& rects);

    OsRect clientArea() const;      // position of the client area and its size
    void setClientSize(int32_t width, int32_t height);
    void setPosition(int32_t x, int32_t y);
    void setMinimumSize(int32_t width, int32_t height);
    void show();
    void hide();
    void minimize();
    void maximize();
    void restore();
    bool raise();
    // Asks the window manager to keep the window above the others (or no longer to).
    void setAlwaysOnTop(bool onTop);
    void setBordered(bool bordered);
    bool isMinimized() const;
    bool isMaximized() const;
    void setTitle(const std::string& title);
    // A 32 x 32 (or any size) 0xAARRGGBB icon.
    void setIcon(const uint32_t* pixels, int32_t width, int32_t height);

    // Bits per pixel of the screen the window is shown on, as a pixel is stored there (32 for a
    // screen of 8-bit red, green and blue in 32-bit words, 16 for a 5-6-5 screen); 0 when there is
    // no window or the window system cannot tell.
    int32_t screenBitsPerPixel() const;

    // The display the window is on and its bounds and work area.
    int displayIndex() const;
    static OsRect displayBounds(int display);
    // As displayBounds; false (the bounds then 0, 0, 0, 0) when the video system cannot read them.
    static bool readDisplayBounds(int display, OsRect& bounds);
    static OsRect displayWorkArea(int display);
    // The number of displays (0 when the video system cannot tell).
    static int displayCount();

    // The desktop's DPI for this window: Xft.dpi of the X server, else the display's DPI; false
    // when neither can be had.
    bool queryDpi(float& dpi) const;

    void setCursor(OsCursor cursor);
    void showCursor(bool shown);
    // Moves the pointer to a client position; false when the system cannot.
    bool warpPointer(int32_t x, int32_t y);
    // Whether the program may move the pointer on this desktop (not on Wayland).
    bool canWarpPointer() const;
    // Takes the pointer for the window (on) or lets it go; false when the system refused. Letting
    // go of a capture that was never taken (the system did not give it, or has no such thing)
    // succeeds: there is nothing to release.
    bool capturePointer(bool on);
    // Pointer position in client pixels, -1, -1 when the pointer is not over the window (no
    // failure); false when the window system cannot be asked (no window, or the display went).
    bool pointerPosition(int32_t& x, int32_t& y) const;
    // Buttons held now (bit 0 left, 1 middle, 2 right).
    static uint32_t buttonsHeld();
    static OsModifiers modifiersHeld();

private:
    void* window_ = nullptr;
    void* cursors_[8] = {};
    // The system holds the pointer for the window (the last take succeeded).
    bool pointerCaptured_ = false;
};

// Takes the next window-system event, waiting at most timeoutMs (0: no wait; below 0: only an
// event already queued, without reading the display connection). False when none.
bool os_nextEvent(OsEvent& event, int timeoutMs);
// Sleeps until a window-system event arrives, at most timeoutMs; the event stays for
// os_nextEvent, which must then read the connection (timeout 0). A caught signal ends the sleep
// early, and so does a wake-up that another thread queues (os_wakeGui). True when an event is
// there.
bool os_waitEvent(int timeoutMs);
// Wakes the GUI thread with an OsEvent::Wake of the code and value; safe from any thread.
// False when the event queue refused it.
bool os_wakeGui(int32_t code, int32_t value);
// The clipboard as UTF-8 text; empty when it holds no text.
std::string os_clipboardText();
// Puts UTF-8 text on the clipboard; false when the system refused.
bool os_setClipboardText(const std::string& utf8);
