#pragma once

#include "app/InstanceHooks.h"

#include <functional>

struct CommandLineOptions;

// The program: reads the command line and runs the mode it asks for - the service manager's
// commands, the help, or the program itself (as the service, as-if service, or normally).
// Running, it waits out a crash restart's delay (when it is one) and the asked delay, finds its
// user data folder, places the exceptions log there, installs the crash handler, makes sure it is
// the only copy running on that data (or ends) and runs the console program (or, once there is
// one, the GUI when a display can show it).
class Application {
public:
    // Runs the GUI main with the crash-test flag and returns the exit code; empty while the
    // program has no GUI.
    using GuiMain = std::function<int(bool crashTest)>;

    Application() = default;

    // Plugs the processing instance in.
    void setInstanceHooks(InstanceHooks hooks) { hooks_ = std::move(hooks); }
    // Plugs the GUI main in.
    void setGuiMain(GuiMain guiMain) { guiMain_ = std::move(guiMain); }

    // Runs the program for the command line; returns the process exit code.
    int run(int argc, char** argv);

private:
    int runProgram(const CommandLineOptions& options, int argc, char** argv);

    InstanceHooks hooks_;
    GuiMain guiMain_;
};
