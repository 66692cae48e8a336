#include "gui/host/MainWindow.h"

#include "gui/host/GuiSettings.h"
#include "gui/host/TrayIcon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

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

int MainWindow::onPaint()
{
    if (hooks().frameStarts)
        hooks().frameStarts();
    const int result = runFrame();
    if (hooks().frameEnds)
        hooks().frameEnds();
    return result;
}

void MainWindow::reconcileWindowMode()
{
    modes().reconcile(wantedBorderless());
}

void MainWindow::onUserMessage(int32_t request)
{
    if (request == TrayService::kActivate)
        bringBack();
    else if (hooks().trayRequest)
        hooks().trayRequest(request);
}

void MainWindow::onCommand(int32_t command)
{
    if (hooks().trayRequest)
        hooks().trayRequest(command);
}

void MainWindow::hideToTray(bool force)
{
    // Nothing without the instance's processing object or when it is in the tray already: a
    // minimise during a restart leaves the window where the minimise put it.
    if (hooks().trayAllowed && !hooks().trayAllowed())
        return;
    // A minimise goes to the tray when the setting says so; the close question's answers and a
    // start in the tray force it.
    int64_t toTray = 1;
    if (!force && settings() != nullptr && settings()->readInt(kMinimiseToTray, toTray) && toTray == 0)
        return;
    // The icon goes into the notification area first, and only once it is there does the window
    // take the tray mode and hide (the hiding lets go of the cursor owner and the capture holder).
    // The natural order is the other way round: the tray mode, the hiding, letting go of the
    // pointer, then the icon, the in-tray mark and the read-outs' refresh. It is turned round
    // because a Linux desktop may have no tray at all (no status-notifier host, no system-tray
    // dock): a window hidden there would have no icon to come back by, so a failed add leaves it
    // as the minimise left it, not in the tray mode, and nothing is marked in the tray.
    if (!hooks().hideToTray || !hooks().hideToTray(force))
        return;
    modes().enterTray();
    show(ShowCommand::Hide);
}

void MainWindow::restoreFromTray()
{
    if (!hooks().restoreFromTray || !hooks().restoreFromTray() || !isOpen())
        return;
    bringToForeground();
    triggerRedraw();
    // A frame is handed to the paint side and waited for (waitPaintDone: up to 2.5 s, "Paint
    // done event timed out"), so the window is painted as it comes back. The copy is a full one,
    // so the window shows its whole last frame instead of what it showed before it went to the
    // tray. A copy that timed out before still owns the back buffer; while it hangs
    // (copyFinished says so) no new one is handed over.
    requestPaint();
    if (copyFinished())
        waitPaintDone();
}

// The stored position and size are those of the client area: the window is opened at them, and
// on X11 and Wayland the frame is the window manager's, its size unknown (or none) before the
// window is shown, so the outer rectangle could not be restored.
void MainWindow::saveWindowPosition()
{
    if (!created() || modes().mode() != MODE_NORMAL || modes().inTransition())
        return;
    const OsRect r = clientArea();
    if (r.x == WindowPlacement::kUnset || r.y == WindowPlacement::kUnset)
        return;
    keepSavedPosition(r.x, r.y);
    WindowPlacement::Stored& stored = storedPlacement();
    stored.x = WindowPlacement::toUnits96(r.x, dpi());
    stored.y = WindowPlacement::toUnits96(r.y, dpi());
    if (hooks().positionStored)
        hooks().positionStored(static_cast<float>(stored.x), static_cast<float>(stored.y));
    commitSetting(kPosX, stored.x);
    commitSetting(kPosY, stored.y);
    placementChanged();
}

void MainWindow::saveWindowSize()
{
    if (!created() || modes().mode() != MODE_NORMAL || modes().inTransition())
        return;
    const OsRect r = clientArea();
    if (r.width <= 0 || r.height <= 0)
        return;
    keepSavedSize(r.width, r.height);
    WindowPlacement::Stored& stored = storedPlacement();
    stored.width = WindowPlacement::toUnits96(r.width, dpi());
    stored.height = WindowPlacement::toUnits96(r.height, dpi());
    if (hooks().sizeStored)
        hooks().sizeStored(static_cast<float>(stored.width), static_cast<float>(stored.height));
    commitSetting(kWidth, stored.width);
    commitSetting(kHeight, stored.height);
    placementChanged();
}

void MainWindow::saveWindowState()
{
    if (!created())
        return;
    const int32_t mode = modes().mode();
    WindowPlacement::Stored& stored = storedPlacement();
    stored.maximised = mode == MODE_MAXIMISED;
    stored.fullscreen = mode == MODE_FULLSCREEN;
    stored.fullHeight = mode == MODE_FULL_HEIGHT;
    keepBorderlessWanted(stored.fullscreen, stored.fullHeight);
    commitSetting(kMaximised, stored.maximised ? 1 : 0);
    commitSetting(kFullscreen, stored.fullscreen ? 1 : 0);
    commitSetting(kFullHeight, stored.fullHeight ? 1 : 0);
    // The parameter set follows the mode whatever the items did.
    if (settings() != nullptr)
        settings()->updateParset();
    placementChanged();
}

int MainWindow::monitorForSavedRect() const
{
    int64_t savedDpi = storedPlacement().dpi;
    if (settings() != nullptr)
        settings()->readInt(kDpiSetting, savedDpi);
    if (savedDpi < 1) {
        std::fputs("Invalid saved DPI\n", stderr);
        savedDpi = 96;
    }
    // Where the system chose the position, the window stays on the display it chose.
    const WindowPlacement::Fit rect = storedRect();
    if (rect.x == WindowPlacement::kUnset || rect.y == WindowPlacement::kUnset)
        return HostWindow::monitorForSavedRect();
    const WindowPlacement::Fit saved
        = WindowPlacement::atSavedDpi(rect, static_cast<int32_t>(std::min<int64_t>(savedDpi, 1000000)), dpi());
    std::vector<WindowPlacement::Fit> displays;
    for (int i = 0; i < OsWindow::displayCount(); ++i) {
        const OsRect b = OsWindow::displayBounds(i);
        displays.push_back({b.x, b.y, b.width, b.height});
    }
    const int nearest = WindowPlacement::nearestDisplay(saved, displays.data(), static_cast<int>(displays.size()));
    return nearest >= 0 ? nearest : HostWindow::monitorForSavedRect();
}

void MainWindow::storeDpiSetting()
{
    // The detected DPI is a read-out of the settings: the parameter set follows it at once.
    if (writeSetting(kDpiSetting, dpi()))
        settings()->updateParset();
}

void MainWindow::onWindowCreated()
{
    attachTrayIcon();
}

void MainWindow::onWindowClosed()
{
    detachTrayIcon();
}

bool MainWindow::createTrayIcon(std::function<void(int32_t request)> onRequest)
{
    return makeTrayIcon(std::move(onRequest));
}

void MainWindow::attachTrayIcon()
{
    if (TrayIcon* icon = trayIcon())
        icon->setWindow(this);
}

void MainWindow::detachTrayIcon()
{
    restoreFromTray();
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
