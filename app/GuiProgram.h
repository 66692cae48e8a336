#pragma once

#include "app/AddressOpener.h"
#include "app/ConsoleProgram.h"
#include "app/WindowFileChooser.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>

class CTcpConsole;
class ConsoleInstance;
class FileDialog;
struct GuiHostSetup;
class GuiHost;
struct PageLiveValues;
class Screen;
class TimingStats;

// The program with its window: starts the TCP console (as the console program does, with the
// settings' whitelist), starts the instance, opens the main window (the GUI host) and runs the
// main loop, which also handles the window's events and frames, until the window's
// close asks to end, the tray's Exit, Ctrl+C or SIGTERM; then stops, saves and ends with 0.
// When no window can be opened it says so and runs as the console program does.
class GuiProgram {
public:
    GuiProgram(ConsoleInstance& instance, bool crashTest, std::ostream& out);
    ~GuiProgram();

    // Runs until stopped; returns the process exit code.
    int run();

private:
    // How long the title pass waits for the settings tree before trying again next pass (ms).
    static constexpr int kTitleLockWaitMs = 5;
    // How long the tray's Bypass waits for a settings commit to finish before it sets the
    // processor's switch all the same.
    static constexpr int kBypassLockWaitMs = 1000;
    // The longest sleep of the idle main loop (ms): the frame ticker wakes it sooner, this bounds
    // how late the loop's other work (messages of other threads) runs should no frame come.
    static constexpr int kGuiIdleWaitMs = 100;

    int runConsole();
    // Starts the TCP console and attaches it to the instance; tellConsole says where it listens
    // or why not, once the window is open.
    bool startConsole(CTcpConsole& console);
    void tellConsole(const CTcpConsole& console, bool running);
    void stopConsole(CTcpConsole& console);
    // The instance's parts that the GUI host reads: the title text and the tray's meters.
    void connectInstance(GuiHostSetup& setup);
    // Runs store on the instance's live page values under the tree lock; nothing when the
    // instance has none or the tree stays busy for a moment.
    void storeLiveValue(const std::function<void(PageLiveValues&)>& store);
    // Builds the window's screen from the screen description ("layout.json" in the current
    // directory, else the built-in one), hands it to the window, which owns it from then on, and
    // makes it the window's root. Returns the screen (null when none was built).
    Screen* buildScreen(GuiHost& host);
    // The GUI host of the instance's model, its window not yet made; screen and blocksSeen are
    // the run's, which its frame hooks use.
    std::unique_ptr<GuiHost> makeHost(Screen*& screen, int64_t& blocksSeen);
    // The window's close: the screen and what stands on it first, then the window (the host
    // stopped). Harmless twice and without a host.
    void closeWindow(std::unique_ptr<GuiHost>& host, Screen*& screen);
    // The window frees its screen (no longer shown; see closeWindow for what goes first).
    static void freeScreen(GuiHost* host, Screen*& screen);
    // The model deletes its popup dialogs, which stand on the screen that goes.
    void deletePopups();
    // The window's part of a frame: what the pages' buttons asked of it (the About popup, the
    // home page) and the web page openers that failed, the preset the model asks the preset
    // dialog to show, and the modal thread's file dialog.
    void takePageRequests(Screen& screen);
    // Shows the file dialog the modal thread waits for; without a dialog it is cancelled.
    void takeFileQuestion();
    // The main loop's GUI pass: what the pages asked of the window itself (the minimise to the
    // tray), and a screen built again when a language was loaded since it was built (its
    // widgets took their texts from the item labels then), on the page the settings keep.
    void followPageRequests(GuiHost& host, Screen*& screen);

    ConsoleInstance& instance_;
    // The window's file dialog (on the screen's popup overlay; null without a screen) and the
    // modal thread's way to it.
    std::unique_ptr<FileDialog> fileDialog_;
    WindowFileChooser fileChooser_;
    // The web pages the screen's buttons open (the home page, the social-media pages), each
    // beside the window; the frames reap them and say which failed.
    AddressOpener addressOpener_;
    // The frame timing the frame under way started on (GUI thread; null between frames).
    TimingStats* timedFrame_ = nullptr;
    // The number of languages the settings tree had loaded when the screen was built.
    uint32_t screenLanguage_ = 0;
    bool crashTest_;
    std::ostream& out_;
    // The first port the TCP console tries: the console program's.
    int consolePort_ = ConsoleProgramOptions {}.consolePort;
};
