#include "gui/host/GuiHost.h"

#include "core/GuiRequests.h"
#include "core/MessageChannel.h"
#include "core/ProductInfo.h"
#include "core/StageGuard.h"
#include "gui/host/HostStatusView.h"
#include "gui/host/HostWindow.h"
#include "gui/host/MainWindow.h"
#include "gui/host/TrayIcon.h"
#include "gui/host/WindowMap.h"
#include "params/ItemHost.h"
#include "params/SettingsItem.h"
#include "params/StringItem.h"
#include "platform/OsWindow.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace {

constexpr int32_t kWarningCross = 13286;   // the close warning of the window's close button
constexpr int32_t kWarningClose = 10609;   // the general close warning
constexpr int32_t kCloseDontShow = 2591;   // "do not ask again" of the close warning
constexpr int32_t kBypass = 237;
// The window's instance's visibility item (PARAM_INSTANCE_VISIBLE_0 + its instance number).
constexpr int32_t kInstanceVisible = 7475 + GuiRequests::kWindowInstance;
constexpr int32_t kAboutAction = 10375;
constexpr int32_t kInstanceName = 7603;
constexpr int32_t kAsioDevice = 9053;
constexpr int32_t kAsioBlockSize = 5082;
constexpr int32_t kAsioWorkaround = 2757;
constexpr int32_t kAsioOpenAllChannels = 7474;
// The processing state keeps at most this many characters of the title text.
constexpr size_t kTitleLength = 31;
// The stages of the window's event handling and of the pump around it.
constexpr const char* kEventHandlerStage = "Window event handler";
constexpr const char* kMessageProcessorStage = "Global window message processor";

} // namespace

GuiHost::GuiHost(GuiHostSetup setup) : setup_(std::move(setup)), settings_(setup_.model) {}

GuiHost::~GuiHost()
{
    stop();
}

bool GuiHost::prepare(std::string& reason)
{
    if (window_)
        return true;
    if (!OsWindow::startVideo(reason))
        return false;
    videoStarted_ = true;
    window_ = std::make_unique<MainWindow>(setup_.model != nullptr ? &settings_ : nullptr);
    // Mend of a fault: the placement record of the GUI thread is the window's, but the thread
    // outlives a window that the runner's stop closed. A new window that took the thread for
    // never placed would leave it on the processors of the old placement when the setting goes
    // back to "anywhere" (that placement is applied only to a thread placed before).
    window_->guiThreadPlacementFrom(guiThreadPlacement_);
    window_->setPlacementFile(setup_.placementFile);
    HostWindowHooks hooks;
    hooks.requestClose = [this] { return onCloseRequest(); };
    hooks.shownChanged = [this](bool shown) {
        GuiRequests::process().guiShown[GuiRequests::kWindowInstance].store(shown);
        reportWindowState(shown);
        if (!shown && setup_.guiHidden)
            setup_.guiHidden();
    };
    hooks.trayAllowed = [this] { return (!setup_.hasProcessor || setup_.hasProcessor()) && !inTray_; };
    hooks.hideToTray = [this](bool force) { return onHideToTray(force); };
    hooks.restoreFromTray = [this] { return onRestoreFromTray(); };
    hooks.processParameterChanges = [this] { processParameterChanges(); };
    hooks.paintPolicy = setup_.paintPolicy;
    hooks.waitForAudioPacing = setup_.waitForAudioPacing;
    hooks.positionStored = setup_.windowPositionStored;
    hooks.sizeStored = setup_.windowSizeStored;
    hooks.clientSizeStored = setup_.windowClientSizeStored;
    hooks.storedPlacement = setup_.windowPlacement;
    hooks.frameStarts = setup_.frameStarts;
    hooks.frameEnds = setup_.frameEnds;
    hooks.trayRequest = [this](int32_t request) { onTrayCommand(request); };
    window_->setHooks(std::move(hooks));
    statusView_ = std::make_unique<HostStatusView>(std::string(kProductName) + " " + kProductVersion);
    window_->setRoot(statusView_.get());
    // Without the icon's storage (the allocation message is written) the window goes on without
    // a tray icon: a minimise to the tray minimises it instead.
    window_->createTrayIcon([](int32_t request) { os_wakeGui(WAKE_TRAY, request); });
    return true;
}

bool GuiHost::open(std::string& reason)
{
    if (!window_) {
        reason = "the window was not made";
        return false;
    }
    if (window_->isOpen())
        return true;
    // The frame ticker runs before the window opens (it skips a window without its OS window),
    // so the first frame message comes once the window is there. Without a ticker thread the
    // host's own pace has the window's first frame due at once.
    ticker_ = std::make_unique<FrameTicker>();
    // A ticker thread that could not be made would leave the window without a single frame: the
    // host then paces the frames on its own thread, as it does without a ticker.
    if (setup_.startFrameTicker)
        tickerThread_ = setup_.startFrameTicker(*window_);
    if (setup_.frameTickerStarted)
        setup_.frameTickerStarted();
    if (!window_->loadWindowSizes(setup_.title, reason))
        return false;
    // The window is open: it counts as shown from here (it may go to the tray at once).
    GuiRequests::process().guiShown[GuiRequests::kWindowInstance].store(true);
    reportWindowState(true);
    return true;
}

void GuiHost::updateTitleText()
{
    applyTitleText();
}

void GuiHost::reportWindowState(bool shown)
{
    if (setup_.windowState)
        setup_.windowState(shown, inTray_, window_ != nullptr && window_->isOpen() ? window_.get() : nullptr);
}

void GuiHost::stop()
{
    // The frame ticker stops, and the window leaves its list, before the window closes: no frame
    // message is posted to a window that is going. The instance's model is not the host's: it
    // outlives the window and goes with the instance once the host has stopped.
    if (window_ && setup_.stopFrameTicker)
        setup_.stopFrameTicker(*window_);
    tickerThread_ = false;
    ticker_.reset();
    // The window goes away with its icon: nobody is left to look at refreshed read-outs. The
    // instance hears it before the icon is freed, and once more when the window is closed.
    inTray_ = false;
    if (window_)
        reportWindowState(false);
    // The icon goes before the window closes: its menu's requests come to this thread's event
    // queue, and none is left to come for a window that is closing. The window's handle goes
    // with the icon, so the window's close finds no icon to take it back from.
    if (window_)
        window_->freeTrayIcon();
    if (window_) {
        guiThreadPlacement_ = window_->guiThreadPlacement();
        window_->close();
        window_->setRoot(nullptr);
        reportWindowState(false);
    }
    // The view's text layouts are users of the window's font faces: they go first.
    statusView_.reset();
    window_.reset();
    if (videoStarted_)
        OsWindow::stopVideo();
    videoStarted_ = false;
}

TrayIcon* GuiHost::tray()
{
    return window_ ? window_->trayIcon() : nullptr;
}

void GuiHost::setRoot(RootView* root)
{
    if (window_)
        window_->setRoot(root != nullptr ? root : statusView_.get());
}

bool GuiHost::pumpEvents()
{
    if (!window_)
        return false;
    if (OsWindow::displayLost()) {
        // The display went away (its server ended, the session closed): nothing can be shown
        // or asked any more, so the program stops as on a quit, and keeps its settings. No
        // frame is built from then on.
        if (!quit_.load()) {
            std::fputs("The connection to the display was lost: the program stops.\n", stderr);
            askQuit();
        }
        return false;
    }
    // Every part of the pump is a message of the window's as far as faults go: one that fails is
    // reported and ends that part only, and the program goes on with the next. Taking up the
    // placement and building the frame (the paint) are the window's event handling; sorting
    // each event out is the pump's own. The placement has a guard of its own, so that a fault in
    // reading it does not cost the event or the frame it comes before.
    MessageChannel& channel = MessageChannel::process();
    auto takePlacement = [this, &channel] {
        run_stage(channel, kEventHandlerStage, StageMark::Error, [this] { applyGuiThreadPlacement(); });
    };
    bool any = false;
    bool frameDue = false;
    // The frame ticker's message asks only for the next frame; anything else (a redraw request
    // among them) may show something new.
    bool tick = false;
    bool otherEvents = false;
    OsEvent e;
    // Right after an event wait that ended without an event, only what other threads queued is
    // taken: the display connection was just looked at.
    const int readMode = nothingArrived_ ? -1 : 0;
    nothingArrived_ = false;
    // The events are read outside any stage: a fault inside the window library leaves its own
    // locks taken, so nothing could be read after it; each event is then sorted out and handled
    // as one message.
    while (os_nextEvent(e, readMode)) {
        any = true;
        run_stage(channel, kMessageProcessorStage, StageMark::Error, [&] {
            const bool frameTick = e.type == OsEvent::Type::Wake && e.code == WAKE_FRAME && e.value == kFrameTick;
            // The ticker may post the next one: this one is off the queue, whatever becomes of it.
            if (frameTick)
                window_->frameMessageTaken();
            // The window the event is for, as the window map has it: an event of a window that
            // is gone (or not entered yet) goes nowhere.
            HostWindow* target = WindowMap::process().windowFor(e, window_.get());
            // Nothing reaches a window while the runner stops it, nor one without its OS window.
            if (target == nullptr || !target->isOpen() || runnerStopping())
                return;
            takePlacement();
            if (frameTick) {
                tick = true; // several ticks queued while busy make one frame
                return;
            }
            otherEvents = true;
            if (e.type == OsEvent::Type::Wake && e.code == WAKE_FRAME) {
                frameDue = true; // a redraw request: a frame at once
                return;
            }
            // A tray request is one of the window's events (its user message or command), handled
            // under the window's own stage: a fault in it ends that request only.
            target->handleEvent(e);
        });
    }
    const auto now = FrameTicker::Clock::now();
    // Whatever came may show something new: a resting window takes up the frame rate again.
    if (otherEvents && ticker_)
        ticker_->resume();
    // A frame is built when the pace says so, and at once when one was asked for. With the ticker
    // thread the pace is its messages: every tick gives a frame, except that a resting window
    // (half a second that showed nothing new, no event, no audio processed) takes one only each
    // rest interval. An idle window that built every frame would spend the frame rate's worth of
    // frames on a picture that does not change; anything that may change it ends the rest at
    // once (an event, a change another thread queues, processed audio).
    if (ticker_ && tickerThread_) {
        if (tick && (!ticker_->resting() || ticker_->takeDue(now)))
            frameDue = true;
    } else if (ticker_ && ticker_->takeDue(now)) {
        frameDue = true;
    }
    // The frame is the window's paint, held back too while the runner stops.
    if (frameDue && runnerStopping())
        frameDue = false;
    if (frameDue) {
        takePlacement();
        run_stage(channel, kEventHandlerStage, StageMark::Error,
                  [this, now, otherEvents] { buildFrame(now, otherEvents); });
    } else if (otherEvents) {
        lastActivity_ = now;
    }
    return any;
}

void GuiHost::buildFrame(FrameTicker::Clock::time_point now, bool eventsCame)
{
    if (restBegun_) {
        restBegun_ = false;
        if (setup_.endRest)
            setup_.endRest();
    }
    // The window's paint: the main window times its frame step with the instance's marks.
    window_->paintMessage();
    const bool moved = window_->framePainted() || (setup_.frameMoves && setup_.frameMoves());
    considerRest(now, eventsCame || moved);
}

void GuiHost::applyGuiThreadPlacement()
{
    CpuPlacement placement;
    if (!setup_.guiPlacement || !setup_.guiPlacement(placement))
        return;
    // Only a change reaches the system (the window's record remembers what the thread has).
    window_->applyGuiThreadPlacement(placement);
    // The timer thread is one of the GUI threads, placed from the screen's load on.
    if (setup_.screenLoaded && setup_.screenLoaded())
        window_->placeTimerThread(placement);
    // The thread keeps its priority, where the window's thread would take the frame ticker's
    // (lowest) while the ticker runs. Lowering it would reach further here than the window: a
    // thread passes its nice value on to every thread it starts, and this one, the program's
    // main thread, starts threads while the window is open (the instance's, the crash test's,
    // the modal thread's), which could then not get back to normal or above without the right to
    // raise priorities.
}

void GuiHost::considerRest(FrameTicker::Clock::time_point now, bool active)
{
    if (active || lastActivity_ == FrameTicker::Clock::time_point {})
        lastActivity_ = now;
    if (!ticker_ || ticker_->resting() || now - lastActivity_ < std::chrono::milliseconds(kQuietBeforeRestMs))
        return;
    if (!setup_.beginRest || !setup_.beginRest())
        return;
    restBegun_ = true;
    ticker_->rest(now, kRestMs);
}

void GuiHost::waitForEvents(int timeoutMs)
{
    if (!window_)
        return;
    // The ticker thread's message wakes the sleep; without it the host's own pace ends it.
    if (ticker_ && !tickerThread_)
        timeoutMs = std::min(timeoutMs, ticker_->msUntilDue(FrameTicker::Clock::now()));
    // After a sleep that ended without an event the queue needs no further look.
    nothingArrived_ = !os_waitEvent(timeoutMs);
}

void GuiHost::applyGuiRequests()
{
    // A window without its OS window is not shown, whatever it last said: the flag is cleared,
    // and the window's opening marks it shown again.
    if (window_ == nullptr || !window_->isOpen())
        GuiRequests::process().guiShown[GuiRequests::kWindowInstance].store(false);
    const bool shown = GuiRequests::process().guiShown[GuiRequests::kWindowInstance].load();
    if (shown != lastAppliedShown_) {
        lastAppliedShown_ = shown;
        settings_.writeInt(kInstanceVisible, shown ? 1 : 0);
    }
    applyTitleText();
    // The requests are cleared even without a model, so none waits for a later instance.
    GuiRequests& requests = GuiRequests::process();
    GuiRequests::take(requests.asioDevice, GuiRequests::kNone, [this](int32_t v) {
        settings_.writeInt(kAsioDevice, v);
        if (setup_.storeAsioDevice)
            setup_.storeAsioDevice(v);
    });
    GuiRequests::take(requests.asioBlockSize, GuiRequests::kNone, [this](int32_t v) {
        settings_.writeInt(kAsioBlockSize, v);
        if (setup_.storeAsioBlockSize)
            setup_.storeAsioBlockSize(v);
    });
    GuiRequests::take(requests.asioWorkaround, GuiRequests::kNone,
                      [this](int32_t v) { settings_.writeInt(kAsioWorkaround, v); });
    GuiRequests::take(requests.asioOpenAllChannels, 0,
                      [this](int32_t v) { settings_.writeInt(kAsioOpenAllChannels, v >= 0 ? 1 : 0); });
    GuiRequests::take(requests.showRequest, 0, [this](int32_t v) {
        if (!window_ || !window_->isOpen())
            return;
        if (v > 0)
            window_->bringBack();
        else
            // -1 is described both as "hide" and as "minimise". It minimises: a window hidden
            // outside the tray has no taskbar entry and no tray icon, and the bring-back of a
            // later show request raises a window but maps no hidden one, so a hide would lose
            // the window to the user for the rest of the run.
            window_->show(ShowCommand::Minimise);
    });
    // The window has no popup to open by name: a waiting popup request is dropped.
    requests.popupRequest.store(false, std::memory_order_release);
}

void GuiHost::applyTitleText()
{
    std::string text;
    if (!setup_.titleText || !setup_.titleText(text))
        return;
    if (text.size() > kTitleLength)
        text.resize(kTitleLength);
    if (text == titleInfo_)
        return;
    titleInfo_ = text;
    // The window's title bar names the instance as its tray icon does.
    if (window_)
        window_->setTitle(TrayIcon::tooltipText(titleInfo_, setup_.customName));
    SettingsItem* item = setup_.model != nullptr ? setup_.model->itemById(kInstanceName) : nullptr;
    if (auto* name = dynamic_cast<StringItem*>(item)) {
        name->setValue(text);
        // The name follows the processing state; it is no edit of the user's to pass on.
        std::string taken;
        name->takeText(taken);
    }
}

void GuiHost::showMessage(const std::string& text)
{
    if (statusView_)
        statusView_->setStatus(text);
    if (window_)
        window_->triggerRedraw();
}

void GuiHost::refresh()
{
    if (window_)
        window_->triggerRedraw();
}

void GuiHost::askQuit()
{
    quit_.store(true);
    if (setup_.quitAsked)
        setup_.quitAsked();
}

bool GuiHost::onCloseRequest()
{
    ItemHost* model = setup_.model;
    SettingsItem* warning = model != nullptr ? model->itemById(kWarningCross) : nullptr;
    if (warning == nullptr && model != nullptr)
        warning = model->itemById(kWarningClose);
    if (warning != nullptr) {
        warning->trigger(true);
        return true;
    }
    // No close question to ask with: the window stays open, as it does whenever the question is
    // asked, since the cross never closes it by itself. The running program's settings always
    // have both questions; a window without them still ends on a termination signal (Ctrl+C,
    // SIGTERM) and through the tray's Exit.
    return false;
}

bool GuiHost::onHideToTray(bool force)
{
    // The window asks only when the tray is allowed (trayAllowed: a processing object, not in the
    // tray yet) and wanted (the setting, or forced). It asks before it takes the tray mode and
    // hides, not after: on a desktop without a tray the add fails and the window stays as the
    // minimise left it (MainWindow::hideToTray says why the order is turned round).
    (void)force;
    TrayIcon* tray = this->tray();
    if (tray == nullptr)
        return false;
    const bool alert = setup_.trayAlert && setup_.trayAlert();
    if (tray->add(TrayIcon::tooltipText(titleInfo_, setup_.customName), processorBypassed(), alert)) {
        inTray_ = true;
        reportWindowState(GuiRequests::process().guiShown[GuiRequests::kWindowInstance].load());
        if (setup_.trayChanged)
            setup_.trayChanged();
        return true;
    }
    if (!noTrayReported_) {
        noTrayReported_ = true;
        std::fprintf(stdout, "The desktop has no system tray; the window is minimised instead.\n");
        std::fflush(stdout);
    }
    return false;
}

bool GuiHost::onRestoreFromTray()
{
    if (TrayIcon* tray = this->tray())
        tray->remove();
    // Every change of the window's mode passes here; only a way back from the tray refreshes.
    if (!inTray_)
        return false;
    inTray_ = false;
    reportWindowState(GuiRequests::process().guiShown[GuiRequests::kWindowInstance].load());
    if (setup_.trayChanged)
        setup_.trayChanged();
    return true;
}

void GuiHost::onTrayCommand(int32_t command)
{
    if (!window_)
        return;
    switch (command) {
    case TrayIcon::kCommandOpen:
        window_->bringBack();
        break;
    case TrayIcon::kCommandAbout: {
        window_->bringBack();
        if (setup_.model != nullptr)
            if (SettingsItem* about = setup_.model->itemById(kAboutAction))
                about->trigger(true);
        break;
    }
    case TrayIcon::kCommandBypass: {
        // The user's change, as the window's own switch makes it: the item's popup rule, then the
        // model hears that its parameter set is due and that the settings wait for the autosave.
        // The processor's bypass switch then takes the setting's new value. The settings tree of
        // this program registers no bypass setting of its own, only the bypass heading; without
        // the item the command flips the processor's switch itself, which then lasts until the
        // program ends (there is no setting to store it in).
        int64_t bypass = 0;
        bool now = !processorBypassed();
        if (settings_.readInt(kBypass, bypass)) {
            settings_.commitInt(kBypass, bypass != 0 ? 0 : 1);
            int64_t value = 0;
            if (settings_.readInt(kBypass, value))
                now = value != 0;
        }
        if (setup_.bypassSet)
            setup_.bypassSet(now);
        break;
    }
    case TrayIcon::kCommandExit: {
        SettingsItem* warning = setup_.model != nullptr ? setup_.model->itemById(kWarningClose) : nullptr;
        if (warning != nullptr)
            warning->trigger(true);
        // The remembered answer is read once the question is up: raising it may settle the
        // answer itself, and the answer it leaves decides between ending and asking.
        int64_t dontShow = 0;
        settings_.readInt(kCloseDontShow, dontShow);
        if (warning != nullptr && dontShow != 1) {
            window_->bringBack();
            break;
        }
        // The window leaves the tray as the program ends (it stays hidden: only a shown
        // window comes to the front).
        window_->restoreFromTray();
        askQuit();
        break;
    }
    case TrayService::kHostRestarted:
        break;
    default:
        break;
    }
}

bool GuiHost::processorBypassed() const
{
    return setup_.processorBypassed && setup_.processorBypassed();
}

void GuiHost::processParameterChanges()
{
    if (setup_.frameChanges)
        setup_.frameChanges();
    // The processor's bypass switch follows the Bypass setting's current value (a load, a page's
    // switch, the tray's Bypass); it is set only when it differs, since setting it takes the tree.
    int64_t bypass = 0;
    if (setup_.bypassSet && settings_.readInt(kBypass, bypass) && (bypass != 0) != processorBypassed())
        setup_.bypassSet(bypass != 0);
    // The ticker keeps the pace the instance's runner gives: the frame rate of the instance's
    // display capture; without an instance attached, the pace of a window with no instance.
    if (ticker_ && setup_.frameInterval)
        ticker_->setInterval(setup_.frameInterval());
    else if (ticker_)
        ticker_->clearRate();
    // The draw thread is one of the GUI threads: its next copy runs where their placement says
    // (the GUI thread and the timer thread take it before every event).
    CpuPlacement placement;
    if (setup_.guiPlacement && setup_.guiPlacement(placement))
        window_->keepDrawPlacement(placement);
    // The theme and the metrics follow their settings when the settings passes ask for it (a
    // colour, font or size setting changed), each at most once a frame. The passes only leave a
    // request: they may also run on the scheduler thread after a load, and the theme and regions
    // are changed only here in the frame step, between draws.
    if (setup_.takeThemeRequest && setup_.takeThemeRequest())
        themeWanted_ = true;
    if (setup_.takeRegionsRequest && setup_.takeRegionsRequest())
        regionsWanted_ = true;
    if (themeWanted_) {
        themeWanted_ = false;
        window_->theme().applySettings(&settings_);
        window_->relayout();
    }
    if (regionsWanted_) {
        regionsWanted_ = false;
        window_->regions().update(&settings_);
        window_->relayout();
    }
    // While hidden in the tray the icon shows the instance's state, unless the runner stops.
    const bool stopping = setup_.runnerStopping && setup_.runnerStopping();
    TrayIcon* tray = this->tray();
    if (tray != nullptr && tray->added() && window_->modes().mode() == MODE_TRAY && !stopping) {
        // The cross and the check mark show the processor's bypass switch, the one the
        // processing follows.
        const bool bypassed = processorBypassed();
        TrayIcon::Levels levels;
        const bool withLevels = setup_.trayLevels && setup_.trayLevels(levels);
        const bool alert = setup_.trayAlert && setup_.trayAlert();
        tray->render(bypassed, alert, withLevels ? &levels : nullptr);
        tray->update(bypassed);
    }
}
