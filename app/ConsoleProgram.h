#pragma once

#include "app/InstanceHooks.h"

#include <ostream>

// How the console program runs.
struct ConsoleProgramOptions {
    // Started by the service manager ("SERVICERUN").
    bool serviceMode = false;
    // "ERROR" was given: fail after crashTestDelayMs.
    bool crashTest = false;
    // Wait of the crash test, in ms.
    int crashTestDelayMs = 5000;
    // First port the TCP console tries (it takes the first free one of the 100 from there).
    int consolePort = 3270;
};

// The program without a window: the service, the as-if service of "-RUN", and the normal
// start while no GUI can be shown. It says that it runs and where its TCP console listens,
// starts the instance, runs the main loop until Ctrl+C or SIGTERM (picked up through the
// termination pipe, not in the signal handler) or a quit request, then stops the instance,
// saves the settings, joins its threads and ends with exit code 0.
class ConsoleProgram {
public:
    // A program with the options and instance hooks, writing its progress to out.
    ConsoleProgram(ConsoleProgramOptions options, InstanceHooks hooks, std::ostream& out);

    // Runs until stopped; returns the process exit code.
    int run();

private:
    // Starts the instance, runs the main loop and stops; returns the exit code.
    int runInstance();

    ConsoleProgramOptions options_;
    InstanceHooks hooks_;
    std::ostream& out_;
};
