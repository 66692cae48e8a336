#pragma once

#include "gui/host/HostWindow.h"

#include <cstdint>
#include <string>
#include <vector>

// The program's main window: the host window with what only the main window does. Its open
// gives the window the program's icon once the window is made; its DPI changes go into the
// detected-DPI setting, and the parameter set follows at once; it hands itself to its tray
// icon while its OS window exists. GUI thread only.
class MainWindow : public HostWindow {
public:
    // A window its owner left open is closed by the base's destructor, which no longer reaches
    // this window's close step: the tray icon then keeps the window until it goes with it, in
    // that same destructor.
    using HostWindow::HostWindow;

    // The window's own operations, in their order.
    // The base's open, then the window icon.
    bool open(const std::string& title, std::string& reason) override;
    // The mode policy: the borderless modes follow the fullscreen and full-height settings.
    void reconcileWindowMode() override;
    // The paint: the frame step between the instance's frame timing marks (hooks frameStarts
    // and frameEnds).
    int onPaint() override;
    // The placement in the settings, in 96-dpi units: position and size only in normal mode and
    // outside a mode change, the mode flags always; each handed on first (positionStored,
    // sizeStored) so that the instance's copy has it even when an item refuses the value.
    void saveWindowPosition() override;
    void saveWindowSize() override;
    void saveWindowState() override;
    // The window's DPI into the detected-DPI setting; the parameter set follows at once.
    void storeDpiSetting() override;
    // The display nearest to the saved rectangle as it was at the saved DPI (the DPI setting; one
    // below 1 is reported as "Invalid saved DPI" and counts as 96). A rectangle without a
    // position leaves the window where the system put it: its own display.
    int monitorForSavedRect() const override;
    // Makes the window's tray icon (see makeTrayIcon).
    bool createTrayIcon(std::function<void(int32_t request)> onRequest) override;
    // The tray icon's window handle: this window while its OS window exists (attach); detach
    // leaves the tray first, then takes the handle back.
    void attachTrayIcon() override;
    void detachTrayIcon() override;
    // Goes to the tray when the instance allows it now and the setting (or force) says so.
    void hideToTray(bool force) override;
    // Leaves the tray: the icon goes and, when the window was in the tray, the window comes to
    // the front with its whole frame on the screen before this returns.
    void restoreFromTray() override;
    // The tray icon's click brings the window back; a restart of the desktop's tray and the
    // menu's commands go to the program (hook trayRequest), whose state they act on.
    void onUserMessage(int32_t request) override;
    void onCommand(int32_t command) override;
    // The frame step: the base's. Every window draws its frames alike (a test window runs the
    // same stages); the main window's part of a frame, the model's parameter changes, reaches it
    // through the stage hook its host sets, so there is nothing to add here.
    int runFrame() override;

    // The program's window icon, size x size ARGB pixels: a soft gradient from the light accent
    // to the title bar colour.
    static std::vector<uint32_t> windowIcon(int size);

protected:
    void onWindowCreated() override;
    void onWindowClosed() override;
};
