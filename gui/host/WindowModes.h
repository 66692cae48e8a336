#pragma once

#include "gui/host/Rect.h"

#include <cstdint>

// Window modes of the main window.
enum WindowMode : int32_t {
    MODE_MINIMISED = 0,
    MODE_TRAY = 1,
    MODE_NORMAL = 2,
    MODE_MAXIMISED = 3,
    MODE_FULL_HEIGHT = 4, // borderless, monitor height at the current width
    MODE_FULLSCREEN = 5,  // borderless over the whole monitor
};

// How the window is shown: hidden, normal, maximised or minimised.
enum class ShowCommand { Hide, Normal, Maximised, Minimise };

// What the mode logic does to the window; the host window implements it over the window system,
// tests with a recorder.
class ModeTarget {
public:
    virtual ~ModeTarget() = default;
    virtual void showNormal() = 0;
    virtual void showMaximised() = 0;
    virtual void minimise() = 0;
    virtual void hide() = 0;
    virtual void raise() = 0;
    virtual void redraw() = 0;
    virtual void setBordered(bool bordered) = 0;
    // Moves and sizes the window (outer rectangle {x, y, width, height} in Rect's left/top and
    // right/bottom used as width/height); fields of -1000 are left as they are. activate: the
    // window also comes to the top and takes the focus, and with topmost it stays above the
    // others; without activate neither the focus nor the stacking changes (topmost is then
    // ignored).
    virtual void setWindowRect(int32_t x, int32_t y, int32_t width, int32_t height, bool activate,
                               bool topmost = false) = 0;
    // The monitor the window is on {x, y, width, height} and the current client width; each
    // false when the window system could not give it.
    virtual bool monitorBounds(int32_t& x, int32_t& y, int32_t& width, int32_t& height) = 0;
    virtual bool clientWidth(int32_t& width) = 0;
    virtual bool isIconic() = 0;
    virtual bool isZoomed() = 0;
    // Drops the cursor owner and the capture holder.
    virtual void releasePointerRoles() = 0;
    // The instance is shown (the window is open in a visible mode) / hidden.
    virtual void markShown() = 0;
    virtual void onGuiHidden() = 0;
    virtual void hideToTray(bool force) = 0;
    virtual void restoreFromTray() = 0;
    virtual void saveWindowState() = 0;
    virtual void requestPaint() = 0;
};

// The window's mode fields, which the host window keeps among its own: the current mode, the mode
// a swap goes to (normal and maximised take each other's place), the mode to return to from
// minimised or the tray, whether the caption and sizing frame are there (clear at first, so the
// first framed switch puts them back), and whether a mode change is under way.
struct WindowModeFields {
    int32_t mode = MODE_TRAY;
    int32_t previousMode = MODE_MAXIMISED;
    int32_t restoreMode = MODE_NORMAL;
    bool bordersPresent = false;
    bool modeTransition = false;
};

// The six window modes and their transitions, worked on the window's mode fields: normal and maximised toggle through the previous
// mode, minimising and the tray remember the mode to return to, the borderless modes drop the
// frame and cover the monitor (its height, or all of it). GUI thread only.
class WindowModes {
public:
    // fields, windowOpen and savedRect are the window's: its mode fields, whether it is open for
    // the GUI (it counts as shown and hidden only then), and its saved rectangle {x, y, width,
    // height} (-1000 unset), to which normal mode returns.
    WindowModes(ModeTarget& target, WindowModeFields& fields, const bool& windowOpen, const int32_t (&savedRect)[4])
        : target_(target), f_(fields), open_(windowOpen), saved_(savedRect)
    {
    }

    int32_t mode() const { return f_.mode; }
    int32_t previousMode() const { return f_.previousMode; }
    int32_t restoreMode() const { return f_.restoreMode; }
    bool bordersPresent() const { return f_.bordersPresent; }
    bool inTransition() const { return f_.modeTransition; }

    // Shows the window as the command says; a command that leaves the window in sight (normal,
    // maximised) also raises it and asks for a frame. Either way no widget keeps the cursor or the
    // capture: what was under the pointer is no longer there.
    void show(ShowCommand command);
    // Swaps with the previous mode (from normal or above) or returns to the restore mode (from
    // minimised or the tray); with apply the window is shown in the new mode.
    void applyWindowMode(bool apply);
    // Drops the frame and covers the monitor: its height at the current width (keepWidth) or all.
    void removeBorders(bool keepWidth);
    // After the system moved or sized the window: takes minimising and (un)maximising into the
    // mode. False while minimised or in the tray (their size changes are not taken).
    bool syncModeWithOsState();
    // The window lost the focus; minimised: the system reports it minimised now. A window
    // minimised from a shown mode (normal or above) takes the minimised mode, remembering the
    // one to return to, as when syncModeWithOsState finds it iconic.
    void deactivated(bool minimised);
    // The mode the window opens in.
    void applyStartupMode(int32_t startMode);
    // Minimise through the title bar or the system: remember the mode, minimise, maybe to tray.
    // toTray: to the tray whatever the "Minimize to system tray" setting says (the close
    // question's answers that ask for it).
    void minimiseFromSystem(bool toTray = false);
    // The window went to the tray (hidden); minimised and normal modes come back from there.
    void enterTray() { f_.mode = MODE_TRAY; }
    // Brings the borderless modes in line with the settings: wanted 4 or 5, or 0 for framed.
    void reconcile(int32_t wantedBorderless);

private:
    // The system minimised the window: the instance counts as hidden (while the window is open),
    // the mode is remembered to return to and becomes minimised, and the tray may take over.
    void takeSystemMinimise();

    ModeTarget& target_;
    WindowModeFields& f_;
    const bool& open_;
    const int32_t (&saved_)[4];
};
