#pragma once

#include <ostream>

class ConsoleInstance;

// The program with its window: starts the instance, opens the main window (the GUI host) and
// runs the main loop, which also handles the window's events and frames, until the window's
// close asks to end, the tray's Exit, Ctrl+C or SIGTERM; then stops, saves and ends with 0.
// When no window can be opened it says so and runs as the console program does.
class GuiProgram {
public:
    GuiProgram(ConsoleInstance& instance, bool crashTest, std::ostream& out);

    // Runs until stopped; returns the process exit code.
    int run();

private:
    int runConsole();

    ConsoleInstance& instance_;
    bool crashTest_;
    std::ostream& out_;
};
