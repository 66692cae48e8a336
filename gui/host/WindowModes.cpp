#include "gui/host/WindowModes.h"

#include "platform/OsCheck.h"

#include <algorithm>

void WindowModes::show(ShowCommand command)
{
    switch (command) {
    case ShowCommand::Hide: target_.hide(); break;
    case ShowCommand::Normal: target_.showNormal(); break;
    case ShowCommand::Maximised: target_.showMaximised(); break;
    case ShowCommand::Minimise: target_.minimise(); break;
    }
    if (command == ShowCommand::Normal || command == ShowCommand::Maximised) {
        target_.raise();
        target_.redraw();
    }
    target_.releasePointerRoles();
}

void WindowModes::applyWindowMode(bool apply)
{
    if (open_)
        target_.markShown();
    const int32_t saved[4] = {saved_[0], saved_[1], saved_[2], saved_[3]};
    int32_t target;
    if (f_.mode >= MODE_NORMAL) {
        target = f_.previousMode;
        f_.previousMode = f_.mode;
        f_.mode = target;
    } else {
        target = f_.restoreMode;
        f_.mode = target;
    }
    if (target == MODE_MAXIMISED)
        f_.previousMode = MODE_NORMAL;
    else if (target == MODE_NORMAL)
        f_.previousMode = MODE_MAXIMISED;

    const bool borderless = target == MODE_FULL_HEIGHT || target == MODE_FULLSCREEN;
    if (!borderless && !f_.bordersPresent) {
        f_.modeTransition = true;
        f_.bordersPresent = true;
        show(ShowCommand::Hide);
        target_.setBordered(true);
        f_.modeTransition = false;
    }
    if (apply) {
        switch (target) {
        case MODE_NORMAL:
            show(ShowCommand::Normal);
            target_.setWindowRect(saved[0], saved[1], saved[2], saved[3], true);
            break;
        case MODE_MAXIMISED:
            show(ShowCommand::Maximised);
            break;
        case MODE_FULL_HEIGHT:
        case MODE_FULLSCREEN:
            f_.modeTransition = true;
            f_.bordersPresent = false;
            removeBorders(target == MODE_FULL_HEIGHT);
            f_.modeTransition = false;
            break;
        default:
            break;
        }
    }
    target_.restoreFromTray();
    // A window that goes aside keeps its placement as it was: only a shown mode is saved, and the
    // paint is asked for after the save, so that the frame it brings shows the mode as stored.
    if (target == MODE_MINIMISED || target == MODE_TRAY) {
        target_.requestPaint();
        return;
    }
    target_.saveWindowState();
    target_.requestPaint();
}

void WindowModes::removeBorders(bool keepWidth)
{
    show(ShowCommand::Hide);
    target_.setBordered(false);
    int32_t x = 0, y = 0, width = 0, height = 0;
    os_check(target_.monitorBounds(x, y, width, height), "Getting monitor info to remove borders");
    // Mend of a fault: a client width that could not be read would make the window 0 pixels wide;
    // the window keeps the monitor's width instead (as fullscreen has it).
    int32_t client = 0;
    if (keepWidth && os_check(target_.clientWidth(client), "Getting client rect to remove borders"))
        width = std::min(client, width);
    show(keepWidth ? ShowCommand::Normal : ShowCommand::Maximised);
    target_.setWindowRect(x, y, width, height, true);
}

bool WindowModes::syncModeWithOsState()
{
    if (!open_ || f_.modeTransition)
        return true;
    if (f_.mode == MODE_MINIMISED || f_.mode == MODE_TRAY)
        return false;
    if (target_.isIconic()) {
        takeSystemMinimise();
        return true;
    }
    const bool zoomed = target_.isZoomed();
    if (f_.mode == MODE_MAXIMISED && !zoomed) {
        applyWindowMode(false);
        return true;
    }
    // Maximised already: the window system reports the maximised window again with every size
    // or move event, and taking it once more would make maximised its own previous mode (the
    // next restore would then stay maximised).
    if (f_.mode == MODE_FULLSCREEN || f_.mode == MODE_MAXIMISED || !zoomed)
        return true;
    // The window system maximised the window itself (its title bar's button, a double click, a
    // key of its own): it shows the window in front and sends the new size, which paints it,
    // so neither a raise nor a redraw of the program's own follows here.
    target_.markShown();
    f_.previousMode = f_.mode;
    f_.mode = MODE_MAXIMISED;
    // As after a maximise of the window's own: no widget keeps the cursor or the capture across
    // the jump in size (the pointer is somewhere else on the new layout).
    target_.releasePointerRoles();
    target_.saveWindowState();
    return true;
}

void WindowModes::deactivated(bool minimised)
{
    if (minimised && f_.mode >= MODE_NORMAL)
        takeSystemMinimise();
}

void WindowModes::takeSystemMinimise()
{
    if (open_)
        target_.onGuiHidden();
    f_.restoreMode = f_.mode;
    f_.mode = MODE_MINIMISED;
    target_.hideToTray(false);
}

void WindowModes::minimiseFromSystem(bool toTray)
{
    if (open_)
        target_.onGuiHidden();
    if (f_.mode != MODE_MINIMISED) {
        f_.restoreMode = f_.mode;
        f_.mode = MODE_MINIMISED;
    }
    show(ShowCommand::Minimise);
    target_.hideToTray(toTray);
}

void WindowModes::applyStartupMode(int32_t startMode)
{
    target_.setWindowRect(saved_[0], saved_[1], saved_[2], saved_[3], false);
    switch (startMode) {
    case MODE_MINIMISED:
    case MODE_TRAY:
        if (open_)
            target_.onGuiHidden();
        // The mode before the start is the tray: returning to it would leave the window hidden for
        // good, so a window that starts aside comes back normal.
        f_.restoreMode = MODE_NORMAL;
        f_.mode = MODE_MINIMISED;
        show(ShowCommand::Minimise);
        target_.hideToTray(startMode == MODE_TRAY);
        break;
    case MODE_MAXIMISED:
        if (target_.isZoomed() && f_.mode == MODE_MAXIMISED)
            break;
        target_.markShown();
        // A window that starts maximised returns to normal, never to its hidden start state.
        f_.previousMode = MODE_NORMAL;
        f_.mode = MODE_MAXIMISED;
        // The window is maximised with the frame it was made with; the mark of the frame is left
        // as it is (clear at first), so the first switch to normal hides the window and puts the
        // frame styles back before it shows it.
        show(ShowCommand::Maximised);
        target_.saveWindowState();
        break;
    case MODE_FULL_HEIGHT:
    case MODE_FULLSCREEN:
        // The window is seen from here on, even after a spell hidden before it opened again.
        target_.markShown();
        // Leaving the borderless start goes to a framed window, never back to the hidden start state.
        f_.previousMode = MODE_NORMAL;
        f_.mode = startMode;
        f_.modeTransition = true;
        f_.bordersPresent = false;
        removeBorders(startMode == MODE_FULL_HEIGHT);
        f_.modeTransition = false;
        break;
    default:
        applyWindowMode(true);
        break;
    }
}

void WindowModes::reconcile(int32_t wantedBorderless)
{
    auto isBorderless = [](int32_t mode) { return mode == MODE_FULL_HEIGHT || mode == MODE_FULLSCREEN; };
    const bool borderless = isBorderless(f_.mode);
    if (wantedBorderless == MODE_FULL_HEIGHT || wantedBorderless == MODE_FULLSCREEN) {
        if (f_.mode == wantedBorderless)
            return;
        if (f_.mode < MODE_NORMAL) {
            // Minimised or in the tray: the mode to return to takes the wanted one (a full-height
            // wish keeps either borderless mode there), and the window comes back in it.
            const bool held = wantedBorderless == MODE_FULLSCREEN ? f_.restoreMode == MODE_FULLSCREEN
                                                                   : isBorderless(f_.restoreMode);
            if (held)
                return;
            f_.restoreMode = wantedBorderless;
            applyWindowMode(true);
            return;
        }
        if (borderless) {
            // From one borderless kind to the other: keep the framed mode to return to. A plain
            // swap would leave the borderless mode just left as the one to return to, and then
            // (a) a wish for that mode again would find it "held" and leave the window in the
            // other kind against the setting, and (b) leaving full height after fullscreen would
            // take the window maximised, whatever framed mode the operator had.
            const int32_t framed = f_.previousMode;
            f_.previousMode = wantedBorderless;
            applyWindowMode(true);
            f_.previousMode = framed;
            return;
        }
        // A framed window that returns to a borderless mode already (the system maximised a
        // full-height window) keeps the mode it was given; a fullscreen wish still takes it
        // from one that returns to full height.
        const bool held = wantedBorderless == MODE_FULLSCREEN ? f_.previousMode == MODE_FULLSCREEN
                                                               : isBorderless(f_.previousMode);
        if (held)
            return;
        f_.previousMode = wantedBorderless;
        applyWindowMode(true);
        return;
    }
    // Neither borderless mode is wanted: one kept to return to becomes its framed counterpart
    // (full height normal, fullscreen maximised), and a borderless window takes its frame back.
    for (int32_t* slot : {&f_.previousMode, &f_.restoreMode}) {
        if (*slot == MODE_FULL_HEIGHT)
            *slot = MODE_NORMAL;
        else if (*slot == MODE_FULLSCREEN)
            *slot = MODE_MAXIMISED;
    }
    if (borderless)
        applyWindowMode(true);
}
