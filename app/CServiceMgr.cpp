#include "app/CServiceMgr.h"

#include "platform/FileSync.h"
#include "platform/OsFiles.h"
#include "platform/OsProcess.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

// A path as one quoted word of a unit's command line: '"' and '\' take a backslash, '%'
// (specifiers) and '$' (variables) are doubled. Control characters cannot be written.
bool quoteForUnit(const std::string& path, std::string& quoted)
{
    quoted = "\"";
    for (char c : path) {
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            return false;
        if (c == '"' || c == '\\')
            quoted += '\\';
        else if (c == '%' || c == '$')
            quoted += c;
        quoted += c;
    }
    quoted += '"';
    return true;
}

std::string lower(const std::string& text)
{
    std::string l = text;
    for (char& c : l) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return l;
}

} // namespace

ServiceManagerSetup ServiceManagerSetup::fromSystem()
{
    ServiceManagerSetup s;
    std::string value;
    if (os_getEnvironment("ZORVIKRUREZ_UNIT_DIR", value) && !value.empty())
        s.unitFolder = value;
    if (os_getEnvironment("ZORVIKRUREZ_SYSTEMCTL", value) && !value.empty())
        s.systemctl = value;
    s.programPath = os_executablePath();
    s.isRoot = [] { return os_isRoot(); };
    // sudo names the user who called it; that user's data is what the service is for.
    if (os_getEnvironment("SUDO_UID", value) && !value.empty()) {
        char* end = nullptr;
        errno = 0;
        const unsigned long uid = std::strtoul(value.c_str(), &end, 10);
        const bool number = end != nullptr && *end == '\0' && errno == 0 && value[0] >= '0' && value[0] <= '9'
                         && uid <= 0xFFFFFFFFul;
        OsUserAccount account;
        // Root calling sudo is root installing by itself. Any other value that leads to no
        // account would make the installation serve someone it was not asked for.
        if (number && uid != 0 && os_userById(static_cast<unsigned>(uid), account))
            s.installingUser = account;
        else if (!number || uid != 0)
            s.unknownSudoUid = value;
    }
    s.ownerOf = [](const std::string& path, OsUserAccount& owner) { return os_ownerOfPath(path, owner); };
    s.audioGroupExists = os_groupExists("audio");
    return s;
}

CServiceMgr::CServiceMgr(const ServiceDescription& description, ServiceManagerSetup setup,
                         std::ostream& out, std::ostream& err)
    : description_(description), setup_(std::move(setup)), out_(out), err_(err)
{
}

std::string CServiceMgr::unitName() const
{
    // The program's base name is its short name (the name without blanks); an override replaces
    // it or, with the append flag, follows it.
    std::string base = description_.shortName;
    if (!description_.nameOverride.empty())
        base = description_.appendNameOverride ? base + description_.nameOverride
                                               : description_.nameOverride;
    return lower(base) + ".service";
}

std::string CServiceMgr::unitPath() const
{
    return setup_.unitFolder + "/" + unitName();
}

std::string CServiceMgr::serviceCommandLine() const
{
    std::string line;
    if (setup_.programPath.empty() || !quoteForUnit(setup_.programPath, line))
        return {};
    if (description_.addServiceRunArgument)
        line += " servicerun";
    if (!description_.extraArguments.empty())
        line += " " + description_.extraArguments;
    return line;
}

std::string CServiceMgr::unitText(const OsUserAccount& account) const
{
    std::string command = serviceCommandLine();
    if (command.empty())
        return {};
    std::string t;
    t += "# " + description_.description + " " + description_.version + "\n";
    t += "# Written by the program's -I command and removed by its -U command.\n";
    t += "[Unit]\n";
    t += "Description=" + description_.description + "\n";
    t += "After=network.target sound.target\n";
    t += "\n[Service]\n";
    t += "Type=simple\n";
    t += "ExecStart=" + command + "\n";
    // The user whose folder the service reads and writes; as root it would follow whatever
    // that user plants there.
    t += "User=" + account.name + "\n";
    t += "Group=" + account.groupName + "\n";
    if (setup_.audioGroupExists)
        t += "SupplementaryGroups=audio\n";
    // What real-time audio needs without root: FIFO scheduling, locked memory, higher priority.
    t += "LimitRTPRIO=" + std::to_string(kUnitRealtimePriority) + "\n";
    t += "LimitMEMLOCK=infinity\n";
    t += "LimitNICE=-20\n";
    if (description_.restartOnFailure) {
        // Every failure is followed by a restart after the delay, to the millisecond, however
        // often it happens. The service's one failure action is that restart, so the failure
        // count, which the service manager's record resets after 180 s without a failure, picks
        // no other action: systemd keeps no such count for a restart rule, and restarting on
        // every failure is the same behaviour.
        t += "Restart=on-failure\n";
        t += "RestartSec=" + std::to_string(std::max(description_.restartDelayMs, 0)) + "ms\n";
    } else {
        t += "Restart=no\n";
    }
    t += "\n[Install]\n";
    t += "WantedBy=multi-user.target\n";
    return t;
}

bool CServiceMgr::checkRoot(const char* what) const
{
    if (!setup_.isRoot || setup_.isRoot())
        return true;
    err_ << what << " the service needs root rights; run the command with sudo.\n";
    return false;
}

bool CServiceMgr::systemctl(const std::vector<std::string>& arguments) const
{
    std::vector<std::string> argv;
    argv.push_back(setup_.systemctl);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    int status = os_runProgram(argv, setup_.systemctlTimeoutMs);
    if (status == 0)
        return true;
    std::string command = "systemctl";
    for (const std::string& a : arguments)
        command += " " + a;
    if (status == kProgramTimedOut)
        err_ << "\"" << command << "\" did not end within " << (setup_.systemctlTimeoutMs + 999) / 1000
             << " s; it was stopped.\n";
    else if (status < 0)
        err_ << "Could not run \"" << command << "\" (" << setup_.systemctl << ").\n";
    else
        err_ << "\"" << command << "\" failed with exit code " << status << ".\n";
    return false;
}

bool CServiceMgr::serviceAccount(UserPathSources& sources, OsUserAccount& account) const
{
    sources = setup_.userPathSources ? *setup_.userPathSources : UserPathSources::fromSystem();
    if (setup_.installingUser) {
        account = *setup_.installingUser;
        if (!account.home.empty()) {
            sources.profileSet = true;
            sources.profileFolder = account.home + "/.config/" + UserPaths::kProfileFolderName;
        }
        return true;
    }
    // Root installs by itself: the service serves the folder the pointer file names (or root's
    // own) and runs as whoever owns it. A root-owned folder inside a user's folder still
    // belongs to that user (who can rename it away and put another in its place), so the first
    // owner other than root on the way up decides.
    UserPaths probe;
    probe.setSources(sources);
    probe.resolve(0, -1);
    const std::string folder = probe.userFolder();
    bool found = false;
    for (std::string at = folder; setup_.ownerOf && !at.empty();) {
        OsUserAccount owner;
        if (!setup_.ownerOf(at, owner))
            break;
        if (!found || owner.uid != 0) {
            account = owner;
            found = true;
        }
        const std::size_t slash = at.find_last_of('/');
        if (owner.uid != 0 || slash == std::string::npos || at == "/")
            break;
        at.resize(slash == 0 ? 1 : slash);
    }
    if (!found) {
        err_ << "Could not find out who owns the data folder \"" << folder
             << "\"; the service is not installed.\n";
        return false;
    }
    // Keep the folder the pointer file names.
    sources.profileSet = true;
    sources.profileFolder = folder;
    return true;
}

int CServiceMgr::install()
{
    if (!checkRoot("Installing"))
        return 1;
    if (setup_.unknownSudoUid) {
        err_ << "SUDO_UID=\"" << *setup_.unknownSudoUid << "\" names no user of this system: the service is not "
                "installed. Run -I with sudo as the user whose settings it is to serve, or as root without sudo.\n";
        return 1;
    }
    UserPathSources sources;
    OsUserAccount account;
    if (!serviceAccount(sources, account))
        return 1;
    {
        // The record every start reads would go under a cut name, which no start looks for.
        UserPaths probe;
        probe.setSources(sources);
        probe.resolve(0, -1);
        if (!probe.overlongPointerFile().empty()) {
            err_ << "The machine-wide folder \"" << sources.appDataFolder
                 << "\" is too long: the record file in it would have a path of "
                 << probe.overlongPointerFile().size() << " characters, more than " << UserPaths::kFileCapacity
                 << ". The service is not installed; set ZORVIKRUREZ_APPDATA_DIR to a shorter folder.\n";
            return 1;
        }
    }
    std::string text = unitText(account);
    if (text.empty()) {
        err_ << "The program's path \"" << setup_.programPath
             << "\" cannot be written into a service unit.\n";
        return 1;
    }
    warnOfBuildFolder();
    // A unit of an earlier installation is put back should this one fail.
    std::string earlier;
    OsFileStatus earlierStatus;
    const bool hadEarlier = os_readFile(unitPath(), 1 << 20, earlier, earlierStatus);
    if (!file_replaceSynced(unitPath(), text, 0644)) {
        err_ << "Could not write the service unit " << unitPath() << ".\n";
        return 1;
    }
    if (!systemctl({"daemon-reload"})) {
        // No systemd to take the unit (a container, another init system): nothing may stay
        // behind that claims a service.
        undoUnit(hadEarlier ? &earlier : nullptr, false);
        return 1;
    }
    if (description_.autoStart && !systemctl({"enable", unitName()})) {
        undoUnit(hadEarlier ? &earlier : nullptr, true);
        return 1;
    }

    UserPaths paths;
    paths.setSources(sources);
    bool startNow = paths.resolve(1, -1);
    if (!startNow) {
        err_ << "Could not write " << paths.pointerFile()
             << "; the service is installed but not started now.\n";
        out_ << "The service " << unitName() << " is installed.\n";
        return 1;
    }
    if (!systemctl({"start", unitName()})) {
        out_ << "The service " << unitName() << " is installed but did not start.\n";
        return 1;
    }
    out_ << "The service " << unitName() << " is installed and started; it runs as user "
         << account.name << " and uses " << paths.userFile() << ".\n";
    return 0;
}

void CServiceMgr::warnOfBuildFolder() const
{
    const std::size_t slash = setup_.programPath.find_last_of('/');
    if (slash == std::string::npos)
        return;
    const std::string folder = setup_.programPath.substr(0, slash == 0 ? 1 : slash);
    if (!os_pathExists(folder + "/CMakeCache.txt"))
        return;
    err_ << "Note: the service will run the program in its build folder " << folder
         << "; a rebuild or a removed build folder changes or stops the service. Install the program "
            "first (cmake --install <build folder>) and run the installed program's -I instead.\n";
}

void CServiceMgr::undoUnit(const std::string* earlier, bool registered)
{
    if (registered)
        systemctl({"disable", unitName()});
    const bool undone = earlier != nullptr ? file_replaceSynced(unitPath(), *earlier, 0644) : os_removeFile(unitPath());
    if (registered)
        systemctl({"daemon-reload"});
    if (!undone)
        err_ << "Could not " << (earlier != nullptr ? "restore" : "remove") << " the service unit " << unitPath()
             << ".\n";
    else if (earlier != nullptr)
        err_ << "The service is not installed; the earlier unit " << unitPath() << " is back in place.\n";
    else
        err_ << "The service is not installed; the unit " << unitPath() << " is removed again.\n";
}

int CServiceMgr::uninstall()
{
    if (!checkRoot("Removing"))
        return 1;
    if (!os_pathExists(unitPath())) {
        err_ << "The service " << unitName() << " is not installed (" << unitPath()
             << " does not exist).\n";
        return 1;
    }
    // A service that is not running or not enabled is no reason to keep it.
    systemctl({"stop", unitName()});
    systemctl({"disable", unitName()});
    if (!os_removeFile(unitPath())) {
        err_ << "Could not remove the service unit " << unitPath() << ".\n";
        return 1;
    }
    systemctl({"daemon-reload"});

    UserPaths paths;
    if (setup_.userPathSources)
        paths.setSources(*setup_.userPathSources);
    paths.resolve(-1, -1);
    out_ << "The service " << unitName() << " is removed.\n";
    return 0;
}
