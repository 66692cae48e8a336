#include "gui/host/MainWindow.h"

#include "gui/host/GuiSettings.h"
#include "gui/host/TrayIcon.h"

#include <algorithm>
#include <cmath>

bool MainWindow::open(const std::string& title, std::string& reason)
{
    if (!HostWindow::open(title, reason))
        return false;
    const std::vector<uint32_t> icon = windowIcon(32);
    setWindowIcon(icon.data(), 32);
    return true;
}

int MainWindow::runFrame()
{
    return HostWindow::runFrame();
}

void MainWindow::onDpiChanged(int32_t dpi)
{
    // The detected DPI is a read-out of the settings: the parameter set follows it at once.
    if (writeSetting(kDpiSetting, dpi))
        settings()->updateParset();
}

void MainWindow::onWindowCreated()
{
    if (TrayIcon* icon = trayIcon())
        icon->setWindow(this);
}

void MainWindow::onWindowClosed()
{
    if (TrayIcon* icon = trayIcon())
        icon->setWindow(nullptr);
}

std::vector<uint32_t> MainWindow::windowIcon(int size)
{
    std::vector<uint32_t> px(static_cast<size_t>(size * size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float a = std::min(1.0f, std::sqrt(static_cast<float>(x * y)) / static_cast<float>(size)) * 255.0f;
            uint32_t alpha = static_cast<uint32_t>(a);
            uint32_t pixel = 0xFF00D2FFu;
            uint32_t purple = 0x00821E82u;
            uint32_t rb = (((purple & 0x00FF00FFu) * (alpha + 1)) >> 8) & 0x00FF00FFu;
            uint32_t g = (((purple & 0x0000FF00u) * (alpha + 1)) >> 8) & 0x0000FF00u;
            uint32_t s = (alpha << 24) | rb | g;
            uint32_t w = 256 - alpha;
            uint32_t drb = (((pixel & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
            uint32_t dag = (((pixel >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
            px[static_cast<size_t>(y * size + x)] = (s + drb + dag) | 0xFF000000u;
        }
    return px;
}
