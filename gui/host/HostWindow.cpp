#include "gui/host/HostWindow.h"
#include "gui/host/TrayIcon.h"

#include "core/MessageChannel.h"
#include "core/StageGuard.h"
#include "core/TerminalText.h"
#include "gui/host/GuiSettings.h"
#include "gui/host/RootView.h"
#include "gui/host/Utf8.h"
#include "gui/host/WindowMap.h"
#include "platform/OperatorLines.h"
#include "platform/OsCheck.h"
#include "platform/RemoteSession.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace {

// How long a frame waits for the draw thread's copy.
constexpr int kPaintWaitMs = 2500;

// Passes events to the root and does what no widget takes.
class RootAdapter : public RootView {
public:
    explicit RootAdapter(HostWindow& window) : window_(window) {}
    Size layout(Size client) override { return window_.root() ? window_.root()->layout(client) : client; }
    Size minimumClientSize() const override { return window_.root() ? window_.root()->minimumClientSize() : Size {}; }
    void draw(ImageSurface& surface, bool full) override
    {
        if (window_.root())
            window_.root()->draw(surface, full);
    }
    bool deliver(WindowEventKind kind) override
    {
        bool taken = window_.root() != nullptr && window_.root()->deliver(kind);
        if (!taken && kind == EVENT_TOGGLE_FULLSCREEN)
            taken = window_.toggleFullscreen();
        if (!taken && kind == EVENT_PASTE)
            taken = window_.dispatchPasteText();
        return taken;
    }
    bool deliverWheel(float x, float y) override { return window_.root() != nullptr && window_.root()->deliverWheel(x, y); }
    bool takeLayoutChanged() override { return window_.root() != nullptr && window_.root()->takeLayoutChanged(); }
    void requestUpdate() override
    {
        if (window_.root())
            window_.root()->requestUpdate();
    }
    void updateLayout() override
    {
        if (window_.root())
            window_.root()->updateLayout();
    }
    void endScrollGesture() override
    {
        if (window_.root())
            window_.root()->endScrollGesture();
    }
    void forgetIdleTextEntry() override
    {
        if (window_.root())
            window_.root()->forgetIdleTextEntry();
    }

private:
    HostWindow& window_;
};

// The title into the window's 256-byte buffer: at most 255 bytes, cut before a character that
// would not fit whole (the window system takes the title as UTF-8, and half a character would
// make it no text at all).
void setTitleBuffer(char (&buffer)[256], const std::string& title)
{
    size_t n = std::min(title.size(), sizeof buffer - 1);
    if (n < title.size())
        while (n > 0 && (static_cast<unsigned char>(title[n]) & 0xC0) == 0x80)
            --n;
    title.copy(buffer, n);
    buffer[n] = '\0';
}

int32_t cursorIdToShape(int32_t id)
{
    switch (id) {
    case CURSOR_IBEAM: return static_cast<int32_t>(OsCursor::IBeam);
    case CURSOR_HAND: return static_cast<int32_t>(OsCursor::Hand);
    case CURSOR_NO: return static_cast<int32_t>(OsCursor::No);
    case CURSOR_SIZEWE: return static_cast<int32_t>(OsCursor::SizeWE);
    case CURSOR_SIZENS: return static_cast<int32_t>(OsCursor::SizeNS);
    case CURSOR_CROSS: return static_cast<int32_t>(OsCursor::Cross);
    default: return static_cast<int32_t>(OsCursor::Arrow);
    }
}

} // namespace

HostWindow::HostWindow(const GuiSettings* settings, const FontFile* const* fontFiles)
    : settings_(settings), regions_(fontFiles), theme_(), timers_([](int slot) { return os_wakeGui(WAKE_TIMER, slot); }),
      input_(this, InputState::process(), *this, pointerRoles_, movePending_), modes_(*this, modeFields_, windowOpen_, savedRect_)
{
    rootAdapter_ = std::make_unique<RootAdapter>(*this);
    input_.setRoot(rootAdapter_.get());
    // The region set's own construction ran its update on the built-in defaults, and the window
    // leaves it there: the screen is built against the defaults, and the screen loader's update
    // with the settings, right after the build (at the runner's start, before the window opens),
    // gives every widget that joined a region its final metrics before the screen's first frame.
    if (settings_ != nullptr)
        theme_.applySettings(settings_);
}

HostWindow::~HostWindow()
{
    // From here on the window's own operations are this class's: a derived window's close hook
    // (onWindowClosed) no longer runs, and what it would give back goes with the members below.
    // Its owner closes the window while the things it draws and stores still exist; a window
    // that is still open here missed that, which is said before it is closed and released now.
    // One that is closed already is released already and says nothing.
    if (os_.valid()) {
        std::fputs("Window destroy/cleanup should have happened earlier\n", stderr);
        std::fflush(stderr);
        close();
        releaseWindow();
    }
    // The window's screen goes first, before anything of the window it uses (the input roles,
    // the theme's styles, the regions' fonts). The program frees it earlier, in its own order
    // (freeScreen): before a screen goes it takes down what stands on the screen's overlay but is
    // not the screen's (the file dialog) and has the model forget the popups made on its popup
    // frame, and the model the widgets are bound to outlives it. This is for a screen the program
    // left. A shown view that is not the window's screen (the status view) is its owner's to
    // delete.
    freeScreen();
    // Then the tray icon the quit path left. What is left goes with the members, in this order:
    // the timer thread (stopped by the close, else by its own destructor), the theme with its
    // styles, the regions, the shortcut hooks (the later one first).
    trayIcon_.reset();
}

void HostWindow::takeScreen(std::unique_ptr<RootView> screen)
{
    if (screen.get() != screen_.get())
        freeScreen();
    screen_ = std::move(screen);
}

void HostWindow::freeScreen()
{
    if (!screen_)
        return;
    if (root_ == screen_.get())
        setRoot(nullptr);
    screen_.reset();
}

bool HostWindow::makeTrayIcon(std::function<void(int32_t request)> onRequest)
{
    try {
        trayIcon_ = std::make_unique<TrayIcon>(settings_ != nullptr ? settings_->model() : nullptr, std::move(onRequest));
    } catch (const std::bad_alloc&) {
        // The icon's storage wrote the allocation message.
        trayIcon_.reset();
    }
    return trayIcon_ != nullptr;
}

void HostWindow::freeTrayIcon()
{
    trayIcon_.reset();
}

void HostWindow::setRoot(RootView* root)
{
    // The widgets of the root that goes hold no pointer role any more (they may go with it).
    if (root != root_)
        input_.forgetAllClients();
    root_ = root;
    sizeChanged_ = true;
    paintRequested_ = true;
    // What the buffer holds was drawn by another root (or by none): this one draws all of it.
    wholeRootWanted_ = true;
    if (root_ != nullptr)
        root_->attach(*this);
}

bool HostWindow::loadWindowSizes(const std::string& title, std::string& reason)
{
    // An open window keeps the rectangle it has.
    if (os_.valid())
        return true;
    int64_t v = 0;
    const bool inSettings = settings_ != nullptr && settings_->readInt(kPosX, v);
    // The position and size come from the instance's copy (its display record), which the window
    // fills as it stores them and the settings commit fills from the items, each value truncated
    // to whole units; while the copy cannot be read the items give the same values.
    float copy[4] = {0, 0, 0, 0};
    // What nothing replaces is the rectangle of the last opening, in that opening's pixels.
    int32_t positionDpi = savedDpi_;
    int32_t sizeDpi = savedDpi_;
    const bool fromCopy = inSettings && hooks_.storedPlacement && hooks_.storedPlacement(copy[0], copy[1], copy[2], copy[3]);
    if (inSettings) {
        const int32_t ids[4] = {kPosX, kPosY, kWidth, kHeight};
        for (int i = 0; i < 4; ++i) {
            int64_t value = WindowPlacement::kUnset;
            // Truncated toward zero. Mends an undefined conversion: a copy value that is no
            // number counts as unset, and one beyond a million units is cut to it.
            if (fromCopy)
                savedRect_[i] = std::isfinite(copy[i]) ? static_cast<int32_t>(std::clamp(copy[i], -1.0e6f, 1.0e6f))
                                                       : WindowPlacement::kUnset;
            else if (settings_->readInt(ids[i], value))
                savedRect_[i] = static_cast<int32_t>(value);
        }
        int64_t flag = 0;
        fullscreenWanted_ = settings_->readInt(kFullscreen, flag) && flag != 0;
        fullHeightWanted_ = settings_->readInt(kFullHeight, flag) && flag != 0;
        stored_.maximised = settings_->readInt(kMaximised, flag) && flag != 0;
        startInTray_ = settings_->readInt(kStartInTray, flag) && flag != 0;
        placementFile_.clear(); // the settings keep the placement
        positionDpi = sizeDpi = 96;
    } else if (!placementFile_.empty() && WindowPlacement::readStored(placementFile_, stored_)) {
        savedRect_[0] = stored_.x;
        savedRect_[1] = stored_.y;
        savedRect_[2] = stored_.width;
        savedRect_[3] = stored_.height;
        fullscreenWanted_ = stored_.fullscreen;
        fullHeightWanted_ = stored_.fullHeight;
        positionDpi = sizeDpi = 96;
    } else if (savedRect_[2] == WindowPlacement::kUnset && savedRect_[3] == WindowPlacement::kUnset) {
        // Nothing keeps a placement: the window opens at the size the instance's display record
        // starts with, as it would from settings that were never changed.
        savedRect_[2] = kDefaultWidth;
        savedRect_[3] = kDefaultHeight;
        sizeDpi = 96;
    }
    // The 96-dpi units become pixels at the DPI the window is at. That is the DPI of the display
    // it was last opened on, 96 before the first opening: which display a new window lands on
    // is known only once it exists (on Wayland the compositor alone places it and tells the
    // client its output after mapping), so the DPI step of opening takes that display's DPI and
    // rescales the rectangle from this one. The result is the saved values x the display's
    // DPI / 96 either way; the saved DPI setting only picks the display (monitorForSavedRect).
    const int32_t at = regions_.dpi();
    // A position with either value unset opens the window at the screen's origin, which the fit
    // at opening keeps on the work area, not wherever the window manager would put it. The fit's
    // own filling of an unset position (the window's current corner) and of an unset size (frame
    // plus content) thus takes only what reaches it unset, which from here is a size the content
    // could not give (below).
    if (savedRect_[0] == WindowPlacement::kUnset || savedRect_[1] == WindowPlacement::kUnset) {
        savedRect_[0] = 0;
        savedRect_[1] = 0;
    } else {
        savedRect_[0] = WindowPlacement::rescale(savedRect_[0], at, positionDpi);
        savedRect_[1] = WindowPlacement::rescale(savedRect_[1], at, positionDpi);
    }
    // A size with either value unset is taken as it is; then it is raised side by side to what
    // the content needs, so an unset or empty size opens at the content's minimum.
    if (savedRect_[2] != WindowPlacement::kUnset && savedRect_[3] != WindowPlacement::kUnset) {
        savedRect_[2] = WindowPlacement::rescale(savedRect_[2], at, sizeDpi);
        savedRect_[3] = WindowPlacement::rescale(savedRect_[3], at, sizeDpi);
    }
    const Size minimum = contentMinimumSize();
    savedRect_[2] = std::max(savedRect_[2], minimum.width);
    savedRect_[3] = std::max(savedRect_[3], minimum.height);
    // Mends a window made with no size: without content to measure an unset size would come out
    // as 0 x 0 (or a negative one), a window that can be neither seen nor grabbed. It is made
    // unset again, so the window takes the size the video layer gives a new window.
    if (savedRect_[2] <= 0 || savedRect_[3] <= 0) {
        savedRect_[2] = WindowPlacement::kUnset;
        savedRect_[3] = WindowPlacement::kUnset;
    }
    savedDpi_ = at;
    return open(title, reason);
}

bool HostWindow::open(const std::string& title, std::string& reason)
{
    if (os_.valid())
        return true;
    setTitleBuffer(titleBuffer_, title);
    // The stored rectangle, an unset value left to the video layer. Under Wayland the compositor
    // places every new window and no client can move its own, so there the position is handed
    // over but not applied (the size is); the stored position is kept all the same, for the
    // settings and for an X11 session.
    OsRect placement {savedRect_[0], savedRect_[1], savedRect_[2], savedRect_[3]};
    // The back buffer comes before the OS window, with its drawing tables built once, right
    // after their block is had: nothing draws before both are there. It is a plain ImageSurface,
    // not a window surface of its own with a device-independent bitmap header (size 40, one
    // plane, 32 bits, the height negated at every resize) for a GDI copy: the SDL presenter
    // takes the pixels with their width, height and stride at each copy (drawBufferToScreen),
    // so there is no header to keep beside the pixels.
    surface_ = std::make_unique<ImageSurface>();
    // The draw thread comes next, before the OS window: it waits on its start event, and so
    // touches the window only when a frame hands it the back buffer, by which time the window
    // is there.
    startDrawThread();
    // A Windows program registers a numbered window class here, under a process-wide mutex. An
    // X11 or Wayland window (made through SDL) has no window class to register or number, so
    // there is neither the class name nor that mutex.
    if (!os_.create(titleBuffer_, placement, reason)) {
        stopDrawThread();
        surface_.reset();
        return false;
    }
    // From here on the window system's events of this OS window reach this window.
    mappedWindowId_ = os_.id();
    WindowMap::process().enter(mappedWindowId_, this);
    ownerThread_ = std::this_thread::get_id();
    windowOpen_ = true;
    osWindowForTicker_.store(true, std::memory_order_release);
    onWindowCreated();

    updateDpi();
    // Keep the saved rectangle on its monitor's work area and at least the content's size. The
    // rectangle is the client area's (the window manager draws the frame around it and its
    // size is not known before the window is mapped), hence no frame in the fit.
    const OsRect work = monitorWorkArea();
    const OsRect client = os_.clientArea();
    const Size minimum = contentMinimumSize();
    WindowPlacement::Fit fit = WindowPlacement::fitToWorkArea(
        {savedRect_[0], savedRect_[1], savedRect_[2], savedRect_[3]}, {client.x, client.y, client.width, client.height},
        {work.x, work.y, work.width, work.height}, 0, 0, client.width, client.height, minimum.width, minimum.height);
    savedRect_[0] = fit.x;
    savedRect_[1] = fit.y;
    savedRect_[2] = fit.width;
    savedRect_[3] = fit.height;
    // A new OS window has no minimum of its own.
    appliedMinimum_ = Size {};
    applyMinimumSize();
    timers_.startTimers();
    // A drag that hides the cursor puts it back where the drag began after every move; where
    // the pointer cannot be moved the cursor stays shown and the drag follows the pointer. In a
    // remote session the cursor stays shown as well: the user's pointer is drawn by the machine
    // the user sits at, and hidden there it would be lost for the whole drag.
    InputState& state = InputState::process();
    state.cursorWarpWorks = os_.canWarpPointer();
    state.cursorHideAllowed = !RemoteSession::active() && state.cursorWarpWorks;

    startMode_ = MODE_NORMAL;
    // A start in the tray goes first (forced, whatever the minimise setting says); the window
    // comes back from the tray as a normal window.
    if (startInTray_)
        startMode_ = MODE_TRAY;
    else if (fullscreenWanted_)
        startMode_ = MODE_FULLSCREEN;
    else if (fullHeightWanted_)
        startMode_ = MODE_FULL_HEIGHT;
    else if (stored_.maximised)
        startMode_ = MODE_MAXIMISED;
    // The window counts as open (it stores its placement and modes) from its last step of opening
    // on, the start mode: the state that mode stores is what brings the instance's parameter set
    // up to date with the window, and a window not yet counted as open would store nothing.
    created_ = true;
    modes_.applyStartupMode(startMode_);
    const OsRect now = os_.clientArea();
    clientSize_ = Size {now.width, now.height};
    sizeChanged_ = true;
    paintRequested_ = true;
    return true;
}

OsRect HostWindow::monitorWorkArea() const
{
    return OsWindow::displayWorkArea(monitorForSavedRect());
}

void HostWindow::startDrawThread()
{
    if (drawThread_)
        return;
    drawThread_ = std::make_unique<DrawThreadState>(this, &guiPlacement_);
    // Its first wait, and so its first copy, is placed as the GUI threads already are.
    drawThread_->passPlacement = guiPlacement_;
    copyInFlight_ = false;
    try {
        drawThread_->thread = std::thread([state = drawThread_.get(), api = drawPlacementApi_] {
            return drawThreadMain(state, *api);
        });
        drawThread_->started = true;
    } catch (const std::system_error& e) {
        std::fprintf(stderr, "Could not start the draw thread (%s): the window shows nothing\n", e.what());
    }
}

void HostWindow::stopDrawThread()
{
    if (!drawThread_)
        return;
    DrawThreadState& d = *drawThread_;
    d.stop.store(true, std::memory_order_release);
    d.exiting.store(true, std::memory_order_release);
    d.started = false;
    d.startEvent.set();
    if (d.thread.joinable())
        d.thread.join();
    drawThread_.reset();
    copyInFlight_ = false;
}

void HostWindow::close()
{
    timers_.stop();
    if (os_.valid() && std::this_thread::get_id() != ownerThread_) {
        // The window's calls belong to the thread that opened it. This thread frees what the
        // window's drawing holds and lets go of the window, which the video system destroys
        // when it stops.
        std::fputs("Tried destroying the window from the wrong thread! We'll try to clean up anyway\n", stderr);
        std::fflush(stderr);
        os_.abandon();
    }
    // The frame ticker posts no more frame messages to a window that is closing.
    osWindowForTicker_.store(false, std::memory_order_release);
    frameMessagePending_.store(false, std::memory_order_release);
    if (placementDirty_)
        storePlacementFile();
    // The window gives back what it drew with as the last thing before its OS window goes, as a
    // window that is being destroyed is told so while it still has its window: the close hook
    // (the tray icon's return from the tray) may still show it and paint a frame.
    releaseWindow();
    // A window whose open stopped before it counted as open released nothing above; what it made
    // for drawing (the draw thread, the back buffer) goes all the same, so that a closed window
    // holds none of it, and its events go nowhere. Nothing is left for a window that opened.
    releaseDrawBuffers();
    forgetWindowEvents();
    os_.destroy();
    windowOpen_ = false;
}

void HostWindow::releaseWindow()
{
    clientSize_ = Size {0, 0};
    // created_ is the window's open mark: set at the last step of open, cleared here, so an
    // opened window is released once. A window whose open stopped before that step releases
    // nothing here; close frees what it made for drawing and its event mapping itself.
    if (!created_)
        return;
    created_ = false;
    onWindowClosed();
    forgetWindowEvents();
    // The copy in flight ends before the back buffer it copies from goes, and a new open makes
    // a new back buffer with its tables as first made, at the client size it then finds.
    releaseDrawBuffers();
}

void HostWindow::forgetWindowEvents()
{
    // The events still queued for the OS window go nowhere once it is destroyed.
    StageScope stage("Removing window subclass");
    if (mappedWindowId_ != 0)
        WindowMap::process().erase(mappedWindowId_);
    mappedWindowId_ = 0;
}

void HostWindow::releaseDrawBuffers()
{
    // The copy in flight ends before the back buffer it copies from may go.
    stopDrawThread();
    surface_.reset();
    surfaceCleared_ = true;
}

int32_t HostWindow::displayDpi(float reported)
{
    // Brought into range before it is rounded: a huge value would not fit the integer.
    return static_cast<int32_t>(std::lround(std::clamp(reported, static_cast<float>(kMinDpi),
                                                       static_cast<float>(kMaxDpi))));
}

int32_t HostWindow::forcedDpi(const char* text, std::string& problem)
{
    problem.clear();
    if (text == nullptr)
        return 0;
    char* end = nullptr;
    const float dpi = std::strtof(text, &end);
    while (end != nullptr && (*end == ' ' || *end == '\t'))
        ++end;
    if (end == text || end == nullptr || *end != '\0' || !std::isfinite(dpi) || !(dpi > 0.0f)) {
        problem = "ZORVIKRUREZ_DPI=\"" + quotedWord(text) + "\" is no DPI (a number above 0): the window uses the "
                  "display's DPI.";
        return 0;
    }
    const long rounded = std::lround(std::min(dpi, 1.0e6f));
    const int32_t taken = static_cast<int32_t>(std::clamp<long>(rounded, kMinDpi, kMaxDpi));
    if (taken != rounded)
        problem = "ZORVIKRUREZ_DPI=\"" + quotedWord(text) + "\" is outside " + std::to_string(kMinDpi) + " to "
                  + std::to_string(kMaxDpi) + ": the window uses " + std::to_string(taken) + " DPI.";
    return taken;
}

bool HostWindow::queryMonitorDpi(float& dpi)
{
    dpi = 0.0f;
    bool ok = false;
    // ZORVIKRUREZ_DPI sets the DPI for displays that report none or a wrong one: on Linux the
    // video layer has no DPI for many displays (Wayland, virtual and remote X servers), and an X
    // server's configured DPI need not match the screen. A value it cannot take as written is
    // said once.
    if (const char* forced = std::getenv("ZORVIKRUREZ_DPI")) {
        std::string problem;
        const int32_t taken = forcedDpi(forced, problem);
        if (!problem.empty() && !forcedDpiNoticeGiven_)
            OperatorLines::process().tell(problem);
        forcedDpiNoticeGiven_ = true;
        dpi = static_cast<float>(taken);
        ok = taken > 0;
    }
    if (!ok)
        ok = os_.queryDpi(dpi);
    if (!ok) {
        // Every query the display cannot answer is said, at each open and each display change.
        std::fputs("Couldn't request DPI\n", stderr);
        std::fflush(stderr);
        // The window keeps the DPI it has. A display that gives no DPI or one of 0 (common on
        // Wayland and virtual displays) says nothing about its pixels, so the size the window
        // has stays rather than falling back to 96 (which would shrink a window sized at a
        // higher DPI); which DPI is used and how to set another is said once.
        if (!dpiNoticeGiven_)
            OperatorLines::process().tell("The display reports no DPI: the window uses " + std::to_string(regions_.dpi())
                                          + " DPI (ZORVIKRUREZ_DPI sets another).");
        dpiNoticeGiven_ = true;
    }
    return ok;
}

void HostWindow::updateDpi()
{
    float dpi = 0.0f;
    if (!queryMonitorDpi(dpi))
        return;
    const int32_t newDpi = displayDpi(dpi);
    // The DPI is taken, and the window remembers it (the saved rectangle rescaled, the DPI and
    // scale it is in, the DPI setting stored), only when it differs from the regions' or from
    // the one the saved rectangle is in: at opening the regions' DPI is the one they were built
    // at, and on a display change the rectangle's is the one last remembered. An unchanged DPI
    // leaves the setting as it is.
    if (newDpi == regions_.dpi() && newDpi == savedDpi_)
        return;
    regions_.setDpi(newDpi);
    // The saved rectangle follows the DPI. On a display change too: the rectangle is where a
    // maximised or borderless window goes back to, and left in the old DPI's pixels while marked
    // as the new DPI's it would come back at the wrong size and place (nothing hands the window a
    // rescaled rectangle with the change here).
    rememberDpi(true);
    sizeChanged_ = true;
    paintRequested_ = true;
    // Every widget's metrics follow the DPI, also where the root keeps its size in pixels.
    wholeRootWanted_ = true;
}

void HostWindow::rememberDpi(bool rescale)
{
    const int32_t now = regions_.dpi();
    // Each pair only when both of its values are set.
    if (rescale && savedRect_[0] != WindowPlacement::kUnset && savedRect_[1] != WindowPlacement::kUnset) {
        savedRect_[0] = WindowPlacement::rescale(savedRect_[0], now, savedDpi_);
        savedRect_[1] = WindowPlacement::rescale(savedRect_[1], now, savedDpi_);
    }
    if (rescale && savedRect_[2] != WindowPlacement::kUnset && savedRect_[3] != WindowPlacement::kUnset) {
        savedRect_[2] = WindowPlacement::rescale(savedRect_[2], now, savedDpi_);
        savedRect_[3] = WindowPlacement::rescale(savedRect_[3], now, savedDpi_);
    }
    savedDpi_ = now;
    savedScale_[0] = regions_.scale();
    savedScale_[1] = regions_.zoom();
    stored_.dpi = now;
    storeDpiSetting();
}

Size HostWindow::contentMinimumSize() const
{
    return root_ != nullptr ? root_->minimumClientSize() : Size {0, 0};
}

void HostWindow::setTitle(const std::string& title)
{
    setTitleBuffer(titleBuffer_, title);
    titlePending_ = true;
}

int HostWindow::paintMessage()
{
    if (titlePending_ && os_.valid()) {
        // The window system's title call reports nothing back, so there is no failure here to
        // check and tell as "Setting window title".
        os_.setTitle(titleBuffer_);
        titlePending_ = false;
    }
    return onPaint();
}

bool HostWindow::postFrameMessage()
{
    if (!osWindowForTicker_.load(std::memory_order_acquire) || frameInProgress_.load(std::memory_order_acquire))
        return false;
    if (frameMessagePending_.exchange(true, std::memory_order_acq_rel))
        return false;
    // One queued event is both the paint request and the frame message here: the window
    // system's queue is SDL's, which has no internal paint to ask for apart from a message. The
    // window is always a top-level one, so there is no parent window to repaint with it.
    if (os_check(os_wakeGui(WAKE_FRAME, kFrameTick), "Trigger window redraw"))
        return true;
    // A queue that refused the message (it is full, or the video system is gone) leaves
    // nothing pending: the next tick tries again.
    frameMessagePending_.store(false, std::memory_order_release);
    return false;
}

void HostWindow::triggerRedraw()
{
    // The frame being built draws what changed meanwhile; a redraw only asks for the next frame,
    // which draws and copies what changed, never the whole window.
    if (frameInProgress_)
        return;
    os_check(os_wakeGui(WAKE_FRAME, 0), "Trigger window redraw");
}

void HostWindow::resyncInputState()
{
    int32_t x = 0, y = 0;
    const bool located = os_.pointerPosition(x, y);
    resyncInputState(located, x, y);
}

void HostWindow::resyncInputState(bool located, int32_t x, int32_t y)
{
    const OsModifiers m = OsWindow::modifiersHeld();
    Point p = kNoPoint;
    const Size area = surface_ != nullptr ? Size {surface_->width(), surface_->height()} : clientSize_;
    // A pointer over another window is no failure (it is simply outside); only a system that
    // cannot say where the pointer is gets a word.
    if (!located)
        std::fprintf(stderr, "Could not fetch mouse location\n");
    else if (x >= 0 && y >= 0 && x < area.width && y < area.height)
        p = Point {x, y};
    input_.resyncInputState(m.alt, m.shift, m.ctrl, OsWindow::buttonsHeld(), p);
    triggerRedraw();
}

bool HostWindow::dispatchPasteText()
{
    clipboardReadAllowed_ = true;
    return dispatchPointerEvent(EVENT_PASTE_TEXT);
}

bool HostWindow::wantedFlag(int32_t id, bool kept) const
{
    int64_t value = 0;
    if (settings_ != nullptr && settings_->readInt(id, value))
        return value != 0;
    return kept;
}

int32_t HostWindow::wantedBorderless() const
{
    // The settings say which borderless mode is wanted, whoever changed them (the window's own
    // keys, the settings page, a loaded settings file); without them the placement file's flags.
    if (wantedFlag(kFullscreen, fullscreenWanted_))
        return MODE_FULLSCREEN;
    if (wantedFlag(kFullHeight, fullHeightWanted_))
        return MODE_FULL_HEIGHT;
    return 0;
}

bool HostWindow::toggleFullscreen()
{
    if (!os_.valid())
        return false;
    int64_t current = fullscreenWanted_ ? 1 : 0;
    const bool inSettings = settings_ != nullptr && settings_->readInt(kFullscreen, current);
    const bool wanted = current == 0;
    // The key is a change of the user's: a refused value leaves the key unhandled.
    if (inSettings && !commitSetting(kFullscreen, wanted ? 1 : 0))
        return false;
    fullscreenWanted_ = wanted;
    return true;
}

bool HostWindow::writeSetting(int32_t id, int64_t value)
{
    return settings_ != nullptr && settings_->writeInt(id, value);
}

bool HostWindow::commitSetting(int32_t id, int64_t value)
{
    return settings_ != nullptr && settings_->commitInt(id, value);
}

void HostWindow::storePlacementFile()
{
    if (placementFile_.empty())
        return;
    if (WindowPlacement::writeStored(placementFile_, stored_))
        placementDirty_ = false;
    else
        std::fprintf(stderr, "Could not save the window placement to %s.\n",
                     terminalText(placementFile_).c_str());
}

void HostWindow::keepSavedPosition(int32_t x, int32_t y)
{
    savedRect_[0] = x;
    savedRect_[1] = y;
}

void HostWindow::keepSavedSize(int32_t width, int32_t height)
{
    savedRect_[2] = width;
    savedRect_[3] = height;
}

PaintPolicy HostWindow::paintPolicy() const
{
    PaintPolicy p;
    if (hooks_.paintPolicy && !hooks_.paintPolicy(p))
        p = PaintPolicy{};
    return p;
}

void HostWindow::setCursorShape(int32_t id)
{
    os_.setCursor(static_cast<OsCursor>(cursorIdToShape(id)));
}

bool HostWindow::onOwnerThread(const char* refusal) const
{
    if (std::this_thread::get_id() == ownerThread_)
        return true;
    std::fprintf(stderr, "%s\n", refusal);
    return false;
}

namespace {
const char* const kWrongThreadShow = "Tried showing/hiding the window from the wrong thread";
const char* const kWrongThreadRaise = "Tried raising the window from the wrong thread";
} // namespace

void HostWindow::showNormal()
{
    if (!onOwnerThread(kWrongThreadShow))
        return;
    showInProgress_ = true;
    os_.restore();
    os_.show();
    showInProgress_ = false;
}

void HostWindow::showMaximised()
{
    if (!onOwnerThread(kWrongThreadShow))
        return;
    showInProgress_ = true;
    os_.show();
    os_.maximize();
    showInProgress_ = false;
}

void HostWindow::minimise()
{
    if (!onOwnerThread(kWrongThreadShow))
        return;
    showInProgress_ = true;
    os_.minimize();
    showInProgress_ = false;
}

void HostWindow::hide()
{
    if (!onOwnerThread(kWrongThreadShow))
        return;
    showInProgress_ = true;
    os_.hide();
    showInProgress_ = false;
}

void HostWindow::raise()
{
    // SDL hands the request to the window manager and hears nothing back, so there is no failed
    // raise to report here (a window manager may still keep the focus where it is).
    if (onOwnerThread(kWrongThreadRaise))
        os_.raise();
}

void HostWindow::setWindowRect(int32_t x, int32_t y, int32_t width, int32_t height, bool activate, bool topmost)
{
    if (width != WindowPlacement::kUnset && height != WindowPlacement::kUnset && width > 0 && height > 0)
        os_.setClientSize(width, height);
    if (x != WindowPlacement::kUnset && y != WindowPlacement::kUnset)
        os_.setPosition(x, y);
    // Without activate the stacking and the focus stay as they are. The window manager decides
    // in the end: it may keep the focus where it is, or refuse to keep a window above the
    // others, and it tells nothing back either way.
    if (!activate)
        return;
    os_.setAlwaysOnTop(topmost);
    os_.raise();
}

bool HostWindow::monitorBounds(int32_t& x, int32_t& y, int32_t& width, int32_t& height)
{
    OsRect r;
    const bool read = OsWindow::readDisplayBounds(nearestMonitor(), r);
    x = r.x;
    y = r.y;
    width = r.width;
    height = r.height;
    return read;
}

bool HostWindow::clientWidth(int32_t& width)
{
    // The client size as the window last heard it; there is none to read without an OS window.
    width = clientSize_.width;
    return os_.valid();
}

void HostWindow::markShown()
{
    if (hooks_.shownChanged)
        hooks_.shownChanged(true);
}

void HostWindow::onGuiHidden()
{
    if (hooks_.shownChanged)
        hooks_.shownChanged(false);
}

void HostWindow::bringBack()
{
    if (modes_.mode() < MODE_NORMAL)
        modes_.applyWindowMode(true);
    else
        raise();
}

void HostWindow::onPlacementChanged(int32_t width, int32_t height)
{
    if (!(sizesLocked_ || modes_.syncModeWithOsState()) || (width <= 0 && height <= 0))
        return;
    // The size the window system reports is the client area's: a new one with both sides above 0
    // is taken.
    if (width > 0 && height > 0 && (width != clientSize_.width || height != clientSize_.height)) {
        clientSize_ = Size {width, height};
        sizeChanged_ = true;
        paintRequested_ = true;
        // The new size shows the last frame at once, in full, until the next frame lays it out.
        // Not while the copy of an earlier frame still hangs (its wait timed out): a second
        // request would start the draw thread on a copy while it is still in the last one.
        if (copyFinished())
            waitPaintDone();
        const int32_t width96 = WindowPlacement::toUnits96(width, dpi());
        const int32_t height96 = WindowPlacement::toUnits96(height, dpi());
        if (hooks().clientSizeStored)
            hooks().clientSizeStored(static_cast<float>(width96), static_cast<float>(height96));
        commitSetting(kClientWidth, width96);
        commitSetting(kClientHeight, height96);
    }
    // A move or a report of the same size saves the placement as a new size does.
    saveWindowSize();
    saveWindowPosition();
}

bool HostWindow::handleEvent(const OsEvent& e)
{
    // A fault anywhere on the way of one event (the mode logic, the settings it stores, the
    // widgets) ends that event only: it is reported and the next event is handled as usual.
    bool handled = false;
    run_stage(MessageChannel::process(), "Window event handler", StageMark::Error,
              [this, &e, &handled] { handled = dispatchEvent(e); });
    return handled;
}

namespace {

// The events of the window itself and of the pointer's buttons, after which a wheel gesture under
// way no longer belongs to what the pointer scrolled (the screen sees most of them never).
bool endsScrollGesture(OsEvent::Type type)
{
    using T = OsEvent::Type;
    switch (type) {
    case T::Resized:
    case T::Moved:
    case T::Shown:
    case T::Hidden:
    case T::Minimized:
    case T::Maximized:
    case T::Restored:
    case T::FocusGained:
    case T::FocusLost:
    case T::PointerLeft:
    case T::ButtonDown:
    case T::ButtonUp:
    case T::PointerUp:
        return true;
    default:
        return false;
    }
}

} // namespace

bool HostWindow::dispatchEvent(const OsEvent& e)
{
    // Before anything else, as the event may move or resize what the gesture scrolls.
    if (endsScrollGesture(e.type))
        rootAdapter_->endScrollGesture();
    if (!os_.valid())
        return false;
    bool handled = true;
    using T = OsEvent::Type;
    switch (e.type) {
    case T::CloseRequest:
    case T::Quit:
        // The close button never closes by itself: the program asks first.
        if (hooks_.requestClose)
            hooks_.requestClose();
        break;
    case T::Resized:
        // While the user drags the border the window system reports each new size here, and the
        // next frame lays the window out at it: no sizing loop holds the frames up, so the window
        // follows the drag live without a step of its own.
        onPlacementChanged(e.x, e.y);
        break;
    case T::Moved: {
        const OsRect client = os_.clientArea();
        onPlacementChanged(client.width, client.height);
        break;
    }
    case T::Minimized:
    case T::Maximized:
        modes_.syncModeWithOsState();
        break;
    case T::Restored:
        // The window system restored the window itself (a click on its entry in the task bar or
        // the dock): it is shown and placed already, so the mode fields follow it without acting
        // on the window once more (applyWindowMode(false)). A restore the program asks for itself
        // (the tray, a second copy) applies its mode with the window's saved rectangle.
        if (modes_.mode() < MODE_NORMAL)
            modes_.applyWindowMode(false);
        else
            modes_.syncModeWithOsState();
        paintRequested_ = true;
        break;
    case T::Shown:
    case T::Exposed:
        paintRequested_ = true;
        break;
    case T::FocusGained:
    case T::FocusLost:
        // Keys and buttons may have gone up while another window had them (a press here let go
        // over another window): on activation the widgets take up what is held now. Losing the
        // focus reads nothing; what is held then is looked at when the window is active again.
        active_ = e.type == T::FocusGained;
        minimised_ = os_.isMinimized();
        if (active_) {
            resyncInputState();
        } else {
            // The window system tells the loss of the focus and the minimising as two events, in
            // either order: a window already minimised when it loses the focus takes the
            // minimised mode here, one minimised after it takes it at its own Minimized event
            // (syncModeWithOsState), and the second of the two finds the mode minimised already
            // and leaves it.
            modes_.deactivated(minimised_);
        }
        break;
    case T::PointerLeft:
        recordPointerMove(kNoPoint);
        break;
    case T::DisplayChanged:
        if (!dpiFixed_)
            updateDpi();
        break;
    case T::PointerMove:
        recordPointerMove(Point {e.x, e.y});
        break;
    case T::ButtonDown:
    case T::ButtonUp: {
        const bool down = e.type == T::ButtonDown;
        recordPointerMove(Point {e.x, e.y});
        switch (e.button) {
        case 1: dispatchPointerEvent(down ? EVENT_LEFT_PRESS : EVENT_LEFT_RELEASE); break;
        case 3: dispatchPointerEvent(down ? EVENT_RIGHT_PRESS : EVENT_RIGHT_RELEASE); break;
        case 2: dispatchPointerEvent(down ? EVENT_MIDDLE_PRESS : EVENT_MIDDLE_RELEASE); break;
        case 4:
            if (down)
                dispatchPointerEvent(EVENT_BACK);
            break;
        case 5:
            if (down)
                dispatchPointerEvent(EVENT_FORWARD);
            break;
        default:
            if (down)
                std::fprintf(stderr, "XButton %d not supported\n", e.button - 3);
            break;
        }
        break;
    }
    case T::PointerUp:
        input_.onPointerUp();
        break;
    case T::Wheel:
        input_.onWheel(e.x, e.y);
        break;
    case T::KeyDown:
        // A key the hook swallows ends its event here, before the window mode's reconcile.
        if (onKeyHook(e.key))
            return true;
        onKeyDown(e.key);
        break;
    case T::KeyUp:
        onKeyUp(e.key);
        break;
    case T::Text:
        for (int32_t c : utf8ToCodePoints(e.text))
            input_.onCharacter(c);
        break;
    case T::Wake:
        if (e.code == WAKE_TIMER && e.value == 0)
            input_.onHoldTimer();
        else if (e.code == WAKE_TIMER && e.value == 1)
            // The second timer slot closes the window when it runs out. Nothing in the program
            // arms it (armHoldTimer arms slot 0 only); it stays for whoever wants a window that
            // closes itself after a while.
            close();
        else if (e.code == WAKE_RAISE)
            bringBack();
        else if (e.code == WAKE_TRAY && (e.value == TrayService::kActivate || e.value == TrayService::kHostRestarted))
            onUserMessage(e.value);
        else if (e.code == WAKE_TRAY)
            onCommand(e.value);
        else
            handled = false;
        break;
    default:
        handled = false;
        break;
    }
    reconcileWindowMode();
    return handled;
}

void HostWindow::applyClientSize()
{
    if (!sizeChanged_)
        return;
    sizeChanged_ = false;
    Size size = rootAdapter_->layout(clientSize_);
    // Only a back buffer of a new size is drawn anew in full; one that kept its size keeps its
    // picture, and the widgets the new layout moved or resized damaged their own areas. The copy
    // shows the whole buffer either way: the window system may have dropped what the window
    // showed when it was resized.
    if (surface_ != nullptr && (size.width != surface_->width() || size.height != surface_->height())) {
        if (surface_->resize(size)) {
            surface_->damageAll();
            surfaceCleared_ = true;
        }
    }
    paintRequested_ = true;
    // Widgets moved with the new size: the layout step's pointer move lets hover and cursor
    // follow them under a pointer that stood still.
    rootAdapter_->requestUpdate();
    input_.forgetLeftPress();
    applyMinimumSize();
}

void HostWindow::applyMinimumSize()
{
    const Size allowed = minimumOnScreen();
    if (allowed == appliedMinimum_)
        return;
    appliedMinimum_ = allowed;
    os_.setMinimumSize(allowed.width, allowed.height);
}

Size HostWindow::minimumOnScreen() const
{
    const Size minimum = contentMinimumSize();
    if (!os_.valid())
        return minimum;
    const OsRect work = OsWindow::displayWorkArea(nearestMonitor());
    return Size {WindowPlacement::minimumWithin(minimum.width, work.width),
                 WindowPlacement::minimumWithin(minimum.height, work.height)};
}

int HostWindow::runFrame()
{
    if (!os_.valid())
        return 1;
    // A copy that outlived the last paint wait still owns the back buffer: nothing draws into it
    // or resizes it before that copy is done.
    if (!copyFinished())
        return 1;
    framePainted_ = false;
    // Raised while the stages run, lowered on every way out of them.
    struct FrameMark {
        std::atomic<bool>& flag;
        explicit FrameMark(std::atomic<bool>& f) : flag(f) { flag.store(true, std::memory_order_release); }
        ~FrameMark() { flag.store(false, std::memory_order_release); }
        void end() { flag.store(false, std::memory_order_release); }
    } frameMark(frameInProgress_);
    // The frame begins with the window's size. Its items say what the client area is (in 96-dpi
    // units, whatever wrote them since), and a window smaller than its content needs (the content
    // grew without a resize: a page came up, a part was shown) is given that room, within the
    // screen's work area, before the frame lays it out; the new size comes back as a resize.
    // The items hold the client size, not the content's minimum: they are the window's width and
    // height ("Window width"), which a settings file and the settings page read back as such,
    // and the minimum only bounds them from below.
    commitSetting(kClientWidth, WindowPlacement::toUnits96(clientSize_.width, dpi()));
    commitSetting(kClientHeight, WindowPlacement::toUnits96(clientSize_.height, dpi()));
    // The grow goes through the window's resize. The video layer reports nothing back from a
    // resize (the window manager answers later with a resize event, or not at all), so there is
    // no failed call to report as "Setting window size".
    applyMinimumSize();
    const Size allowed = appliedMinimum_;
    if (allowed.width > clientSize_.width || allowed.height > clientSize_.height) {
        setClientSize(std::max(clientSize_.width, allowed.width), std::max(clientSize_.height, allowed.height));
    }
    MessageChannel& channel = MessageChannel::process();
    run_stage(channel, "Processing parameter changes", StageMark::Error, [this] {
        if (hooks_.processParameterChanges)
            hooks_.processParameterChanges();
    });
    run_stage(channel, "Updating widget dimensions", StageMark::Error, [this] {
        flushPointerMove();
        // The frame's account applies a changed client size before the first stage; here it is
        // applied at the head of this one, so that the widget layout it runs (which may fail, as
        // any widget work) is guarded as the rest of the frame's widget work is. The parameter
        // pass before it reads nothing of the window's size, so no result differs.
        applyClientSize();
        rootAdapter_->updateLayout();
        if (rootAdapter_->takeLayoutChanged() && (input_.cursorOwner() != nullptr || input_.captureHolder() != nullptr))
            dispatchPointerEvent(EVENT_POINTER_MOVE);
    });
    run_stage(channel, "Drawing widgets to buffer", StageMark::Error, [this] {
        // A full copy alone (an exposed or restored window, a resize that kept the buffer's size)
        // draws only what changed: the buffer still holds the last frame.
        const bool full = surfaceCleared_ || wholeRootWanted_;
        surfaceCleared_ = false;
        wholeRootWanted_ = false;
        if (surface_ != nullptr)
            rootAdapter_->draw(*surface_, full);
    });
    frameMark.end();
    // A mode setting changed without a window event (the settings page, the TCP console, a
    // loaded settings file) takes effect at the frame, before the copy: the copy then shows the
    // window as it is.
    reconcileWindowMode();
    // The copy to the screen, on the draw thread while this thread waits: a fault in the copy
    // itself is an error, any other fault of the paint a counted message; either way the next
    // frame paints again. While this thread waits it makes no window-system call, so the copy's
    // calls never meet this thread's.
    return waitPaintDone();
}

int HostWindow::waitPaintDone()
{
    if (!drawThread_)
        return 1;
    DrawThreadState& d = *drawThread_;
    // What the copy reads of this thread's state is written before the request.
    framePolicy_ = paintPolicy();
    d.paintResult.store(1, std::memory_order_relaxed);
    if (d.started) {
        d.doneEvent.reset();
        d.startEvent.set();
        if (!d.doneEvent.wait(kPaintWaitMs)) {
            std::fputs("Paint done event timed out\n", stderr);
            copyInFlight_ = true;
        }
    }
    return d.paintResult.load(std::memory_order_relaxed);
}

bool HostWindow::copyFinished()
{
    if (!copyInFlight_ || !drawThread_)
        return true;
    if (!drawThread_->doneEvent.wait(kPaintWaitMs)) {
        // Every frame the hanging copy holds up says so, as the frame that handed it over did.
        std::fputs("Paint done event timed out\n", stderr);
        return false;
    }
    copyInFlight_ = false;
    return true;
}

int HostWindow::drawBufferToScreen()
{
    run_stage(MessageChannel::process(), "Drawing buffer to screen", StageMark::Error,
              [this] { copyBufferToScreen(); });
    return 0;
}

void HostWindow::copyBufferToScreen()
{
    // An empty back buffer has nothing to show; its damage record and the full-copy request
    // wait for a buffer that has rows. (A window system that draws from the buffer itself
    // knows no area waiting to be painted, so there is nothing to mark as done.)
    if (surface_ == nullptr || surface_->width() == 0 || surface_->height() == 0)
        return;
    const bool full = paintRequested_.exchange(false);
    if (!os_.valid())
        return;
    const PaintPolicy& policy = framePolicy_;
    const std::vector<Rect> runs = collectPaintRuns(*surface_, full, policy);
    framePainted_ = !runs.empty();
    startPacedCopy(policy);
    const PauseSleep sleep = [](int32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    for (const Rect& r : runs) {
        const OsRect rect {r.left, r.top, r.right - r.left, r.bottom - r.top};
        // Safe drawing: each run of drawingSpeed thousand pixels follows a pause, the first run
        // too, so that the runs go at the label's Mpixels per second; a wait for the audio's
        // buffer switch while locked to it. Every run of the plan has rows and columns (a damaged
        // row always has a span), so each run gets its pause and its copy.
        pauseBeforeRun(policy, hooks_.waitForAudioPacing, sleep);
        if (!presentRect(rect)) {
            // The window surface was not there. The runs were planned, and the damage record
            // cleared, before this: show everything next time. The fault is the stage's, said
            // once for a run of refused copies, as a surface that stays away would otherwise
            // fill the messages frame after frame.
            paintRequested_ = true;
            if (presentRefused_.exchange(true))
                return;
            throw std::runtime_error("the window surface could not be had");
        }
    }
    presentRefused_ = false;
}

bool HostWindow::presentRect(const OsRect& rect)
{
    // No bitmap header rides with the back buffer: the presenter is given its geometry each call.
    if (surface_ == nullptr)
        return false;
    return os_.present(surface_->pixels(), surface_->width(), surface_->height(), {rect});
}

void HostWindow::placeTimerThread(const CpuPlacement& placement)
{
    timers_.applyPlacement(placement);
}

void HostWindow::keepDrawPlacement(const CpuPlacement& placement)
{
    // The draw thread reads it during its copies only; none runs now unless a paint wait timed
    // out, and then the placement waits for a later frame.
    if (!copyInFlight_)
        guiPlacement_ = placement;
}

void HostWindow::applyGuiThreadPlacement(const CpuPlacement& placement)
{
    CpuPlacementState state = guiThreadPlacement();
    const ThreadHandle self = ThreadHandle::current();
    applyThreadCpuPlacement(&self, placement, state);
    guiThreadPlacementFrom(state);
}

void HostWindow::resetThreadPlacements()
{
    timers_.resetPlacement();
    if (drawThread_)
        drawThread_->placementResetWanted.store(true, std::memory_order_release);
}

void HostWindow::showTooltipFor(PointerClient* widget)
{
    if (widget != nullptr)
        widget->openTooltipAt(inputState().pointerPosition);
}
