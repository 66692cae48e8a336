#pragma once

#include "app/MainLoop.h"

#include <functional>

class CTcpConsole;

// Where the processing instance (the runner and its model) plugs into the application shell.
// Every hook may stay empty while the part behind it does not exist.
struct InstanceHooks {
    // Creates and starts the instance; false when it could not start (the program then ends).
    // The argument is true when the service's thread runs the program.
    std::function<bool(bool runningAsService)> startInstance;
    // Stops the instance (its threads joined) on the way out.
    std::function<void()> stopInstance;
    // Saves the settings; called once on a clean stop, after stopInstance. False when the save
    // was tried and failed: the program then ends with a non-zero status.
    std::function<bool()> saveSettings;
    // Hands the instance the TCP console that serves it (null: it stopped), so that the
    // console takes its whitelist from the settings. Called before startInstance.
    std::function<void(CTcpConsole*)> attachConsole;
    // The main loop's other hooks (GUI requests, error texts, I/O errors, quit requests).
    // Their stopInstance is replaced by the two hooks above.
    MainLoopHooks mainLoop;
};
