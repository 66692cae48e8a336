#pragma once

#include "gui/host/ColourTheme.h"
#include "gui/host/DrawThreadState.h"
#include "gui/host/ImageSurface.h"
#include "gui/host/InputTranslator.h"
#include "gui/host/PaintRuns.h"
#include "gui/host/RegionSet.h"
#include "gui/host/TimedEvents.h"
#include "gui/host/WindowModes.h"
#include "gui/host/WindowPlacement.h"
#include "gui/toolkit/Delegate.h"
#include "platform/OsWindow.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <memory>
#include <string>
#include <vector>

class GuiSettings;
class RootView;
class TrayIcon;

// Codes of the GUI thread's wake-up events.
enum GuiWakeCode : int32_t {
    WAKE_FRAME = 15,    // the frame message: build a frame now (value: kFrameTick from the frame
                        // ticker, 0 for a redraw request)
    WAKE_TIMER = 0x401, // a window timer ran out (value: slot)
    WAKE_TRAY = 0x402,  // the tray asked for something (value: TrayRequest)
    WAKE_RAISE = 0x403, // a second copy of the program was started: show the window
};

// The value of the frame ticker's frame message (WAKE_FRAME). A redraw request carries 0: it
// says something changed, where a tick only says that the next frame is due.
constexpr int32_t kFrameTick = 1;

// What the window asks of the program around it. Every hook may stay empty. The window's own
// operations are its virtual members (a plain window's do nothing, the main window's are in
// MainWindow); these are the links from those operations to what the program around the window
// holds (the instance's model and processing state, the tray's state, the quit request), which the
// GUI library below the program cannot reach itself.
struct HostWindowHooks {
    // The close button: true when a close question took it, false when there was none to ask;
    // either way the window stays open (only the question's answers end the program).
    std::function<bool()> requestClose;
    // The window was hidden (minimised, to the tray) or shown again.
    std::function<void(bool shown)> shownChanged;
    // Whether the window may go to the tray at all now, asked first by every hide to the tray
    // (before the minimise-to-tray setting): false while the instance has no processing object
    // (a restart is between its old one and its new one) or is in the tray already. Empty:
    // always.
    std::function<bool()> trayAllowed;
    // Hide to the tray (force: also when the setting is off); false when there is no tray, and
    // the window is then only minimised.
    std::function<bool(bool force)> hideToTray;
    // Every change of the window's mode asks to leave the tray (the icon goes); true when the
    // window was in the tray and comes back from it.
    std::function<bool()> restoreFromTray;
    // Work of the frame before layout (parameter changes to the widgets).
    std::function<void()> processParameterChanges;
    // Right before and right after each frame of the main window's paint (the instance's timing
    // ring of its GUI load read-out, which is the instance's).
    std::function<void()> frameStarts;
    std::function<void()> frameEnds;
    // A request of the tray icon's (its menu's commands, a click on it, a restart of the desktop's
    // tray), as the main window hands it on: the program's end, the processor's bypass switch and
    // the About screen it acts on are the program's, not the window's.
    std::function<void(int32_t request)> trayRequest;
    // How the copy to the screen goes, as the instance's last settings commit left it ("Avoid
    // screen tearing", safe drawing and its drawing speed); false leaves the defaults (whole
    // frames), as does an empty hook.
    std::function<bool(PaintPolicy& policy)> paintPolicy;
    // The audio's pacing event that safe drawing locked to ASIO waits for before its runs: waits at
    // most the milliseconds given, true when the event came. Called on the draw thread. Empty:
    // no such event (every wait times out at once).
    std::function<bool(int32_t ms)> waitForAudioPacing;
    // The placement the window stores, in 96-dpi units, handed on before its settings items are
    // set, so that the instance's copy has it even when an item refuses the value.
    std::function<void(float x, float y)> positionStored;
    std::function<void(float width, float height)> sizeStored;
    // The client size the window takes from a resize, in 96-dpi units, handed on the same way
    // before its items are set.
    std::function<void(float width, float height)> clientSizeStored;
    // The instance's copy of the stored placement (96-dpi units; a position of -1000 is unset),
    // which the window opens at; false when there is none or it cannot be read now (the window
    // then takes its settings items, which the copy mirrors).
    std::function<bool(float& x, float& y, float& width, float& height)> storedPlacement;
};

// The program's window and everything it owns for the GUI: the back buffer (ImageSurface) with
// its drawing tables, the region set (metrics, fonts), the colour theme, the input translation
// and pointer roles, the window modes and placement, the timer thread. It draws a RootView into
// the back buffer each frame and shows the damaged rows. GUI thread only, except where said.
//
// Stages of a frame (runFrame), each guarded so that an exception is reported with the stage's
// text and the frame goes on: "Processing parameter changes", "Updating widget dimensions",
// "Drawing widgets to buffer"; the frame then hands the back buffer to the window's draw thread,
// which copies the damaged rows to the screen while the frame waits (waitPaintDone).
//
// The window modes are not operations of this class's own but of WindowModes, over the
// ModeTarget calls this class gives and over mode fields it keeps among its own (modeFields_):
// the mode steps are then one code that the tests drive over a recording stand-in for the
// window, and the window system (SDL) has no window procedure whose messages would call them, so
// the events and the settings reach the mode steps through the window's handlers. For the same
// reason the window's record is this class's members, grouped by what they serve, rather than
// a table of virtual operations laid out for a window procedure.
class HostWindow : private PointerSystem, private ModeTarget {
public:
    // The size the instance's display record starts with (96-dpi units): the window opens at it
    // while nothing keeps a placement.
    static constexpr int32_t kDefaultWidth = 1302;
    static constexpr int32_t kDefaultHeight = 704;
    // Settings the window reads and writes.
    static constexpr int32_t kPosX = 265, kPosY = 266, kWidth = 267, kHeight = 268, kMaximised = 269;
    static constexpr int32_t kFullscreen = 2592, kFullHeight = 3707, kDpiSetting = 5216;
    static constexpr int32_t kClientWidth = 8467, kClientHeight = 8468;
    // "Minimize to system tray": a minimise goes to the tray only while it is on.
    static constexpr int32_t kMinimiseToTray = 8401;
    // "Start minimized in system tray": the window opens in the tray.
    static constexpr int32_t kStartInTray = 238;

    // The DPIs a window takes; a DPI outside them is brought to the nearer end. Some displays
    // report absurd DPIs (a wrong screen size in the monitor's data gives thousands, or a fraction
    // of one); the window's sizes and font sizes are scaled by DPI / 96, and outside half to ten
    // times the standard 96 they would come to nothing or pass what their 32-bit pixel counts and
    // the font renderer's fixed-point sizes hold.
    static constexpr int32_t kMinDpi = 48, kMaxDpi = 960;
    // The DPI the window takes for one the display reports (a number above 0, any size).
    static int32_t displayDpi(float reported);
    // The DPI that a ZORVIKRUREZ_DPI value asks for: a number above 0, brought into kMinDpi ..
    // kMaxDpi; 0 when the text is no such number (then the display's DPI counts). problem says
    // why a value is not taken as written (empty when it is).
    static int32_t forcedDpi(const char* text, std::string& problem);

    // settings: how the window reads and writes its settings (may be null); fontFiles as for
    // RegionSet (null: the program's table).
    explicit HostWindow(const GuiSettings* settings, const FontFile* const* fontFiles = nullptr);
    ~HostWindow() override;
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // --- The window's own operations, in this order (the main window's are in MainWindow) ---
    // (The destructor comes first, above.) The two interface bases, PointerSystem and ModeTarget,
    // are what the input translation and the mode operations ask of the window; those of their
    // calls that are the window's own operations (saveWindowState, setWindowRect, hideToTray,
    // restoreFromTray) stand here in their places.
    // Reads the saved placement (the instance's copy, the settings or the placement file; 96-dpi
    // units) into the stored rectangle at the window's DPI, an unset position as 0, 0 and the size
    // at least the content's minimum, then opens the window. The runner's way to open the window.
    bool loadWindowSizes(const std::string& title, std::string& reason);
    // Creates the window at the stored rectangle, takes the desktop's DPI, shows it in its start
    // mode and starts the timer thread. False (with the reason) when no window could be made.
    virtual bool open(const std::string& title, std::string& reason);
    // Resizes the window so that its client area gets the size, without moving it (the frame
    // step's grow to the content's minimum goes through here).
    virtual void setClientSize(int32_t width, int32_t height) { os_.setClientSize(width, height); }
    // Hands minimumOnScreen to the window system when it differs from the one it has.
    void applyMinimumSize();
    // Brings the window's mode in line with what its settings want, after every event and every
    // frame. Nothing here; the main window's mode policy is MainWindow's.
    virtual void reconcileWindowMode() {}
    // The window's paint: its frame step (the main window also times it). Returns what the frame
    // step returns.
    virtual int onPaint() { return runFrame(); }
    // After a committed client-size change (size, then position) and after every mode change
    // (state), in 96-dpi units in the settings. Nothing here: only the main window keeps its
    // placement (MainWindow).
    virtual void saveWindowPosition() {}
    virtual void saveWindowSize() {}
    void saveWindowState() override {}
    // The last step of remembering a DPI (at open or on a display change, after the regions and
    // the saved rectangle followed it): the window stores its DPI. Nothing here; the main window
    // writes the detected-DPI setting.
    virtual void storeDpiSetting() {}
    // Moves and sizes the window (see ModeTarget::setWindowRect).
    void setWindowRect(int32_t x, int32_t y, int32_t width, int32_t height, bool activate,
                       bool topmost = false) override;
    // A key went down: true swallows it (the widgets never see it). Nothing swallowed here.
    virtual bool onKeyHook(int32_t key)
    {
        (void)key;
        return false;
    }
    // The display nearest to the window: the one that holds the window's centre, display 0
    // while the window has no OS window. A display index is this system's monitor handle; the
    // display's bounds and work area come from OsWindow.
    int nearestMonitor() const { return os_.displayIndex(); }
    // The display whose work area the saved rectangle is fitted to at opening: here the one
    // nearest to the window; the main window's is the one nearest to the saved rectangle.
    virtual int monitorForSavedRect() const { return nearestMonitor(); }
    // Makes the tray icon; false when the window has none. Nothing here: only the main window
    // has a tray icon (MainWindow). onRequest hears the icon's menu and clicks.
    virtual bool createTrayIcon(std::function<void(int32_t request)> onRequest)
    {
        (void)onRequest;
        return false;
    }
    // The icon takes the window's handle once its OS window exists, and gives it back (after the
    // window left the tray) before that goes. Nothing here: only the main window stands in its
    // tray icon (MainWindow, from its window's making and closing steps).
    virtual void attachTrayIcon() {}
    virtual void detachTrayIcon() {}
    // Hides to the tray (force: whatever the minimise setting says). Nothing here; the main
    // window's is MainWindow's.
    void hideToTray(bool force) override { (void)force; }
    // Leaves the tray (every mode change and the tray's Exit pass here). Nothing here: only the
    // main window goes to the tray (MainWindow).
    void restoreFromTray() override {}
    // A request of the tray icon (its click, a restart of the desktop's tray) and a command of its
    // menu. Nothing here: only the main window has a tray icon.
    virtual void onUserMessage(int32_t request) { (void)request; }
    virtual void onCommand(int32_t command) { (void)command; }
    // --- Further operations a window kind may change (after the ones above) ---
    // Builds one frame: parameter changes, layout, drawing, and shows the damaged rows.
    // Returns 0 when the frame reached the screen, 1 otherwise.
    virtual int runFrame();

    void setHooks(HostWindowHooks hooks) { hooks_ = std::move(hooks); }
    // The view the window shows: its screen (takeScreen), or a view its owner keeps (the status
    // view while there is no screen); null shows nothing but the cleared buffer. A new view
    // starts with no pointer roles held (the old one's widgets may go with it).
    void setRoot(RootView* root);
    RootView* root() const { return root_; }
    // The window's screen: the root widget tree the screen loader built for this window, which
    // the window owns from here on (the caller shows it with setRoot). A screen the window holds
    // already is freed first (freeScreen).
    void takeScreen(std::unique_ptr<RootView> screen);
    RootView* screen() const { return screen_.get(); }
    // Frees the window's screen (no longer shown, when it was). The program calls it at the
    // point of its own order: after it took down what stands on the screen's overlay but is not
    // the screen's (the file dialog) and had the model delete the popups it made on the
    // screen's popup frame, and before the model and the window's fonts go, which the widgets use.
    void freeScreen();
    // --- The tray icon: the window's, none until made ---
    TrayIcon* trayIcon() const { return trayIcon_.get(); }
    // The quit path frees it before the window closes; the window's destructor frees what is left.
    void freeTrayIcon();

    // The file that keeps the placement when the settings have no window items ("" = none).
    void setPlacementFile(std::string path) { placementFile_ = std::move(path); }

    // Saves nothing more, stops the timer thread, releases the window (releaseWindow) and
    // destroys the OS window. Harmless twice. Called on another thread than the one that opened
    // the window, it says so on standard error and cleans up all the same, but leaves the window
    // itself to the video system.
    void close();
    // Gives back what an opened window draws with, as the last step of its close before the OS
    // window goes: the client size becomes 0, 0 (until the window opens again); then, the first
    // time after an opening only, the window stops counting as opened, the close hook
    // (onWindowClosed) runs, the OS window's events are detached from the window, the draw
    // thread ends and the back buffer with its drawing tables is freed. Any later call (and a
    // call on a window that never opened) only resets the client size. GUI thread.
    void releaseWindow();
    bool isOpen() const { return os_.valid(); }
    // Releases the window's draw buffers: the draw thread ends and the back buffer with its
    // drawing tables is freed; the next opening makes both again. The close does it, and so does
    // the close of the instance the window drew (Model::closeInstance), after which an open
    // window's frames draw and copy nothing. Harmless twice and on a window that never opened.
    void releaseDrawBuffers();
    // The window system's number of the OS window, under which the window map holds this window
    // (0 while there is none).
    uint32_t osWindowId() const { return os_.id(); }
    // Bits per pixel of the screen the window is on (0 while there is no window, or when the
    // window system cannot tell). The tray icon takes its form from it.
    int32_t screenBitsPerPixel() const { return os_.screenBitsPerPixel(); }
    // The timer thread (no thread before the window opens).
    ThreadHandle timerThread() const { return timers_.handle(); }

    // Handles one window-system event; true when it was for this window. A fault while handling
    // it is reported as the stage "Window event handler" and ends that event only.
    bool handleEvent(const OsEvent& event);
    // Whether the last frame showed anything new (damaged rows reached the screen).
    bool framePainted() const { return framePainted_.load(std::memory_order_relaxed); }

    // --- The paint handshake with the draw thread ---

    // Hands the back buffer to the draw thread and waits up to 2500 ms for its copy ("Paint done
    // event timed out" on standard error when it does not come). 0 when the thread copied the
    // frame; 1 without a draw thread, while it is not started or stopping, after a fault outside
    // the copy, or on the time-out. After a time-out the next frame first waits for that copy,
    // so nothing draws into or resizes the back buffer while it may still be copied.
    int waitPaintDone();
    // The guarded copy: a fault inside it is reported as the stage "Drawing buffer to screen",
    // marked as an error, and ends the copy where it stood. Returns 0. Draw thread (or the
    // window's thread while the draw thread is not there).
    int drawBufferToScreen();
    // The draw thread's record while the window is open; null otherwise.
    const DrawThreadState* drawThread() const { return drawThread_.get(); }

    // --- For the widget tree ---
    RegionSet& regions() { return regions_; }
    ColourTheme& theme() { return theme_; }
    // The back buffer: made when the window opens (before its OS window) and deleted when it
    // closes; null while the window is closed.
    ImageSurface* backBuffer() { return surface_.get(); }
    InputTranslator& input() { return input_; }
    InputState& inputState() { return InputState::process(); }
    // The window's input, kept by the input translation: the window events of its own messages
    // and of the frame go in here.
    // Notes a pointer position (client pixels; kNoPoint when the pointer left the window).
    void recordPointerMove(Point p) { input_.recordPointerMove(p); }
    // Dispatches the pending move as a drag or a move; false when none was pending.
    bool flushPointerMove() { return input_.flushPointerMove(); }
    // The single entry of every window event; true when a widget took it.
    bool dispatchPointerEvent(WindowEventKind kind) { return input_.dispatchPointerEvent(kind); }
    // Key translation; key is an OsKey or an upper-case letter or digit.
    void onKeyDown(int32_t key) { input_.onKeyDown(key); }
    void onKeyUp(int32_t key) { input_.onKeyUp(key); }
    // On activation: reads the modifiers, the buttons and the pointer from the window system and
    // brings the input state in line with them, then asks for a redraw. A pointer that is not
    // over the window counts as none; a pointer the system cannot tell is said on standard error
    // ("Could not fetch mouse location") and counts as none too. Run when the window becomes
    // active only; on deactivation the window instead takes the minimised mode when it lost the
    // focus while minimised from a shown mode (WindowModes::deactivated).
    void resyncInputState();
    // The same with the pointer given: located false when the system could not tell where it is,
    // else its client position. A pointer outside the screen root's area counts as none: the
    // area the root's layout took, which its size policy may keep from the client size (the back
    // buffer has that size; without one, the client's).
    void resyncInputState(bool located, int32_t x, int32_t y);
    // The pointer roles a widget takes or gives up (null: none), kept by the input translation.
    // The pointer target of the current event (counted among the hovered windows while set).
    void setHoveredWidget(PointerClient* widget) { input_.setHoveredWidget(widget); }
    // The widget whose cursor shape is shown; with none the arrow comes back.
    void setCursorOwner(PointerClient* widget) { input_.setCursorOwner(widget); }
    // Makes the widget the capture holder; false when another holder does not let go.
    bool requestCapture(PointerClient* widget) { return input_.requestCapture(widget); }
    // Opens the screen's value context menu for the widget at the pointer's place in the window
    // (not the anchor a cursor-hiding drag reports to widgets).
    void showTooltipFor(PointerClient* widget);
    // Adds an inclusive rectangle to the damaged area of the back buffer.
    void addDamage(const Rect& r)
    {
        if (surface_ != nullptr)
            surface_->addDamage(r);
    }
    // Asks for a frame soon (after a change outside the frame cycle); nothing while a frame is
    // built.
    void triggerRedraw();
    // Fits a window that lives in a host's window to that window (its DPI and size). This window
    // is always a top-level window of its own, given no host window to live in, so there is
    // nothing to fit and it returns at once.
    void updateDpiAndSize() {}
    // Lays the root out again at the next frame and repaints everything (metrics or colours
    // changed).
    void relayout()
    {
        sizeChanged_ = true;
        paintRequested_ = true;
        wholeRootWanted_ = true;
    }
    // Sets the title, which the next paint applies (a title longer than the buffer's 255 bytes
    // is cut at the last whole character within them).
    void setTitle(const std::string& title);
    // The title a paint applies or applied last, and whether one waits for the next paint.
    const char* titleBuffer() const { return titleBuffer_; }
    bool titlePending() const { return titlePending_; }
    // The paint message: a title set since the last paint goes to the OS window first, then the
    // window paints (onPaint). Returns what onPaint returns.
    int paintMessage();
    // The frame ticker's post (its thread, any thread): the frame message (WAKE_FRAME with
    // kFrameTick) to this window, unless it has no OS window, its frame is being built, or the
    // message it was last posted has not been taken yet. True when a message was posted.
    // The ticker's message is a queued event where a paint request would be a flag that the
    // system folds into one paint: one message waiting at a time keeps a window whose frames
    // take longer than the interval from a queue of ticks behind it, and the frame it builds
    // draws whatever changed in between.
    bool postFrameMessage();
    // The window's thread took the frame message (the next tick may post again).
    void frameMessageTaken() { frameMessagePending_.store(false, std::memory_order_release); }
    bool frameInProgress() const { return frameInProgress_.load(std::memory_order_acquire); }
    // Ctrl+V: lets the widget that takes EVENT_PASTE_TEXT read the clipboard once.
    bool dispatchPasteText();
    bool clipboardReadAllowed() const { return clipboardReadAllowed_; }
    void consumeClipboardPermission() { clipboardReadAllowed_ = false; }

    // --- Keyboard shortcut hooks ---
    // Ctrl+Alt+S and Ctrl+Alt+P: the screen loader subscribes these two delegates to the keys'
    // messages of the screen it builds for edition 1 (this program's edition has none); without
    // such a screen no hook runs. The handlers do nothing and leave the keys unhandled.
    static bool onCtrlAltS() { return false; }
    bool onCtrlAltP() { return false; }
    Delegate& ctrlAltSHook() { return ctrlAltSHook_; }
    Delegate& ctrlAltPHook() { return ctrlAltPHook_; }

    // --- Modes ---
    WindowModes& modes() { return modes_; }
    // F11 and Alt+Enter: flips the fullscreen setting as the user's change (false when the
    // setting refuses it); the mode follows at the next reconcile.
    bool toggleFullscreen();
    // The window's content minimum (the root's), in pixels.
    Size contentMinimumSize() const;
    // The smallest client size the window system is asked to keep: the content minimum, cut to
    // the work area of the screen the window is on. The window system asks for no minimum when
    // the user drags a border (X11 and Wayland take one given beforehand), so every frame and
    // every new size hand it on when it changed: a content minimum that fell lets the window
    // shrink at once. The cut keeps a window whose content asks for more than the screen within
    // reach: its window manager would place its frame (title bar, borders) off the screen, where
    // it could be neither moved nor made smaller; the content lays itself out in what there is.
    Size minimumOnScreen() const;
    int32_t dpi() const { return regions_.dpi(); }
    Size clientSize() const { return clientSize_; }
    // The stored rectangle (pixels at storedDpi: the window's DPI when it was loaded, the
    // display's once the window is open), the DPI it is in and the region set's two scale values
    // recorded with that DPI.
    WindowPlacement::Fit storedRect() const { return {savedRect_[0], savedRect_[1], savedRect_[2], savedRect_[3]}; }
    int32_t storedDpi() const { return savedDpi_; }
    float storedScale(int i) const { return savedScale_[i]; }
    // Whether the window is shown in a mode where the user sees it.
    bool shownToUser() const { return os_.valid() && modes_.mode() >= MODE_NORMAL; }
    // Shows the window as the command says (see WindowModes::show).
    void show(ShowCommand command) { modes_.show(command); }
    // Brings the window back from minimised or the tray (the tray's Open, a second copy).
    void bringBack();
    // The CPU placement of the GUI threads for the window's other threads: the timer thread
    // placed (when it runs and the placement differs from what it has), and the placement kept
    // for the draw thread, which applies it to itself after its next copy (once a frame).
    void placeTimerThread(const CpuPlacement& placement);
    void keepDrawPlacement(const CpuPlacement& placement);
    // Places the calling thread, the window's own (the thread that handles its events), by the
    // CPU placement of the GUI threads, when it differs from what was last applied to it (the
    // window's applied mask, ideal processor and placement mark). Before every event the window
    // handles, and before every frame.
    void applyGuiThreadPlacement(const CpuPlacement& placement);
    // What applyGuiThreadPlacement last gave the window's thread. A window made anew on the same
    // thread takes the old window's record (guiThreadPlacementFrom).
    CpuPlacementState guiThreadPlacement() const
    {
        return {appliedAffinityMask_, appliedIdealProcessor_, placementActive_};
    }
    void guiThreadPlacementFrom(const CpuPlacementState& state)
    {
        appliedAffinityMask_ = state.appliedMask;
        appliedIdealProcessor_ = state.appliedIdealProcessor;
        placementActive_ = state.active;
    }
    // The placement records of the draw thread and of the timer thread go back to none (the
    // runner's start with the GUI): the next placement reaches both threads afresh. The draw
    // thread's record is made anew with the thread at every opening; one that runs already resets
    // its own before its next wait.
    void resetThreadPlacements();

    // The policy of the paint side, read from the settings each frame.
    PaintPolicy paintPolicy() const;

    // The calls that place the draw threads started from now on (the system's unless a test
    // records them); the api outlives the window's draw threads.
    void setDrawPlacementApi(ThreadPlacementApi& api) { drawPlacementApi_ = &api; }

protected:
    // Shows one rectangle of the back buffer in the window; false when the window surface could
    // not be had. Draw thread. (A test window refuses it to show what a lost surface does.)
    virtual bool presentRect(const OsRect& rect);
    // The OS window was made (the end of the making step of open) and is about to go (close).
    // Nothing here.
    virtual void onWindowCreated() {}
    virtual void onWindowClosed() {}
    // Sets the icon of the open window (32-bit ARGB pixels, size x size).
    void setWindowIcon(const uint32_t* pixels, int size) { os_.setIcon(pixels, size, size); }
    const GuiSettings* settings() const { return settings_; }
    const HostWindowHooks& hooks() const { return hooks_; }
    bool writeSetting(int32_t id, int64_t value);
    // What the window sets in the settings as the user would (placement, modes, client size).
    bool commitSetting(int32_t id, int64_t value);

    // --- For the main window's operations ---
    // The OS window exists and the window counts as open (from the start mode of opening on).
    bool created() const { return created_; }
    // The client area's position and size in the display's pixels.
    OsRect clientArea() const { return os_.clientArea(); }
    // The saved rectangle's position and size (pixels), which normal mode returns to.
    void keepSavedPosition(int32_t x, int32_t y);
    void keepSavedSize(int32_t width, int32_t height);
    // The placement as the placement file keeps it (96-dpi units), and that it is to be written.
    WindowPlacement::Stored& storedPlacement() { return stored_; }
    void placementChanged() { placementDirty_ = true; }
    // The borderless modes wanted while the settings have no mode switches of their own.
    void keepBorderlessWanted(bool fullscreen, bool fullHeight)
    {
        fullscreenWanted_ = fullscreen;
        fullHeightWanted_ = fullHeight;
    }
    // The borderless mode the settings want now (MODE_FULLSCREEN, MODE_FULL_HEIGHT or 0).
    int32_t wantedBorderless() const;
    // Raises the window (owner thread only, as every raise).
    void bringToForeground() { raise(); }
    // A paint is asked for: the next copy takes the whole frame (also the mode operations' paint
    // request after a mode change).
    void requestPaint() override { paintRequested_ = true; }
    // After a paint wait that timed out: waits up to 2500 ms more for that copy; false while it
    // still runs.
    bool copyFinished();
    // Makes the window's tray icon (64-byte aligned storage), which the window owns and frees;
    // false, with the allocation message written, when its storage cannot be had: the window
    // then goes on without one.
    bool makeTrayIcon(std::function<void(int32_t request)> onRequest);
    const WindowPlacement::Stored& storedPlacement() const { return stored_; }

private:
    bool dispatchEvent(const OsEvent& event);
    // PointerSystem
    bool capturePointer(bool on) override { return os_.capturePointer(on); }
    bool warpPointer(Point client) override { return os_.warpPointer(client.x, client.y); }
    void showCursor(bool shown) override { os_.showCursor(shown); }
    void setCursorShape(int32_t id) override;
    void armHoldTimer(int32_t ms) override { timers_.arm(0, ms); }
    // ModeTarget
    void showNormal() override;
    void showMaximised() override;
    void minimise() override;
    void hide() override;
    void raise() override;
    // Showing, hiding and raising belong to the thread that opened the window; another thread's
    // call is refused with the message.
    bool onOwnerThread(const char* refusal) const;
    void redraw() override { triggerRedraw(); }
    void setBordered(bool bordered) override { os_.setBordered(bordered); }
    bool monitorBounds(int32_t& x, int32_t& y, int32_t& width, int32_t& height) override;
    bool clientWidth(int32_t& width) override;
    bool isIconic() override { return os_.isMinimized(); }
    bool isZoomed() override { return os_.isMaximized(); }
    void releasePointerRoles() override { input_.releaseRoles(); }
    void markShown() override;
    void onGuiHidden() override;

    // The work area of the display monitorForSavedRect gives.
    OsRect monitorWorkArea() const;
    // The effective DPI of the display the window is on (ZORVIKRUREZ_DPI first, then the video
    // system's); false when there is none, which is said ("Couldn't request DPI"), and the window
    // then keeps the DPI it has.
    bool queryMonitorDpi(float& dpi);
    // Takes a new DPI of the display (at open and on a display change): into the regions when it
    // differs from theirs or from the saved rectangle's, then remembered (rememberDpi).
    void updateDpi();
    // The saved rectangle moves to the regions' DPI (rescale: scaled by the new DPI over the one
    // it was in, each pair only when both its values are set), which it is then in with the
    // regions' scale values; last the window stores its DPI (storeDpiSetting).
    void rememberDpi(bool rescale);
    void applyClientSize();
    // The copy itself: the damaged rows (every row when a full copy was asked for) to the
    // screen, in runs as the paint policy of the frame says. Draw thread.
    void copyBufferToScreen();
    // Starts and stops the draw thread (with the window).
    void startDrawThread();
    void stopDrawThread();
    // Detaches the OS window's events from this window (the window map's entry goes).
    void forgetWindowEvents();
    // A move or a new size of the window (the client area's width and height).
    void onPlacementChanged(int32_t width, int32_t height);
    // A mode flag of the settings, or the kept one when the settings do not have it.
    bool wantedFlag(int32_t id, bool kept) const;
    void storePlacementFile();

    // The window's fields, in the window's own order, then the state of this window system's
    // side that has no place among them. They go in the reverse order: what only this system's
    // side holds, then the pointer roles, the draw thread's record, the timer thread, the back
    // buffer, the OS window, the root adapter, the hooks, the tray icon's slot, the theme with its
    // styles, the regions, the shortcut hooks (the later one first) and the plain values of the
    // start. None reaches another while it goes: the widgets that hold the theme's styles and the
    // regions' fonts belong to the root, which its owner deletes before the window goes; close
    // (in the destructor) has stopped both threads, and the destructor has freed the tray icon,
    // before any member goes; the input translation and the mode operations reach the fields they
    // work on only while the window handles an event.

    // The model, as the window reaches it: its settings (GuiSettings::model gives the model
    // itself), which the program hands to the window. Then whether the OS window exists, the
    // one-time clipboard permission, and the title with its pending mark.
    const GuiSettings* settings_;
    bool created_ = false;
    bool clipboardReadAllowed_ = false;
    char titleBuffer_[256] = "Uninitialized window title";
    bool titlePending_ = false;
    // The shortcut hooks: a plain function, and a member bound to the window.
    FunctionDelegate ctrlAltSHook_ {&HostWindow::onCtrlAltS};
    MemberDelegate<HostWindow> ctrlAltPHook_ {this, &HostWindow::onCtrlAltP};
    // The theme and the region set the model's settings passes recompute are these: one of each
    // per window, so a console program, which has no window, has neither. The model reaches them
    // through its window (Model::attachGui); a pass only asks for the recompute, which the frame
    // step runs between draws (GuiHost), as a pass may run on the scheduler thread. The members
    // before them are plain values, so the regions and the theme are made before anything the
    // window builds that may take their styles (the regions and the theme take nothing of each
    // other); they go in the reverse order, the theme's styles after the timer thread and the
    // rest of the state, then the regions.
    // The theme and the regions are the window's, not the model's: the model lives with the
    // instance and runs without a window too (the console program), while only the window draws
    // with them; the page passes hand them the colour and size settings through the frame step.
    RegionSet regions_;
    ColourTheme theme_;
    // Made by makeTrayIcon; freed by freeTrayIcon or in the destructor.
    std::unique_ptr<TrayIcon> trayIcon_;
    // The process-wide runner, as the window reaches it: the program's hooks (the close
    // question, the tray, the frame's parameter pass, the placement it stores), which the program
    // sets, as the GUI library below the program cannot name the runner itself.
    HostWindowHooks hooks_;
    // The screen the window owns (takeScreen), and the view it shows: the screen, or another view
    // that its owner keeps (the program's status view while there is no screen), or none.
    std::unique_ptr<RootView> screen_;
    RootView* root_ = nullptr;
    // The window is open for the GUI (from its OS window's making to its close): the mode
    // operations count it as shown or hidden only then.
    bool windowOpen_ = false;
    // Stands between the input translation and the root: what no widget takes, the window
    // does itself (fullscreen toggle, paste).
    std::unique_ptr<RootView> rootAdapter_;
    // The OS window. A window of its own has no parent window: it is never embedded in a host's.
    OsWindow os_;
    // The DPI is not re-read when the window changes display, and the sizes the window system
    // gives are taken without asking the mode logic. Nothing here sets either: a window of its
    // own always follows its display and its mode.
    bool dpiFixed_ = false;
    bool sizesLocked_ = false;
    // The affinity mask and the ideal processor last applied to the window's thread, and whether
    // a placement other than "anywhere" was ever applied to it (from then on a return to
    // "anywhere" is applied too). As a thread that was never placed: every processor, none
    // ideal, not active.
    uint32_t appliedAffinityMask_ = 0xFFFFFFFF;
    int32_t appliedIdealProcessor_ = -1;
    bool placementActive_ = false;
    // Set around every show, hide, maximise and minimise of the window.
    bool showInProgress_ = false;
    // The mode the window opens in (a WindowMode), from its settings at each opening.
    int32_t startMode_ = MODE_NORMAL;
    // The mode, the mode a swap goes to, the mode to return to, the frame mark and the mode
    // change mark, which the mode operations (modes_) work on.
    WindowModeFields modeFields_;
    // Whether the window has the keyboard focus and whether the system had it minimised, as the
    // last focus change found them; the input resync reads them.
    bool active_ = false;
    bool minimised_ = false;
    // The frame's stages run (runFrame). Written by the window's thread, read by the frame
    // ticker's.
    std::atomic<bool> frameInProgress_ {false};
    // The window has its OS window, as the frame ticker's thread sees it (set after the OS
    // window is made, cleared before it goes).
    std::atomic<bool> osWindowForTicker_ {false};
    // A frame message of the ticker waits in the queue (set by the ticker, cleared when taken).
    std::atomic<bool> frameMessagePending_ {false};
    // A paint was asked for: the window system exposed the window (what it showed there is
    // gone), the back buffer was resized, the mode or the view changed. The next copy then takes
    // every row at full width, as a part of the window the damage record knows nothing of may need
    // it. Set by the window's thread, cleared by the copy (the draw thread).
    std::atomic<bool> paintRequested_ {true};
    // The back buffer with its drawing tables, while the window is open.
    std::unique_ptr<ImageSurface> surface_;
    Size clientSize_ {0, 0};
    // The minimum size the window system was given last (none yet: 0 by 0).
    Size appliedMinimum_;
    // The stored rectangle as a new window has it: position 0, 0 and no size (the placement of
    // the settings, or of the placement file, replaces it at every opening), at 96 dpi with the
    // region set's two scale values of 1.0; the DPI step records the region set's scale values
    // beside the DPI the rectangle is in.
    int32_t savedRect_[4] = {0, 0, WindowPlacement::kUnset, WindowPlacement::kUnset};
    int32_t savedDpi_ = 96;
    float savedScale_[2] = {1.0f, 1.0f};
    // A pointer move waits to be dispatched (the input translation's), and the client size changed
    // since the last layout.
    bool movePending_ = false;
    bool sizeChanged_ = true;
    TimedEvents timers_;
    std::thread::id ownerThread_ {};
    // The OS window's number under which the window map holds this window (0 while none).
    uint32_t mappedWindowId_ = 0;
    // The draw thread's record, while the window is open.
    std::unique_ptr<DrawThreadState> drawThread_;
    // The cursor shape, the cursor owner, the capture holder and the pointer target, which the
    // input translation (input_) keeps up.
    PointerRoles pointerRoles_;

    // --- This window system's side ---
    // The input translation and the mode operations over the fields above.
    InputTranslator input_;
    WindowModes modes_;
    std::string placementFile_;
    WindowPlacement::Stored stored_;
    bool fullscreenWanted_ = false;
    bool fullHeightWanted_ = false;
    bool startInTray_ = false;
    std::atomic<bool> framePainted_ {false};
    // What the draw thread reads: the calls that place it, the GUI threads' placement, and the
    // paint policy of the frame being copied (written by the window's thread before it asks for
    // the copy).
    ThreadPlacementApi* drawPlacementApi_ = &systemThreadPlacementApi();
    CpuPlacement guiPlacement_;
    PaintPolicy framePolicy_;
    // A paint wait timed out and its copy may still run.
    bool copyInFlight_ = false;
    // The last copy could not reach the window surface (and said so); cleared by a copy that
    // does. Written by the copy only.
    std::atomic<bool> presentRefused_ {false};
    bool placementDirty_ = false;
    bool surfaceCleared_ = true;
    // The next frame draws the whole root although the back buffer kept its size: a new root,
    // new metrics or colours, which the widgets do not each hear of. GUI thread.
    bool wholeRootWanted_ = true;
    // The display's missing DPI was reported; so was a ZORVIKRUREZ_DPI that is not taken as written.
    bool dpiNoticeGiven_ = false;
    bool forcedDpiNoticeGiven_ = false;
};
