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

    // The base's open, then the window icon.
    bool open(const std::string& title, std::string& reason) override;
    // The frame step: the base's. Every window draws its frames alike (a test window runs the
    // same stages); the main window's part of a frame, the model's parameter changes, reaches it
    // through the stage hook its host sets, so there is nothing to add here.
    int runFrame() override;

    // The program's window icon, size x size ARGB pixels: a soft gradient from the light accent
    // to the title bar colour.
    static std::vector<uint32_t> windowIcon(int size);

protected:
    void onDpiChanged(int32_t dpi) override;
    void onWindowCreated() override;
    void onWindowClosed() override;
};
