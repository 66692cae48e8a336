#pragma once

#include <string>
#include <vector>

// What the service manager installs: the service's names, its start and restart options and
// the lines of the console help. The command-line entry fills one for a service-manager
// command, hands it to CServiceMgr (which copies it) and drops it afterwards.
struct ServiceDescription {
    // The service's key name.
    std::string shortName = "strShortDescription";
    // The service's description.
    std::string description = "strServiceDescription";
    // The version shown with the service.
    std::string version = "strVersion";
    // When not empty, appended after a blank to the service's command line.
    std::string extraArguments;
    // When not empty, replaces the program's base name used by the service manager (or is
    // appended to it when appendNameOverride is set).
    std::string nameOverride;
    // See nameOverride.
    bool appendNameOverride = false;
    // The console word "run" runs the service body in the console; the help shows its line.
    bool allowRunCommand = true;
    // The service starts with the system (otherwise on demand).
    bool autoStart = false;
    // The service's command line is the quoted program path followed by " servicerun".
    bool addServiceRunArgument = false;
    // The console word "gui" runs the program with its GUI; the help shows its line.
    bool allowGuiCommand = false;
    // The service is restarted restartDelayMs after it failed.
    bool restartOnFailure = false;
    // Printed one per line in the console help after the command summary.
    std::vector<std::string> helpLines;
    // Delay of the restart after a failure, in ms.
    int restartDelayMs = 5000;

    // The record the command line builds for this program: the product's names and version,
    // automatic start, restart 15000 ms after a failure, the " servicerun" argument and the
    // GUI command.
    static ServiceDescription forThisProgram();
};
