#pragma once

#include "app/util/ServiceDescription.h"
#include "app/util/UserPaths.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Where and how the service manager works; the real system's values unless a test gives its
// own (a temporary unit folder, a fake systemctl that records its arguments).
struct ServiceManagerSetup {
    // Folder of system service units ($ZORVIKRUREZ_UNIT_DIR, else /etc/systemd/system).
    std::string unitFolder = "/etc/systemd/system";
    // The systemctl program ($ZORVIKRUREZ_SYSTEMCTL, else systemctl from the search path).
    std::string systemctl = "systemctl";
    // Absolute path of the program the service runs.
    std::string programPath;
    // Whether the caller has the rights to install services.
    std::function<bool()> isRoot;
    // Sources of the user paths (the pointer file); the process's own when not given.
    std::optional<UserPathSources> userPathSources;

    // The setup of the running process.
    static ServiceManagerSetup fromSystem();
};

// The service manager: installs the program as a systemd service that runs it with
// " servicerun", restarts it after a failure and starts it with the system; removes it again;
// prints the console help. Install and removal also write and delete the pointer file that
// sends the service to the installing user's data. systemctl runs without a shell.
class CServiceMgr {
public:
    // A manager for the service the description names (the description is copied).
    CServiceMgr(const ServiceDescription& description, ServiceManagerSetup setup,
                std::ostream& out, std::ostream& err);

    // Writes the unit, reloads systemd, enables the service (automatic start), writes the
    // pointer file and starts the service (not when the pointer file could not be written).
    // Returns the process exit code: 0 on success.
    int install();
    // Stops and disables the service, removes its unit, reloads systemd and deletes the
    // pointer file. Returns the process exit code: 0 on success.
    int uninstall();
    // Prints the console help for the program name.
    void printHelp(const std::string& programName) const;

    // Name of the unit: the service's key name in lower case and ".service".
    std::string unitName() const;
    // Full path of the unit file.
    std::string unitPath() const;
    // The service's command line: the quoted program path, " servicerun" when asked for,
    // then a blank and the extra arguments when there are any. Empty when the program path
    // cannot be written into a unit.
    std::string serviceCommandLine() const;
    // The whole unit file; empty when the program path cannot be written into a unit.
    std::string unitText() const;

private:
    bool checkRoot(const char* what) const;
    bool systemctl(const std::vector<std::string>& arguments) const;

    ServiceDescription description_;
    ServiceManagerSetup setup_;
    std::ostream& out_;
    std::ostream& err_;
};
