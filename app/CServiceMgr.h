#pragma once

#include "app/util/ServiceDescription.h"
#include "core/UserPaths.h"
#include "platform/OsProcess.h"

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
    // The user who asked for the installation through sudo (SUDO_UID); none when root itself
    // installs. The service then serves and runs as that user.
    std::optional<OsUserAccount> installingUser;
    // A SUDO_UID that names no user of the system (not a number, or an account that does not
    // exist): the installation is refused, never done for root or the data folder's owner in
    // that user's place. None when SUDO_UID is unset, names a user, or is root's own 0.
    std::optional<std::string> unknownSudoUid;
    // The owner of a path or of its closest existing parent (os_ownerOfPath unless a test
    // gives its own).
    std::function<bool(const std::string& path, OsUserAccount& owner)> ownerOf;
    // Whether the system has the "audio" group; a unit naming a missing group does not start.
    bool audioGroupExists = false;
    // How long one systemctl call may take before it is stopped and counted as failed (a
    // systemd that hangs must not hold the installation for ever).
    int systemctlTimeoutMs = 30000;

    // The setup of the running process.
    static ServiceManagerSetup fromSystem();
};

// The service manager: installs the program as a systemd service that runs it with
// " servicerun", restarts it after a failure and starts it with the system; removes it again.
// Install and removal also write and delete the pointer file that sends the service to the
// installing user's data (the console help is commandLineHelp's). The service runs as the user
// whose data it serves (the user who ran the installation through sudo, else the owner of the
// data folder the pointer file names), never as root on a user's folder: a root service writing
// a folder that a user controls could be made to overwrite any file. The unit grants what
// real-time audio needs without root. systemctl runs without a shell.
class CServiceMgr {
public:
    // A manager for the service the description names (the description is copied).
    CServiceMgr(const ServiceDescription& description, ServiceManagerSetup setup,
                std::ostream& out, std::ostream& err);

    // Writes the unit, reloads systemd, enables the service (automatic start), writes the
    // pointer file and starts the service (not when the pointer file could not be written).
    // When systemd cannot take the unit (no systemd, a failed reload or enable) the unit is
    // removed again, or an earlier installation's unit put back. A service that is installed
    // but does not start stays installed (its journal tells why). Returns the process exit
    // code: 0 on success.
    int install();
    // Stops and disables the service, removes its unit, reloads systemd and deletes the
    // pointer file. Returns the process exit code: 0 on success.
    int uninstall();

    // Name of the unit: the service's key name in lower case and ".service".
    std::string unitName() const;
    // Full path of the unit file.
    std::string unitPath() const;
    // The service's command line: the quoted program path, " servicerun" when asked for,
    // then a blank and the extra arguments when there are any. Empty when the program path
    // cannot be written into a unit.
    std::string serviceCommandLine() const;
    // The whole unit file for a service that runs as the account; empty when the program path
    // cannot be written into a unit.
    std::string unitText(const OsUserAccount& account) const;
    // Real-time limits the unit grants: SCHED_FIFO priority, locked memory, nice level.
    static constexpr int kUnitRealtimePriority = 95;

private:
    bool checkRoot(const char* what) const;
    // The account the service runs as and the sources of its user paths.
    bool serviceAccount(UserPathSources& sources, OsUserAccount& account) const;
    bool systemctl(const std::vector<std::string>& arguments) const;
    // A failed installation leaves nothing behind: the unit it wrote is removed (or the unit of
    // an earlier installation put back) and, once systemd had taken it, disabled and reloaded.
    void undoUnit(const std::string* earlier, bool registered);
    // Says so when the program runs from its build folder (the unit would point into it).
    void warnOfBuildFolder() const;

    ServiceDescription description_;
    ServiceManagerSetup setup_;
    std::ostream& out_;
    std::ostream& err_;
};
