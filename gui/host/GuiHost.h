#pragma once

#include "gui/host/FrameTicker.h"
#include "gui/host/GuiSettings.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

class HostStatusView;
class HostWindow;
class ItemHost;
class RootView;
class TrayIcon;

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
};

// The GUI side of the runner: the main window with its status view (until a screen is plugged
// in), the frame ticker that paces frames, the tray icon, and the steps the main loop runs on the
// GUI thread. start() and stop() are the entry points of the runner's start and stop;
// pumpEvents(), applyGuiRequests(), showMessage() and quitRequested() are the main loop's hooks.
// All on the GUI thread (the main thread), except that the ticker, the timer thread and the tray
// thread only wake it.
class GuiHost {
public:
    explicit GuiHost(GuiHostSetup setup);
    ~GuiHost();
    GuiHost(const GuiHost&) = delete;
    GuiHost& operator=(const GuiHost&) = delete;

    // Starts the video system, opens the window and starts the frame ticker and the tray.
    // False, with the reason, when no window can be shown (the caller then runs without GUI);
    // nothing is left running then.
    bool start(std::string& reason);
    // Stops the ticker, the tray and the window (its placement saved); harmless twice.
    void stop();
    bool running() const { return window_ != nullptr; }

    // Handles every queued window-system event and builds a frame when one is due; true when
    // there was anything to do.
    bool pumpEvents();
    // Carries the GUI's shown state over into the instance's visibility setting.
    void applyGuiRequests();
    // Shows a message of the program (the status line of the window).
    void showMessage(const std::string& text);
    // The window's close button (with no close warning to ask), or the tray's Exit.
    bool quitRequested() const { return quit_.load(); }

    // The widget tree's root; null returns to the status view. Not owned.
    void setRoot(RootView* root);
    HostWindow* window() { return window_.get(); }
    TrayIcon* tray() { return tray_.get(); }

private:
    bool onCloseRequest();
    bool onHideToTray(bool force);
    void onRestoreFromTray();
    void onTrayCommand(int32_t command);
    void processParameterChanges();

    GuiHostSetup setup_;
    GuiSettings settings_;
    std::unique_ptr<HostWindow> window_;
    std::unique_ptr<HostStatusView> statusView_;
    std::unique_ptr<TrayIcon> tray_;
    std::unique_ptr<FrameTicker> ticker_;
    std::atomic<bool> quit_ {false};
    bool videoStarted_ = false;
    bool shown_ = true;
    bool lastAppliedShown_ = false;
    bool noTrayReported_ = false;
    std::array<int64_t, 6> themeSnapshot_ {};
    std::array<float, 11> regionSnapshot_ {};
};
