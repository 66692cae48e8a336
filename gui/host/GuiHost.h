#pragma once

#include "gui/host/FrameTicker.h"
#include "gui/host/GuiSettings.h"
#include "gui/host/PaintRuns.h"
#include "gui/host/TrayIcon.h"
#include "platform/ThreadPlacement.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class HostStatusView;
class HostWindow;
class ItemHost;
class RootView;

// What the GUI host needs from the instance it shows.
struct GuiHostSetup {
    // The instance's model (items by identifier); may be null (nothing is read or stored).
    ItemHost* model = nullptr;
    // The window title.
    std::string title;
    // The file that keeps the window placement while the settings have no window items.
    std::string placementFile;
    // The tooltip's custom program name (empty: the standard name).
    std::string customName;
    // The GUI-side work of the instance at the start of every frame (the change pass that hands
    // the settings' changes to their widgets); may be empty.
    std::function<void()> frameChanges;
    // The instance's title text as its processing state holds it (at most 31 characters); false
    // when it cannot be read now (the pass tries again next time). May be empty.
    std::function<bool(std::string& text)> titleText;
    // Stores an applied ASIO device value with the I/O side, and an applied ASIO block size with
    // the processing state. May be empty (there is nothing to store them in).
    std::function<void(int32_t device)> storeAsioDevice;
    std::function<void(int32_t blockSize)> storeAsioBlockSize;
    // The tray picture's meter values of this frame; false while there are none to show (no
    // audio processed yet). May be empty (the meters stay dark).
    std::function<bool(TrayIcon::Levels& levels)> trayLevels;
    // Whether the tray picture shows its warning mark now. May be empty (never).
    std::function<bool()> trayAlert;
    // Whether the instance's runner is on its way down (from the first step of its stop until
    // the next start). Meanwhile the window's events are held back (they go nowhere, no frame is
    // built), and the tray picture is left as it is, as the meters and the processing it shows
    // are going. May be empty (never stopping).
    std::function<bool()> runnerStopping;
    // Whether the instance's runner has loaded the screen description into the window (from its
    // start's screen load until its stop). The window's timer thread is placed only then. May be
    // empty (never loaded: the timer thread runs wherever the system puts it).
    std::function<bool()> screenLoaded;
    // The CPU placement of the GUI threads as the processing state holds it; false when it
    // cannot be read now (the next event asks again). Read before every event the window
    // handles and before every frame: the GUI thread follows it, the window's timer thread too
    // once the screen is loaded, and the draw thread at every frame. May be empty (the threads
    // run wherever the system puts them).
    std::function<bool(CpuPlacement& placement)> guiPlacement;
    // The wait between frames in milliseconds, as the instance's runner works it out from the
    // frame rate of its display capture, or the no-instance pace while no instance is attached. Asked every frame. May be empty (the
    // no-instance pace, FrameTicker::kNoInstanceIntervalMs).
    std::function<int()> frameInterval;
    // How the window copies its frames to the screen, as the instance's settings commit made it;
    // false while there is nothing to read (the window then copies whole frames). May be empty.
    std::function<bool(PaintPolicy& policy)> paintPolicy;
    // The audio's pacing event for safe drawing locked to ASIO (HostWindowHooks::waitForAudioPacing).
    // May be empty.
    std::function<bool(int32_t ms)> waitForAudioPacing;
    // The window's placement in 96-dpi units, each time the window stores it (before its items).
    std::function<void(float x, float y)> windowPositionStored;
    std::function<void(float width, float height)> windowSizeStored;
    std::function<void(float width, float height)> windowClientSizeStored;
    // The instance's copy of the window's placement, which the window opens at
    // (HostWindowHooks::storedPlacement). May be empty (the window reads its settings items).
    std::function<bool(float& x, float& y, float& width, float& height)> windowPlacement;
    // The settings asked the theme (their colour rule) or the layout regions (their font and
    // size rule) to follow them since the last call; true once per request. Asked every frame,
    // after frameChanges. May be empty (both follow the settings only when the window opens).
    std::function<bool()> takeThemeRequest;
    std::function<bool()> takeRegionsRequest;
    // Whether what the frame just built shows may move before the next event with nobody waking
    // the window (processed audio moves the meters); the window keeps the frame rate then. May be
    // empty (nothing moves by itself).
    std::function<bool()> frameMoves;
    // The window is about to rest (its frames showed nothing new for a while): false when a
    // change is already waiting; otherwise the instance wakes the window (a redraw request) for
    // the next change any thread queues. endRest: the rest is over. Both may be empty (the window
    // never rests).
    std::function<bool()> beginRest;
    std::function<void()> endRest;
    // Whether the instance has its processing object now (false during a restart, between the
    // old one and the new one): without one the window does not go to the tray. May be empty
    // (always).
    std::function<bool()> hasProcessor;
    // The window was minimised or hidden to the tray (not when it only changes between its
    // shown modes): the instance brings its parameter set up to date and saves its settings, so
    // that nothing changed so far waits on a window nobody looks at. May be empty.
    std::function<void()> guiHidden;
    // The window went to the tray or came back from it: the instance refreshes the read-outs of
    // its settings (the pages show what is left of the window's state). May be empty.
    std::function<void()> trayChanged;
    // The tray's Bypass toggled the setting: the instance sets its processor's bypass switch to
    // the setting's new value, which the next block set-up hands to the chain. May be empty.
    std::function<void(bool on)> bypassSet;
    // The processor's bypass switch as it is now: the tray menu's check mark and the tray
    // picture's cross show it. May be empty (not bypassed).
    std::function<bool()> processorBypassed;
    // The window asked the program to end (its close button with no close question to ask, or
    // the tray's Exit): the instance stops handing blocks over at once, as any quit request
    // does, rather than at the main loop's next pass. May be empty.
    std::function<void()> quitAsked;
    // The window's state as the instance keeps it: whether it is shown (set when the window opens
    // and whenever it is shown or maximised, cleared when it is hidden or closed), whether it is
    // in the tray, and the window itself (null once it is closed). Called on every change, on
    // the GUI thread. May be empty.
    std::function<void(bool shown, bool inTray, const void* window)> windowState;
    // The frame ticker has started (the window is open): the instance notes that its GUI is
    // attached. May be empty.
    std::function<void()> frameTickerStarted;
    // The runner's frame ticker thread, which posts the frame message (WAKE_FRAME, kFrameTick)
    // to the window once per frame interval: startFrameTicker starts it with the window on its
    // list (before the window opens; false when it could not start), stopFrameTicker stops it
    // and takes the window off the list (before the window closes). Set by the GUI program (the
    // runner's ticker). Both empty: no ticker thread, and the host paces the frames on its own
    // thread by its FrameTicker instead (a host driven step by step, as the window tests drive
    // it).
    std::function<bool(HostWindow& window)> startFrameTicker;
    std::function<void(HostWindow& window)> stopFrameTicker;
    // Called right before and right after every frame the window builds, on the GUI thread: the
    // instance times the GUI's frames with them (its GUI load read-out). Both may be empty.
    std::function<void()> frameStarts;
    std::function<void()> frameEnds;
};

// The GUI side of the runner: the main window with its status view (until a screen is plugged
// in), the start and stop of the frame ticker that paces frames, the tray icon, and the steps the
// main loop runs on the GUI thread. prepare() and open() are the window's steps of the runner's
// start (the window made before the screen loads, opened after the frame ticker runs), stop()
// the close of its stop; pumpEvents(), waitForEvents(), applyGuiRequests(), showMessage() and quitRequested()
// are the main loop's hooks. All on the GUI thread (the main thread), except that the frame
// ticker, the timer thread and the tray thread only wake it.
class GuiHost {
public:
    // A window that has shown nothing new for kQuietBeforeRestMs rests; its frames then come
    // kRestMs apart (the main loop's longest sleep) until something may show something new.
    static constexpr int kQuietBeforeRestMs = 500;
    static constexpr int kRestMs = 100;

    explicit GuiHost(GuiHostSetup setup);
    ~GuiHost();
    GuiHost(const GuiHost&) = delete;
    GuiHost& operator=(const GuiHost&) = delete;

    // The window's start comes in two halves, so that a screen can be built into the window
    // between them (the runner's start loads the screen before its frame ticker runs, and opens
    // the window after). The first: the video system, the main window made (not opened) with its
    // hooks, the status view as its root and its tray icon. A screen may be built into the window
    // from here on (its regions and theme exist). False, with the reason, when there is no
    // video system; nothing is left running then. True at once when the window is made already.
    bool prepare(std::string& reason);
    // The second: the frames' pace (the frame ticker thread through startFrameTicker, which
    // finds it running when the runner's start started it), frameTickerStarted, then the window
    // opened at its stored placement (HostWindow::loadWindowSizes). False, with the reason, when
    // the window could not be opened; the caller then takes down what it built into the window
    // and stops the host (stop). True at once when the window is open already.
    bool open(std::string& reason);
    // The instance's title text into the window's title and the instance name now (the runner's
    // start ends with it; the main loop's GUI pass does it every pass).
    void updateTitleText();
    // Stops the ticker, the tray and the window (its placement saved); harmless twice.
    void stop();
    bool running() const { return window_ != nullptr; }
    // The frames come from the frame ticker thread's messages (startFrameTicker started it).
    bool tickerThreadRuns() const { return tickerThread_; }
    // The frame ticker's wait between frames now (ms); the no-instance pace while no window is
    // open.
    int frameInterval() const { return ticker_ ? ticker_->interval() : FrameTicker::kNoInstanceIntervalMs; }

    // Handles every queued window-system event and builds a frame when one is due (on the frame
    // ticker's frame message, or at the host's own pace without a ticker thread, or asked for by
    // a redraw request); true when there was anything to do. Several frame messages waiting
    // make one frame: each asks for the next frame, and one frame draws all that changed. Each
    // event goes to the window the window map gives for it, and only while that window has its
    // OS window and the runner is not stopping; the GUI thread takes its placement before each.
    bool pumpEvents();
    // The main loop's idle step: sleeps until a window-system event or a wake-up of another
    // thread arrives (the frame ticker's frame message, the timer, the tray, a second copy of the
    // program), at most timeoutMs. Without a ticker thread it also ends when the host's own pace
    // has the next frame due, so that an idle window costs one wake-up per frame (a resting
    // window one per rest interval).
    void waitForEvents(int timeoutMs);
    // The main loop's GUI pass: carries the GUI's shown state into the instance's visibility
    // setting, a changed title text of the processing state into the instance name and the
    // window's title, and the pending ASIO requests (GuiRequests) into their settings.
    void applyGuiRequests();
    // Shows a message of the program (the status line of the window).
    void showMessage(const std::string& text);
    // The GUI's refresh, the last step of the model's parameter-set update (Model::updateParset):
    // the window shows what the update settled at once, through a redraw request (a frame at
    // once, also out of a rest); none while a frame is built, which shows it anyway, and nothing
    // without a window. Any thread: the model knows the host (Model::attachGui) only while the
    // host holds its window.
    void refresh();
    // The window's close button (with no close warning to ask), or the tray's Exit.
    bool quitRequested() const { return quit_.load(); }

    // The widget tree's root; null returns to the status view. Not owned.
    void setRoot(RootView* root);
    HostWindow* window() { return window_.get(); }
    // The window's tray icon (null without a window or an icon).
    TrayIcon* tray();
    bool inTray() const { return inTray_; }

private:
    // Marks the program's end asked for and tells the instance (setup's quitAsked).
    void askQuit();
    bool onCloseRequest();
    bool onHideToTray(bool force);
    bool onRestoreFromTray();
    void onTrayCommand(int32_t command);
    // Hands the window's shown and tray state and the window to windowState.
    void reportWindowState(bool shown);
    void processParameterChanges();
    void applyTitleText();
    // After a frame: the window rests once its frames have shown nothing new for a while.
    void considerRest(FrameTicker::Clock::time_point now, bool active);
    // The processor's bypass switch (GuiHostSetup::processorBypassed; false without the hook).
    bool processorBypassed() const;
    // The GUI thread itself follows the CPU placement of the GUI threads (guiPlacement), and
    // the timer thread too once the screen is loaded (screenLoaded). Before every event the
    // window handles and before every frame; the frame keeps the placement for the draw thread.
    void applyGuiThreadPlacement();
    // The runner is stopping (runnerStopping): the window's events are held back.
    bool runnerStopping() const { return setup_.runnerStopping && setup_.runnerStopping(); }
    // The due frame: the end of a rest, the frame with its timing hooks, then whether the window
    // rests from here (eventsCame: this pass had events).
    void buildFrame(FrameTicker::Clock::time_point now, bool eventsCame);

    GuiHostSetup setup_;
    GuiSettings settings_;
    std::unique_ptr<HostWindow> window_;
    std::unique_ptr<HostStatusView> statusView_;
    // The frames' pace and rest: the host's own clock without a ticker thread; with one, only the
    // rest (a resting window lets the ticker's messages pass until its rest is over).
    std::unique_ptr<FrameTicker> ticker_;
    bool tickerThread_ = false;
    std::atomic<bool> quit_ {false};
    bool videoStarted_ = false;
    bool lastAppliedShown_ = false;
    // The title text last carried into the instance name; the tray tooltip and the window's title
    // bar show it too. It is the host's, not a process-wide copy: a host made for a window that
    // opens again after a stop starts empty, so its first pass puts the name into the new
    // window's title bar, which a copy kept from the closed window would call unchanged.
    std::string titleInfo_;
    bool noTrayReported_ = false;
    // The window is hidden to the tray (its icon is in the notification area).
    bool inTray_ = false;
    // The last step was an event wait that ended without an event.
    bool nothingArrived_ = false;
    // The last time a frame showed something new or an event came; the rest begins a while later.
    FrameTicker::Clock::time_point lastActivity_ {};
    bool restBegun_ = false;
    // What the last window applied to the GUI thread, kept across a stop for the next window.
    CpuPlacementState guiThreadPlacement_ {};
    // The first frame applies the theme and the regions of the settings the window opened with.
    bool themeWanted_ = true;
    bool regionsWanted_ = true;
};
